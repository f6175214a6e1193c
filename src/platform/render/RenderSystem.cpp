// The render pass: constraints, simulation, then the frame handed to the backend.
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/base/Assert.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Constraint.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace qb {
namespace {
// Runs the render stage for one engine. Components put themselves on per-type lists through Enlist
// and leave through Delist, and the stage callback walks those lists once per frame. RunStage
// moves constraints, particles and trails forward first, then BuildFrame copies what is visible
// into a frame that is kept and refilled, so the backend reads plain data rather than components.
// This pointer is set by the constructor and cleared by the destructor, and the static functions
// reach the state through it.
RenderSystem* gSystem = nullptr;

// A stable sort that allocates nothing: the lists arrive nearly sorted, in the order things were enabled.
template <typename T, typename Key>
void SortStable(std::vector<T>& list, Key key) {
    // Insertion sort: linear on a sorted list, quadratic at worst. The strict comparison keeps
    // equal keys in order: keys 2, 3, 2 move the last element past the 3 and stop at the first 2.
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (!(key(list[i]) < key(list[i - 1]))) continue;
        T moving = std::move(list[i]);
        std::size_t j = i;
        for (; j > 0 && key(moving) < key(list[j - 1]); --j) list[j] = std::move(list[j - 1]);
        list[j] = std::move(moving);
    }
}

// Assigns into the element at `used` (reusing its buffers) or appends; returns it.
template <typename T>
T& Next(std::vector<T>& list, std::size_t& used) {
    // Appending may reallocate, so the returned reference holds only until the next call on the
    // same list. A reused element still carries its values from an earlier frame, so the caller
    // must assign every field; a field added to a draw struct must be filled in BuildFrame too.
    if (used == list.size()) list.emplace_back();
    return list[used++];
}
}  // namespace

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {
    QB_ASSERT(gSystem == nullptr, "one render system per engine");
    gSystem = this;
    // Capture-free, so the engine's per-frame copy of the callback never allocates.
    stageId_ = engine_.AddStage(Engine::Stage::Render, "Render", [] {
        if (gSystem) gSystem->RunStage();
    });
}

RenderSystem::~RenderSystem() {
    // The stage goes before the pointer is cleared. With the pointer null, a later engine can
    // construct its own system without tripping the assertion.
    engine_.RemoveStage(stageId_);
    gSystem = nullptr;
}

RenderSystem& RenderSystem::Current() {
    // The constructor sets the pointer, so the service lookup runs only while no system exists
    // yet.
    if (gSystem) return *gSystem;
    return Engine::Current().Service<RenderSystem>();
}

RenderSystem* RenderSystem::Find() { return gSystem; }

void RenderSystem::SetBackend(RenderBackend* backend) { Current().backend_ = backend; }

RenderBackend& RenderSystem::Backend() {
    RenderSystem& rs = Current();
    // Resolved on each call, so a change of backend takes effect the next time this is asked.
    return rs.backend_ ? *rs.backend_ : rs.headless_;
}

HeadlessRenderBackend& RenderSystem::Headless() { return Current().headless_; }

void RenderSystem::SetScreenSize(int width, int height) {
    // Checked before Current(), so a refused size changes nothing and does not create a system
    // either.
    if (width < 1 || height < 1) {
        Log::Error("Screen size {0} x {1} refused: both sides must be at least 1 pixel", width, height);
        return;
    }
    Current().screen_ = {width, height};
}

ScreenSize RenderSystem::GetScreenSize() {
    // Reading the size never creates a system; without one the answer is the default 1080 × 1920.
    RenderSystem* rs = Find();
    return rs ? rs->screen_ : ScreenSize{};
}

template <typename T>
void RenderSystem::Enlist(std::vector<T*> RenderSystem::*list, T* item) {
    // The list is chosen by member pointer, so one body serves all five component types. A second
    // Enlist of the same item is ignored and keeps its first position, which matters because list
    // order decides constraint order and ties in the sorts.
    auto& items = Current().*list;
    if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
}

template <typename T>
void RenderSystem::Delist(std::vector<T*> RenderSystem::*list, T* item) {
    // Uses Find, not Current, so a component disabled after the system is gone does nothing
    // instead of asking for a new one.
    if (RenderSystem* rs = Find()) std::erase(rs->*list, item);
}

// The template bodies live in this file, so other source files can link only against the types
// instantiated here. A new listed component type needs its own pair.
template void RenderSystem::Enlist(std::vector<Camera*> RenderSystem::*, Camera*);
template void RenderSystem::Delist(std::vector<Camera*> RenderSystem::*, Camera*);
template void RenderSystem::Enlist(std::vector<Constraint*> RenderSystem::*, Constraint*);
template void RenderSystem::Delist(std::vector<Constraint*> RenderSystem::*, Constraint*);
template void RenderSystem::Enlist(std::vector<MeshRenderer*> RenderSystem::*, MeshRenderer*);
template void RenderSystem::Delist(std::vector<MeshRenderer*> RenderSystem::*, MeshRenderer*);
template void RenderSystem::Enlist(std::vector<ParticleSystem*> RenderSystem::*, ParticleSystem*);
template void RenderSystem::Delist(std::vector<ParticleSystem*> RenderSystem::*, ParticleSystem*);
template void RenderSystem::Enlist(std::vector<TrailRenderer*> RenderSystem::*, TrailRenderer*);
template void RenderSystem::Delist(std::vector<TrailRenderer*> RenderSystem::*, TrailRenderer*);

void RenderSystem::RunStage() {
    // Indexes, not iterators: nothing here runs user code, but a list must never be walked while it moves.
    for (std::size_t i = 0; i < constraints_.size(); ++i) {
        Constraint* c = constraints_[i];
        // Constraints run before everything else in the pass, so trails and the frame see
        // transforms already constrained.
        if (c->IsConstraintActive() && c->IsActiveAndEnabled()) c->Evaluate();
    }
    float game = Time::DeltaTime(), real = Time::UnscaledDeltaTime();
    for (ParticleSystem* p : particleSystems_) p->Simulate(game, real);
    RenderBackend& backend = Backend();
    // Asked once and kept, so the trails and the decision to build the frame agree.
    const bool drawn = backend.WantsFrames();
    for (TrailRenderer* t : trails_) t->Simulate(game, drawn);
    if (!drawn) return;
    BuildFrame();
    if (&backend == &headless_)
        headless_.Adopt(frame_);
    else
        backend.Render(frame_);
}

void RenderSystem::BuildFrame() {
    RenderFrame& f = frame_;
    f.frame = Time::FrameCount();
    f.screenWidth = screen_.width;
    f.screenHeight = screen_.height;

    std::size_t used = 0;
    for (Camera* c : cameras_) {
        if (!c->IsActiveAndEnabled()) continue;
        CameraView& v = Next(f.cameras, used);
        v.camera = c->Id();
        v.name = c->gameObject().Name();
        v.position = c->transform().Position();
        v.view = c->ViewMatrix();
        v.projection = c->ProjectionMatrix();
        v.orthographic = c->Orthographic();
        v.fieldOfView = c->FieldOfView();
        v.depth = c->Depth();
        v.cullingMask = c->CullingMask();
        v.background = c->BackgroundColor();
    }
    // Drops elements left over from a frame that had more cameras.
    f.cameras.resize(used);
    SortStable(f.cameras, [](const CameraView& v) { return v.depth; });

    used = 0;
    for (MeshRenderer* r : meshRenderers_) {
        if (!r->IsVisible() || !r->mesh_) continue;
        // Validation is repeated only when the renderer holds another mesh or the mesh's revision
        // moved. The result is remembered for failures too, so a malformed mesh logs once and is
        // then skipped quietly.
        if (r->checkedMesh_ != r->mesh_.get() || r->checkedRevision_ != r->mesh_->Revision()) {
            r->checkedMesh_ = r->mesh_.get();
            r->checkedRevision_ = r->mesh_->Revision();
            Result<void> check = r->mesh_->Validate();
            r->meshValid_ = check.Ok();
            if (!check.Ok())
                Log::Error("Mesh renderer on {0} not drawn: {1}", r->gameObject().Name(), check.ErrorMessage());
        }
        if (!r->meshValid_) continue;
        const Matrix4& world = r->transform().LocalToWorldMatrix();
        const auto& materials = r->sharedMaterials();
        // A renderer without materials still gets one draw, with a null material. Three materials
        // give three draws of the same mesh, with indices 0 to 2.
        std::size_t draws = std::max<std::size_t>(1, materials.size());
        for (std::size_t m = 0; m < draws; ++m) {
            MeshDraw& d = Next(f.meshes, used);
            // Null both for the draw without materials and for an empty slot in the list; the
            // colour, mode and queue below then fall back to defaults.
            const Material* material = m < materials.size() ? materials[m].get() : nullptr;
            d.renderer = r->Id();
            d.name = r->gameObject().Name();
            d.mesh = r->mesh_;
            // Assigned, not built from a temporary: an unchanged pointer then costs no reference count.
            if (m < materials.size())
                d.material = materials[m];
            else
                d.material.reset();
            d.materialIndex = static_cast<int>(m);
            d.block = r->PropertyBlock();
            Color color = material ? material->MainColor() : Color(1);
            // A main colour in the property block wins over the material's; a block without one
            // leaves the colour as it is.
            if (d.block)
                if (auto c = d.block->FindColor(Material::kMainColor)) color = *c;
            d.color = color;
            d.mode = material ? material->GetRenderMode() : RenderMode::Opaque;
            d.queue = material ? material->EffectiveRenderQueue() : Material::kShaderQueue;
            d.world = world;
            d.castShadows = r->CastShadows();
            d.receiveShadows = r->ReceiveShadows();
            d.layer = r->gameObject().Layer();
        }
    }
    f.meshes.resize(used);
    // Sorting is per draw, not per renderer, so the materials of one renderer may end up apart.
    // With queues 1 and 3 on one renderer and 2 on another, the second is drawn between the two.
    SortStable(f.meshes, [](const MeshDraw& d) { return d.queue; });

    used = 0;
    for (ParticleSystem* p : particleSystems_) {
        // A stopped system stays in the frame until its last particle dies.
        if (!p->IsActiveAndEnabled() || !p->IsAlive()) continue;
        ParticleDraw& d = Next(f.particles, used);
        d.system = p->Id();
        d.name = p->gameObject().Name();
        d.position = p->transform().Position();
        d.particleCount = p->ParticleCount();
        d.playing = p->IsPlaying();
        d.startColor = p->Settings().startColor;
        d.startSize = p->Settings().startSize;
        d.material = p->material();
        d.layer = p->gameObject().Layer();
    }
    f.particles.resize(used);

    used = 0;
    for (TrailRenderer* t : trails_) {
        // A trail that stopped emitting is still listed while it has points, and an emitting one
        // is listed even before its first point.
        if (!t->IsVisible() || (t->points_.empty() && !t->Emitting())) continue;
        TrailDraw& d = Next(f.trails, used);
        d.trail = t->Id();
        d.name = t->gameObject().Name();
        d.emitting = t->Emitting();
        // The element is reused, so old points must go first; clearing keeps the capacity for the
        // new ones.
        d.points.clear();
        for (const auto& p : t->points_) d.points.push_back(p.position);
        const auto& material = t->sharedMaterial();
        // Same precedence as for meshes: white, then the material's main colour, then the block's.
        d.color = material ? material->MainColor() : Color(1);
        if (t->PropertyBlock())
            if (auto c = t->PropertyBlock()->FindColor(Material::kMainColor)) d.color = *c;
        d.time = t->Time();
        d.material = material;
    }
    f.trails.resize(used);
}

}  // namespace qb
