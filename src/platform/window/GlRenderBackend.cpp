// The GL drawing of a frame: the sun's shadow map, the camera passes, particles and trails, and UI previews.
#include "platform/window/GlRenderBackend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <optional>

#include "platform/base/ResourceMemory.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/UIDrawData.h"
#include "platform/ui/UIObject3D.h"
#include "platform/window/GlApi.h"
#include "platform/window/GlProgram.h"
#include "platform/window/PreviewDraws.h"

namespace qb {
namespace {

// Draws a RenderFrame into the chosen frame buffer with GL. Initialise builds the programs, the
// sprite buffer and the shadow map; Render then fills the shadow map and runs a lit mesh pass for
// each camera, followed by blended quads for particles and trails. Mesh buffers are cached by mesh
// address, uploaded when new or changed, and freed at the end of a Render once idle. Render also
// copies the preview layer's draws aside, so that PreviewTexture, called after it, can draw one
// widget's objects into a texture of its own.
constexpr std::string_view kBaseColor = "_BaseColor";
constexpr int kSortedQueueStart = 2501;  // queues above the geometry range are drawn back to front
// A larger particle count is cut to this, which bounds the vertices one system adds: 400
// billboards of 6 vertices are 2400.
constexpr int kMaxBillboardsPerSystem = 400;
// Counted in Render calls, not in time.
constexpr std::int64_t kUnusedMeshFrames = 300;

// The GL copy of one mesh. The weak owner does not keep the mesh alive; it tells whether the mesh
// at this address is still the one uploaded. The revision tells whether that mesh has changed
// since, and `lastUsed` is the render count of its latest draw.
struct GpuMesh {
    std::weak_ptr<const Mesh> owner;
    std::uint64_t revision = 0;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
    std::int64_t lastUsed = 0;
    std::int64_t bytes = 0;  // in the two buffers
};

// Initialise describes this layout to GL with offsetof, so fields may move, but their float counts
// (3, 2 and 4) are written out there and must change along with the types.
struct SpriteVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
};

// A frame buffer with colour texture and depth buffer for one widget's preview. An `fbo` of 0
// means nothing has been made yet. Width and height must match the GL storage, because FreePreview
// works out the bytes to take off the memory count from them.
struct PreviewTarget {
    GLuint fbo = 0;
    GLuint texture = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
    std::int64_t lastUsed = 0;
};

// What one mesh draw takes from its material, block and mode.
struct SurfaceState {
    Color color{1};
    int mode = 0;
    float cutoff = 0.5f;
    float gloss = 0;
    bool water = false;
    bool blend = false;
    GLenum src = GL_ONE;
    GLenum dst = GL_ZERO;
    bool zWrite = true;
};

// The engine's blend-factor numbers (Material.h) to GL's.
GLenum BlendFactor(float number, GLenum fallback) {
    // The number is a float in the material, so it is truncated first: 5 gives GL_SRC_ALPHA and 10
    // gives GL_ONE_MINUS_SRC_ALPHA. A number without a case keeps the factor the render mode
    // chose.
    switch (static_cast<int>(number)) {
        case 0: return GL_ZERO;
        case 1: return GL_ONE;
        case 2: return GL_DST_COLOR;
        case 3: return GL_SRC_COLOR;
        case 4: return GL_ONE_MINUS_DST_COLOR;
        case 5: return GL_SRC_ALPHA;
        case 6: return GL_ONE_MINUS_SRC_COLOR;
        case 7: return GL_DST_ALPHA;
        case 8: return GL_ONE_MINUS_DST_ALPHA;
        case 9: return GL_SRC_ALPHA_SATURATE;
        case 10: return GL_ONE_MINUS_SRC_ALPHA;
        default: return fallback;
    }
}

// The draw's own block wins over the shared material. Nothing is returned when neither has the
// value, so each caller picks its own default.
std::optional<float> FindFloat(const MeshDraw& d, std::string_view name) {
    if (d.block)
        if (auto v = d.block->FindFloat(name)) return v;
    if (d.material && d.material->HasFloat(name)) return d.material->GetFloat(name);
    return std::nullopt;
}

// Gathers a draw's look in layers: defaults first, then the render mode's blending, then the
// material's explicit blend numbers and depth writing. Colour, cutoff and gloss can come from the
// block, but the blend factors, `_ZWrite` and the water flag are read from the material alone.
// ShadowPass and DrawMeshList both use it, so they agree on what is see-through.
SurfaceState SurfaceOf(const MeshDraw& d) {
    SurfaceState s;
    Color base{1};
    if (auto c = d.block ? d.block->FindColor(kBaseColor) : std::nullopt)
        base = *c;
    else if (d.material && d.material->HasColor(kBaseColor))
        base = d.material->GetColor(kBaseColor);
    s.color = d.color * base;
    s.mode = static_cast<int>(d.mode);
    s.cutoff = FindFloat(d, "_Cutoff").value_or(0.5f);
    s.gloss = std::clamp(FindFloat(d, "_Glossiness").value_or(0.0f), 0.0f, 1.0f);
    s.water = d.material && (d.material->Name() == "Water" || d.material->GetFloat("_Water") >= 0.5f);
    switch (d.mode) {
        case RenderMode::Opaque:
        case RenderMode::Cutout: break;
        case RenderMode::Fade: s.src = GL_SRC_ALPHA, s.dst = GL_ONE_MINUS_SRC_ALPHA, s.zWrite = false; break;
        case RenderMode::Transparent: s.src = GL_ONE, s.dst = GL_ONE_MINUS_SRC_ALPHA, s.zWrite = false; break;
    }
    // Both numbers must be present, since one factor without its partner would mix with the mode's
    // other half.
    if (d.material && d.material->HasFloat("_SrcBlend") && d.material->HasFloat("_DstBlend")) {
        s.src = BlendFactor(d.material->GetFloat("_SrcBlend"), s.src);
        s.dst = BlendFactor(d.material->GetFloat("_DstBlend"), s.dst);
    }
    if (d.material && d.material->HasFloat("_ZWrite")) s.zWrite = d.material->GetFloat("_ZWrite") >= 0.5f;
    // Source one and destination zero simply replace the pixel, so blending can stay off. A Fade
    // material with `_SrcBlend` 1 and `_DstBlend` 0 ends up unblended, yet still writes no depth
    // unless `_ZWrite` says so.
    s.blend = !(s.src == GL_ONE && s.dst == GL_ZERO);
    return s;
}

// Each step can be undone (a shift-xor, or a multiply by an odd number), so different inputs give
// different outputs. Zero maps to zero.
std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Keeps the low 24 bits, which a float holds exactly, so the result is at least 0 and always below
// 1: 0x800000 gives 0.5, and the largest value cannot round up to 1.
float Unit(std::uint32_t h) { return static_cast<float>(h & 0xFFFFFFU) / 16777216.0f; }

// Bit n of the mask stands for layer n: mask 32 contains layer 5 only. Layers outside 0 to 31 are
// in no mask; the range test comes first because shifting a 32-bit value by 32 or more is
// undefined.
bool InMask(int mask, int layer) {
    return layer >= 0 && layer < 32 && (static_cast<std::uint32_t>(mask) >> static_cast<std::uint32_t>(layer) & 1U);
}

Vector3 Translation(const Matrix4& m) { return Vector3(m[3]); }

// The steady clock never runs backwards, so a difference of two readings cannot be negative. The
// value means nothing by itself.
double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct GlRenderBackend::Impl {
    // Initialise fills this by position from a list of names, so a member added or moved here
    // needs the same change in that list. All are ints, and the compiler would not notice a swap.
    struct LitUniforms {
        int world, normalMatrix, viewProjection, lightViewProjection, color, mode, gloss, toSun, sunColor, sky, ground,
            cameraPosition, receive, shadowMap, shadowTexel, water, time;
    };

    GlProgram lit;
    GlProgram depth;
    GlProgram sprite;
    LitUniforms litU{};
    int depthWorld = -1, depthLight = -1, spriteViewProjection = -1;

    std::unordered_map<const Mesh*, GpuMesh> meshes;
    GLuint shadowFbo = 0, shadowTexture = 0;
    int shadowSize = 0;
    GLuint spriteVao = 0, spriteVbo = 0;
    // In bytes, not vertices.
    std::size_t spriteCapacity = 0;
    std::vector<SpriteVertex> spriteVertices;
    // These point into the frame or the preview copy and are not owned; the list is rebuilt for
    // each pass.
    std::vector<const MeshDraw*> order;  // the draws of the pass being drawn
    std::vector<float> depthOf;          // sorting scratch, kept between frames
    std::vector<std::size_t> indices;
    std::vector<const MeshDraw*> sorted;
    RenderFrame previewFrame;  // the last Render's draws on the preview layer, for the UI's previews
    PreviewDraws previewPick;  // the draws of the preview being drawn
    std::unordered_map<std::uint64_t, PreviewTarget> previews;

    GLuint target = 0;
    int width = 1, height = 1;
    std::int64_t renderCount = 0;
    Matrix4 lightViewProjection{1};
    bool shadowValid = false;  // the shadow map holds this frame's casters
    bool shadowsOn = false;    // the pass being drawn samples it

    // Needs the GL context still current. Without loaded functions it does nothing at all. The
    // three programs are not mentioned because their own destructors run after this body.
    ~Impl() {
        if (!gl::Loaded()) return;
        for (auto& [key, m] : meshes) FreeMesh(m);
        for (auto& [key, p] : previews) FreePreview(p);
        if (shadowFbo) gl::DeleteFramebuffers(1, &shadowFbo);
        if (shadowTexture) gl::DeleteTextures(1, &shadowTexture);
        if (spriteVbo) gl::DeleteBuffers(1, &spriteVbo);
        if (spriteVao) gl::DeleteVertexArrays(1, &spriteVao);
        if (shadowTexture) ResourceMemory::Remove(ResourceKind::GpuTexture, ShadowBytes());
        ResourceMemory::Remove(ResourceKind::GpuBuffer, static_cast<std::int64_t>(spriteCapacity));
    }

    // A depth texel is held in four bytes.
    std::int64_t ShadowBytes() const { return ResourceMemory::ImageBytes(shadowSize, shadowSize, 4); }

    // Takes the recorded bytes off the memory count and zeroes names and bytes, so a second call
    // on the same entry frees and subtracts nothing.
    static void FreeMesh(GpuMesh& m) {
        if (m.vao) gl::DeleteVertexArrays(1, &m.vao);
        if (m.vbo) gl::DeleteBuffers(1, &m.vbo);
        if (m.ibo) gl::DeleteBuffers(1, &m.ibo);
        m.vao = m.vbo = m.ibo = 0;
        ResourceMemory::Remove(ResourceKind::GpuBuffer, m.bytes);
        m.bytes = 0;
    }

    // Must run before width or height change, as the bytes removed are computed from them. The
    // final reset marks the target as not made, which is what makes PreviewTexture build it again.
    static void FreePreview(PreviewTarget& p) {
        if (p.fbo) gl::DeleteFramebuffers(1, &p.fbo);
        if (p.texture) {
            gl::DeleteTextures(1, &p.texture);
            ResourceMemory::Remove(ResourceKind::GpuTexture, ResourceMemory::ImageBytes(p.width, p.height, 4));
        }
        if (p.depth) {
            gl::DeleteRenderbuffers(1, &p.depth);
            ResourceMemory::Remove(ResourceKind::RenderTarget, ResourceMemory::ImageBytes(p.width, p.height, 4));
        }
        p = {};
    }

    Result<void> MakeShadowMap(int size) {
        if (shadowTexture) ResourceMemory::Remove(ResourceKind::GpuTexture, ShadowBytes());
        shadowSize = size;
        gl::GenTextures(1, &shadowTexture);
        ResourceMemory::Add(ResourceKind::GpuTexture, ShadowBytes());
        gl::BindTexture(GL_TEXTURE_2D, shadowTexture);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                       nullptr);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling returns the outcome of comparing a reference depth with the stored one, not the
        // depth itself: it passes where the reference is no farther than the nearest caster. With
        // linear filtering, GL can blend the outcomes of neighbouring texels, which softens the
        // edge.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl::GenFramebuffers(1, &shadowFbo);
        gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        // The frame buffer has depth only. Drawing and reading colour must be switched off, or
        // desktop GL would report it incomplete for want of a colour attachment.
        GLenum none = GL_NONE;
        gl::DrawBuffers(1, &none);
        gl::ReadBuffer(GL_NONE);
        GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
        gl::BindFramebuffer(GL_FRAMEBUFFER, target);
        if (status != GL_FRAMEBUFFER_COMPLETE)
            return Error{Format("the shadow map's frame buffer is incomplete (status {0})", status)};
        return {};
    }

    // Finds or makes the GL copy of a mesh and marks it used in this render. Null is returned for
    // a missing mesh or one without vertices or indices, and callers skip such draws. The pointer
    // stays good while other meshes are added, since unordered_map does not move its elements, but
    // not past Evict.
    GpuMesh* Buffers(const std::shared_ptr<const Mesh>& mesh) {
        if (!mesh || mesh->VertexCount() == 0 || mesh->Indices().empty()) return nullptr;
        GpuMesh& g = meshes[mesh.get()];
        // Same address, other mesh: the old one died and its memory was reused.
        bool sameOwner = !g.owner.owner_before(mesh) && !mesh.owner_before(g.owner) && !g.owner.expired();
        // Uploads on first use, when another mesh now lives at this address, and when the mesh's
        // revision has moved on. In the last two cases the GL names are kept and only their
        // contents are replaced.
        if (g.vao == 0 || !sameOwner || g.revision != mesh->Revision()) Upload(g, mesh);
        g.lastUsed = renderCount;
        return &g;
    }

    // Interleaves position and normal, 6 floats or 24 bytes a vertex, and describes that layout to
    // the vertex array.
    static void Upload(GpuMesh& g, const std::shared_ptr<const Mesh>& mesh) {
        const Mesh* source = mesh.get();
        Mesh withNormals;
        // Normals that do not match the vertices one to one are recalculated on a local copy,
        // because the mesh itself is shared and const. The loop below indexes both lists together
        // and relies on equal sizes.
        if (source->Normals().size() != source->VertexCount()) {
            withNormals = *source;
            withNormals.RecalculateNormals();
            source = &withNormals;
        }
        std::vector<float> data;
        data.reserve(source->VertexCount() * 6);
        for (std::size_t i = 0; i < source->VertexCount(); ++i) {
            const Vector3& p = source->Vertices()[i];
            const Vector3& n = source->Normals()[i];
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
        if (g.vao == 0) {
            gl::GenVertexArrays(1, &g.vao);
            gl::GenBuffers(1, &g.vbo);
            gl::GenBuffers(1, &g.ibo);
        }
        gl::BindVertexArray(g.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                       GL_STATIC_DRAW);
        // The vertex array remembers its index buffer, so this binding has to happen while `g.vao`
        // is bound. That is why drawing later needs only the vertex array.
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(source->Indices().size() * sizeof(std::uint32_t)),
                       source->Indices().data(), GL_STATIC_DRAW);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                                reinterpret_cast<const void*>(3 * sizeof(float)));
        gl::BindVertexArray(0);
        g.owner = mesh;
        g.revision = mesh->Revision();
        g.indexCount = static_cast<GLsizei>(source->Indices().size());
        // Floats and indices take four bytes each: 24 vertices and 36 indices make (144 + 36) * 4
        // = 720 bytes. Only the difference from the previous upload is added to the count, so a
        // repeated upload is not counted twice.
        const auto bytes = static_cast<std::int64_t>((data.size() + source->Indices().size()) * 4);
        ResourceMemory::Add(ResourceKind::GpuBuffer, bytes - g.bytes);
        g.bytes = bytes;
    }

    void Evict() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            // A mesh last drawn in render 100 survives render 400 and is freed in render 401. One
            // whose owner has died goes at once, since nothing can ask for it again.
            if (it->second.owner.expired() || it->second.lastUsed < renderCount - kUnusedMeshFrames) {
                FreeMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = previews.begin(); it != previews.end();) {
            // Previews are drawn after Render, so one drawn after render 10 must survive render
            // 11's eviction. If it is not asked for again by then, render 12 frees it.
            if (it->second.lastUsed < renderCount - 1) {
                FreePreview(it->second);
                it = previews.erase(it);
            } else {
                ++it;
            }
        }
    }

    void BindTarget() {
        gl::BindFramebuffer(GL_FRAMEBUFFER, target);
        gl::Viewport(0, 0, width, height);
    }

    // What an overlay (Dear ImGui) may have left on that would clip or mask the clears and draws.
    static void ResetSharedState() {
        gl::Disable(GL_SCISSOR_TEST);
        gl::Disable(GL_STENCIL_TEST);
        gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl::DepthMask(GL_TRUE);
    }

    // The point the camera looks at on the ground (y = 0), or a little ahead when it looks up.
    static Vector3 Focus(const CameraView& view) {
        Vector3 forward = glm::normalize(Vector3(glm::inverse(view.view) * Vector4(0, 0, -1, 0)));
        // Walks along the view ray to height 0. From height 10 with a downward slope of −0.5 the
        // distance is 20. The −0.1 limit keeps near-level views from dividing by almost zero, and
        // the clamp to 1–80 keeps the point ahead of a camera that is below the ground.
        if (forward.y < -0.1f) {
            float t = std::clamp(-view.position.y / forward.y, 1.0f, 80.0f);
            return view.position + forward * t;
        }
        return view.position + forward * 20.0f;
    }

    // Draws the casters' depth as seen from the sun into the shadow map, and leaves
    // `lightViewProjection` for BeginLit. Validity is cleared first, so an early return makes the
    // following passes draw without shadows instead of sampling an older map.
    void ShadowPass(const RenderFrame& frame, const CameraView& view, const GlRenderSettings& settings,
                    GlFrameStats& stats) {
        shadowValid = false;
        if (!settings.shadows || shadowSize <= 1) return;
        Vector3 toLight = -glm::normalize(settings.sunDirection);
        Vector3 focus = Focus(view);
        float range = std::max(1.0f, settings.shadowRange);
        // lookAt needs an up vector that is not parallel to the view direction, which the y axis
        // would be under a sun straight overhead.
        Vector3 up = std::abs(toLight.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        // The sun's eye stands 150 units from the focus, so the depth range of 1 to 320 covers
        // from 149 units before the focus to 170 beyond it.
        Matrix4 lightView = glm::lookAt(focus + toLight * 150.0f, focus, up);
        Matrix4 lightProjection = glm::ortho(-range, range, -range, range, 1.0f, 320.0f);
        // Snap to whole texels, so the shadows do not crawl as the camera moves.
        Vector4 origin = lightProjection * lightView * Vector4(0, 0, 0, 1);
        // The world origin is projected and the whole projection shifted so that it falls on a
        // texel corner. With a 2048 map, `half` is 1024; an origin at texel 307.25 rounds to 307,
        // giving an offset of −0.25 / 1024. Adding it to the translation column is enough because
        // an orthographic projection has no perspective divide.
        float half = static_cast<float>(shadowSize) * 0.5f;
        Vector2 texel{origin.x * half, origin.y * half};
        Vector2 offset = (glm::round(texel) - texel) / half;
        lightProjection[3][0] += offset.x;
        lightProjection[3][1] += offset.y;
        lightViewProjection = lightProjection * lightView;

        gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        gl::Viewport(0, 0, shadowSize, shadowSize);
        gl::DepthMask(GL_TRUE);
        gl::Clear(GL_DEPTH_BUFFER_BIT);
        gl::Enable(GL_DEPTH_TEST);
        gl::DepthFunc(GL_LEQUAL);
        gl::Disable(GL_BLEND);
        gl::Disable(GL_CULL_FACE);
        // Pushes the stored depth slightly away from the sun, so that lit surfaces do not shadow
        // themselves through rounding. It is switched off again after the loop, or the camera
        // passes would be shifted too.
        gl::Enable(GL_POLYGON_OFFSET_FILL);
        gl::PolygonOffset(2.0f, 4.0f);
        depth.Use();
        gl::UniformMatrix4fv(depthLight, 1, GL_FALSE, &lightViewProjection[0][0]);
        float reach = range * 1.5f;
        for (const MeshDraw& d : frame.meshes) {
            if (!d.castShadows || !InMask(view.cullingMask, d.layer)) continue;
            // No textures: a see-through surface is see-through all over, and casts nothing.
            SurfaceState surface = SurfaceOf(d);
            if ((d.mode == RenderMode::Fade || d.mode == RenderMode::Transparent) && surface.color.a < 0.5f) continue;
            if (d.mode == RenderMode::Cutout && surface.color.a < surface.cutoff) continue;
            // Casters are dropped by level distance from the focus, widened by the box's half
            // diagonal: a range of 40 gives a reach of 60, and a box with half diagonal 5 is
            // skipped beyond 65. The factor 1.5 exceeds √2, so the circle contains the corners of
            // a square with that half side.
            BoundingBox box = d.mesh->GetBounds().Transformed(d.world);
            Vector3 delta = box.center - focus;
            if (glm::length(Vector2(delta.x, delta.z)) > reach + glm::length(box.extents)) continue;
            GpuMesh* g = Buffers(d.mesh);
            if (!g) continue;
            gl::UniformMatrix4fv(depthWorld, 1, GL_FALSE, &d.world[0][0]);
            gl::BindVertexArray(g->vao);
            gl::DrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats.shadowDraws;
        }
        gl::Disable(GL_POLYGON_OFFSET_FILL);
        shadowValid = true;
    }

    // Sets what stays the same for a whole pass; DrawMeshList adds the values of each mesh. It
    // must run again for every pass, since the sprite program becomes current in between.
    void BeginLit(const Matrix4& viewProjection, const Vector3& cameraPosition, const GlRenderSettings& settings,
                  bool shadows) {
        lit.Use();
        Vector3 toSun = -glm::normalize(settings.sunDirection);
        gl::UniformMatrix4fv(litU.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        gl::UniformMatrix4fv(litU.lightViewProjection, 1, GL_FALSE, &lightViewProjection[0][0]);
        gl::Uniform3f(litU.toSun, toSun.x, toSun.y, toSun.z);
        gl::Uniform3f(litU.sunColor, settings.sunColor.r, settings.sunColor.g, settings.sunColor.b);
        gl::Uniform3f(litU.sky, settings.skyAmbient.r, settings.skyAmbient.g, settings.skyAmbient.b);
        gl::Uniform3f(litU.ground, settings.groundAmbient.r, settings.groundAmbient.g, settings.groundAmbient.b);
        gl::Uniform3f(litU.cameraPosition, cameraPosition.x, cameraPosition.y, cameraPosition.z);
        gl::Uniform1f(litU.time, Time::TimeSinceStart());
        // The size of one texel in texture coordinates: 1/2048 for a 2048 map.
        gl::Uniform1f(litU.shadowTexel, shadowSize > 0 ? 1.0f / static_cast<float>(shadowSize) : 0.0f);
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindTexture(GL_TEXTURE_2D, shadowTexture);
        gl::Uniform1i(litU.shadowMap, 0);
        // The caller asks for shadows only in the view the map was fitted to, and even then they
        // need a ShadowPass that ran to its end in this frame.
        shadowsOn = shadows && shadowValid;
    }

    // Draws the listed meshes with the lit program (BeginLit first); returns how many were drawn.
    int DrawMeshList(const std::vector<const MeshDraw*>& draws) {
        int drawn = 0;
        gl::Enable(GL_DEPTH_TEST);
        gl::DepthFunc(GL_LEQUAL);
        gl::Enable(GL_CULL_FACE);
        gl::CullFace(GL_BACK);
        for (const MeshDraw* d : draws) {
            SurfaceState s = SurfaceOf(*d);
            // Without textures the alpha is the same all over the mesh, so a cutout below its
            // cutoff would lose every pixel; it is skipped whole.
            if (d->mode == RenderMode::Cutout && s.color.a < s.cutoff) continue;
            GpuMesh* g = Buffers(d->mesh);
            if (!g) continue;
            if (s.blend) {
                gl::Enable(GL_BLEND);
                // Colour uses the material's factors, while alpha gathers coverage: two layers of
                // 0.5 over an empty pixel give 0.5 and then 0.75. A preview texture, cleared to
                // transparent, depends on this for its alpha.
                gl::BlendFuncSeparate(s.src, s.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                gl::Disable(GL_BLEND);
            }
            gl::DepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
            glm::mat3 linear(d->world);
            // Triangles are clockwise from the front; a mirroring matrix turns them round.
            gl::FrontFace(glm::determinant(linear) < 0 ? GL_CCW : GL_CW);
            // The inverse transpose keeps normals at right angles to surfaces under uneven
            // scaling. A scale of (2, 1, 1) multiplies normals by (0.5, 1, 1); their length is not
            // kept.
            glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
            gl::UniformMatrix4fv(litU.world, 1, GL_FALSE, &d->world[0][0]);
            gl::UniformMatrix3fv(litU.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
            gl::Uniform4f(litU.color, s.color.r, s.color.g, s.color.b, s.color.a);
            gl::Uniform1i(litU.mode, s.mode);
            gl::Uniform1f(litU.gloss, s.gloss);
            gl::Uniform1i(litU.water, s.water ? 1 : 0);
            gl::Uniform1i(litU.receive, shadowsOn && d->receiveShadows ? 1 : 0);
            gl::BindVertexArray(g->vao);
            gl::DrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
            ++drawn;
        }
        gl::BindVertexArray(0);
        // Depth writing must be back on before the next clear, because a depth clear obeys this
        // mask and would otherwise do nothing.
        gl::DepthMask(GL_TRUE);
        gl::FrontFace(GL_CW);
        return drawn;
    }

    // By queue; within a queue the geometry front to back (so the depth test spares hidden pixels their
    // shading, which software GL feels most) and the see-through queues back to front.
    void SortForCamera(const Matrix4& view) {
        depthOf.clear();
        for (const MeshDraw* d : order) depthOf.push_back((view * Vector4(Translation(d->world), 1)).z);
        indices.resize(order.size());
        for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = i;
        std::stable_sort(indices.begin(), indices.end(), [this](std::size_t a, std::size_t b) {
            const MeshDraw* da = order[a];
            const MeshDraw* db = order[b];
            if (da->queue != db->queue) return da->queue < db->queue;
            // GL eye space looks down −z: nearer is larger.
            if (da->queue < kSortedQueueStart) return depthOf[a] > depthOf[b];
            return depthOf[a] < depthOf[b];
        });
        sorted.clear();
        for (std::size_t i : indices) sorted.push_back(order[i]);
        // Swapping hands the old storage to `sorted`, so neither list has to allocate again next
        // time.
        order.swap(sorted);
    }

    // Appends two triangles, six vertices, for a square of side `size` that lies in the plane of
    // the two given axes. With the camera's right and up it faces the camera.
    void AddBillboard(const Vector3& center, const Vector3& right, const Vector3& up, float size, const Color& color) {
        Vector3 r = right * (size * 0.5f), u = up * (size * 0.5f);
        SpriteVertex a{center - r - u, {0, 0}, color}, b{center + r - u, {1, 0}, color};
        SpriteVertex c{center + r + u, {1, 1}, color}, e{center - r + u, {0, 1}, color};
        spriteVertices.insert(spriteVertices.end(), {a, b, c, a, c, e});
    }

    // One system's billboards; returns how many.
    int AddParticles(const ParticleDraw& p, const Vector3& right, const Vector3& up, float time) {
        int count = std::min(p.particleCount, kMaxBillboardsPerSystem);
        std::uint32_t seed = Hash(p.system.index * 7919U + p.system.generation);
        float size = std::max(0.01f, p.startSize);
        for (int i = 0; i < count; ++i) {
            std::uint32_t h = Hash(seed ^ (static_cast<std::uint32_t>(i) * 0x9e3779b9U));
            float r1 = Unit(h), r2 = Unit(Hash(h + 1)), r3 = Unit(Hash(h + 2)), r4 = Unit(Hash(h + 3));
            // Each particle runs its own cycle: born near the centre, drifting out and fading.
            float age = std::fmod(r4 + time * (0.6f + 0.8f * r1), 1.0f);
            // The y part is at least 0.3, so the vector is never zero and normalising it is always
            // defined; all particles drift upward to some degree.
            Vector3 direction = glm::normalize(Vector3(r1 * 2 - 1, r2 * 0.9f + 0.1f, r3 * 2 - 1) + Vector3(0, 0.2f, 0));
            Vector3 position = p.position + direction * (size * (0.3f + 2.2f * age));
            Color color = p.startColor;
            color.a *= 1.0f - age * age;
            AddBillboard(position, right, up, size * (1.0f - 0.5f * age), color);
        }
        // A negative count draws nothing and must not lower the statistics.
        return std::max(count, 0);
    }

    void BuildParticles(const RenderFrame& frame, int cullingMask, const Vector3& right, const Vector3& up,
                        GlFrameStats& stats) {
        float time = Time::TimeSinceStart();
        for (const ParticleDraw& p : frame.particles)
            if (InMask(cullingMask, p.layer)) stats.particles += AddParticles(p, right, up, time);
    }

    // Turns each trail into a ribbon of quads that faces the camera. A trail of fewer than two
    // points has no segment and is not counted.
    void BuildTrails(const RenderFrame& frame, const Vector3& cameraPosition, const Vector3& right, float width,
                     GlFrameStats& stats) {
        for (const TrailDraw& t : frame.trails) {
            std::size_t n = t.points.size();
            if (n < 2) continue;
            ++stats.trails;
            // The direction across the ribbon at one point, taken from the neighbours on both
            // sides (or the point itself at an end). When the trail runs straight at the camera
            // the cross product vanishes, and the camera's right axis is used instead of dividing
            // by zero.
            auto side = [&](std::size_t i) {
                Vector3 tangent = t.points[std::min(i + 1, n - 1)] - t.points[i > 0 ? i - 1 : 0];
                Vector3 s = glm::cross(tangent, cameraPosition - t.points[i]);
                float length = glm::length(s);
                return length > 1e-5f ? s / length : right;
            };
            for (std::size_t i = 0; i + 1 < n; ++i) {
                // Oldest first: the ribbon narrows and fades toward the start.
                float f0 = static_cast<float>(i + 1) / static_cast<float>(n);
                float f1 = static_cast<float>(i + 2) / static_cast<float>(n);
                Vector3 s0 = side(i) * (width * 0.5f * f0), s1 = side(i + 1) * (width * 0.5f * f1);
                Color c0 = t.color, c1 = t.color;
                c0.a *= f0;
                c1.a *= f1;
                // One texture coordinate for all corners, so unlike on a billboard it does not
                // vary over the ribbon.
                Vector2 mid{0.5f, 0.5f};
                SpriteVertex a{t.points[i] - s0, mid, c0}, b{t.points[i] + s0, mid, c0};
                SpriteVertex c{t.points[i + 1] + s1, mid, c1}, e{t.points[i + 1] - s1, mid, c1};
                spriteVertices.insert(spriteVertices.end(), {a, b, c, a, c, e});
            }
        }
    }

    // Draws everything collected in `spriteVertices` in one call, in the order it was added. It
    // goes after DrawMeshList, whose depth buffer and depth comparison it uses.
    void DrawSprites(const Matrix4& viewProjection) {
        if (spriteVertices.empty()) return;
        gl::BindVertexArray(spriteVao);
        gl::BindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        std::size_t bytes = spriteVertices.size() * sizeof(SpriteVertex);
        // Both sizes are unsigned; taking the maximum first keeps the difference from wrapping
        // when this frame needs less than the capacity.
        ResourceMemory::Add(ResourceKind::GpuBuffer,
                            static_cast<std::int64_t>(std::max(bytes, spriteCapacity) - spriteCapacity));
        spriteCapacity = std::max(bytes, spriteCapacity);
        // A fresh store each frame (the driver need not wait for last frame's draw), sized to the largest seen.
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteCapacity), nullptr, GL_STREAM_DRAW);
        gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), spriteVertices.data());
        sprite.Use();
        gl::UniformMatrix4fv(spriteViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        gl::Enable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl::Enable(GL_DEPTH_TEST);
        // Quads are hidden by nearer meshes but do not hide each other, which would cut square
        // holes into overlapping soft edges. Culling is off because a ribbon may turn either side
        // to the camera.
        gl::DepthMask(GL_FALSE);
        gl::Disable(GL_CULL_FACE);
        gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(spriteVertices.size()));
        gl::DepthMask(GL_TRUE);
        gl::BindVertexArray(0);
    }
};

GlRenderBackend::GlRenderBackend(const GlRenderSettings& settings)
    : impl_(std::make_unique<Impl>()), settings_(settings) {}

GlRenderBackend::~GlRenderBackend() = default;

// Needs a current context, and has to succeed before Render or PreviewTexture do anything. The
// three programs are first built into locals, so a failing one leaves the members untouched and
// the others are freed on return. Calling it again after success changes nothing.
Result<void> GlRenderBackend::Initialise() {
    if (initialised_) return {};
    if (!gl::Loaded()) return Error{"the GL render backend needs a GL context with its functions loaded"};
    Impl& m = *impl_;
    Result<GlProgram> lit = GlProgram::Build(GlShaders::Lit(), GlslDialect::Desktop330);
    if (!lit) return Error{lit.ErrorMessage()};
    Result<GlProgram> depth = GlProgram::Build(GlShaders::Depth(), GlslDialect::Desktop330);
    if (!depth) return Error{depth.ErrorMessage()};
    Result<GlProgram> sprite = GlProgram::Build(GlShaders::Sprite(), GlslDialect::Desktop330);
    if (!sprite) return Error{sprite.ErrorMessage()};
    m.lit = std::move(lit.Value());
    m.depth = std::move(depth.Value());
    m.sprite = std::move(sprite.Value());
    GlProgram& p = m.lit;
    m.litU = {p.Uniform("uWorld"),
              p.Uniform("uNormalMatrix"),
              p.Uniform("uViewProjection"),
              p.Uniform("uLightViewProjection"),
              p.Uniform("uColor"),
              p.Uniform("uMode"),
              p.Uniform("uGloss"),
              p.Uniform("uToSun"),
              p.Uniform("uSunColor"),
              p.Uniform("uSkyAmbient"),
              p.Uniform("uGroundAmbient"),
              p.Uniform("uCameraPosition"),
              p.Uniform("uReceiveShadows"),
              p.Uniform("uShadowMap"),
              p.Uniform("uShadowTexel"),
              p.Uniform("uWater"),
              p.Uniform("uTime")};
    m.depthWorld = m.depth.Uniform("uWorld");
    m.depthLight = m.depth.Uniform("uLightViewProjection");
    m.spriteViewProjection = m.sprite.Uniform("uViewProjection");

    // The vertex array records the attribute layout together with this buffer's name. DrawSprites
    // gives the same buffer new storage each time, so the layout never has to be set again.
    gl::GenVertexArrays(1, &m.spriteVao);
    gl::GenBuffers(1, &m.spriteVbo);
    gl::BindVertexArray(m.spriteVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, m.spriteVbo);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                            reinterpret_cast<const void*>(offsetof(SpriteVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                            reinterpret_cast<const void*>(offsetof(SpriteVertex, uv)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                            reinterpret_cast<const void*>(offsetof(SpriteVertex, color)));
    gl::BindVertexArray(0);

    // With shadows off a 1 x 1 map is still made, so the lit program always has a depth texture to
    // bind; ShadowPass refuses to draw into one that small. Otherwise the size is held to limits:
    // 100 becomes 256 and 8192 becomes 4096.
    int size = settings_.shadows ? std::clamp(settings_.shadowMapSize, 256, 4096) : 1;
    if (Result<void> shadow = m.MakeShadowMap(size); !shadow) return shadow;
    initialised_ = true;
    return {};
}

// Only stores the values; GL sees them at the next BindTarget. Sizes of 0 become 1.
void GlRenderBackend::SetTarget(unsigned frameBuffer, int width, int height) {
    impl_->target = frameBuffer;
    impl_->width = std::max(1, width);
    impl_->height = std::max(1, height);
}

void GlRenderBackend::Render(const RenderFrame& frame) {
    if (!initialised_) return;
    double start = NowMs();
    Impl& m = *impl_;
    ++m.renderCount;
    Impl::ResetSharedState();
    // Previews drawn after this call add to the same statistics, until the next Render starts them
    // afresh.
    stats_ = {};
    stats_.cameras = static_cast<int>(frame.cameras.size());

    // The UI's previews draw later in the frame, from the preview layer of this one.
    m.previewFrame.meshes.clear();
    // The draws are copied because previews are drawn after this call, when the caller's frame
    // need not exist any more.
    for (const MeshDraw& d : frame.meshes)
        if (d.layer == UIObject3D::PreviewLayer) m.previewFrame.meshes.push_back(d);
    m.previewFrame.particles.clear();
    for (const ParticleDraw& p : frame.particles)
        if (p.layer == UIObject3D::PreviewLayer) m.previewFrame.particles.push_back(p);

    if (frame.cameras.empty()) {
        m.BindTarget();
        gl::ClearColor(0, 0, 0, 1);
        gl::DepthMask(GL_TRUE);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        // Shadows are fitted to the first perspective camera (the world camera; overlays are orthographic).
        const CameraView* world = &frame.cameras.front();
        for (const CameraView& v : frame.cameras)
            if (!v.orthographic) {
                world = &v;
                break;
            }
        m.ShadowPass(frame, *world, settings_, stats_);
        bool first = true;
        for (const CameraView& view : frame.cameras) {
            m.BindTarget();
            gl::DepthMask(GL_TRUE);
            gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // Only the first camera clears the colour. Later ones clear depth alone, so they draw
            // on top of the picture so far without being hidden by its geometry.
            if (first) {
                gl::ClearColor(view.background.r, view.background.g, view.background.b, 1);
                gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            } else {
                gl::Clear(GL_DEPTH_BUFFER_BIT);
            }
            first = false;
            m.order.clear();
            for (const MeshDraw& d : frame.meshes)
                if (InMask(view.cullingMask, d.layer)) m.order.push_back(&d);
            m.SortForCamera(view.view);
            Matrix4 viewProjection = view.projection * view.view;
            m.BeginLit(viewProjection, view.position, settings_, &view == world);
            stats_.meshDraws += m.DrawMeshList(m.order);

            m.spriteVertices.clear();
            // The rows of the view matrix's rotation are the camera's axes in world space; glm
            // indexes by column first, so row 0 is [0][0], [1][0], [2][0].
            Vector3 right(view.view[0][0], view.view[1][0], view.view[2][0]);
            Vector3 up(view.view[0][1], view.view[1][1], view.view[2][1]);
            // Effects belong to the world camera only. For the others the sprite list stays empty
            // and DrawSprites returns at once.
            if (&view == world) {
                m.BuildParticles(frame, view.cullingMask, right, up, stats_);
                m.BuildTrails(frame, view.position, right, settings_.trailWidth, stats_);
            }
            m.DrawSprites(viewProjection);
        }
    }
    // Runs after all passes, when no pointer from Buffers is in use any more.
    m.Evict();
    stats_.meshBuffers = static_cast<int>(m.meshes.size());
    m.BindTarget();
    // Waits for GL to complete the frame, so the time measured below covers the drawing itself and
    // not just handing over the commands.
    if (settings_.finishFrame) gl::Finish();
    ++framesRendered_;
    lastRenderMs_ = NowMs() - start;
}

// Draws one widget's objects into a cached texture and returns its name, or 0 when there is
// nothing to show. It works on the draws kept by the latest Render. The texture belongs to the
// cache and goes when the size changes or the preview is no longer asked for.
unsigned GlRenderBackend::PreviewTexture(const UIDrawCommand& command, int width, int height) {
    if (!initialised_ || width < 1 || height < 1) return 0;
    auto* root = dynamic_cast<GameObject*>(Object::Find(command.previewRoot));
    if (!root) return 0;
    Impl& m = *impl_;
    // This widget's slot only; an empty space costs no pass at all.
    Vector3 rootPosition = root->transform().Position();
    m.previewPick.Select(m.previewFrame, rootPosition);
    if (m.previewPick.Empty()) return 0;
    UIObject3D::Settings look;
    // Without a widget behind the command the default settings apply.
    if (auto* widget = dynamic_cast<UIObject3D*>(Object::Find(command.source))) look = widget->GetSettings();
    ObjectId keyId = command.source.IsNull() ? command.previewRoot : command.source;
    // Index in the upper half, generation in the lower: index 3 with generation 2 gives
    // 0x0000000300000002. Two ids that share an index but not a generation thus get separate
    // targets.
    std::uint64_t key = (static_cast<std::uint64_t>(keyId.index) << 32) | keyId.generation;
    PreviewTarget& t = m.previews[key];
    if (t.fbo == 0 || t.width != width || t.height != height) {
        // Frees with the old size still in place; the new size may be stored only afterwards.
        Impl::FreePreview(t);
        t.width = width;
        t.height = height;
        gl::GenTextures(1, &t.texture);
        gl::BindTexture(GL_TEXTURE_2D, t.texture);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        ResourceMemory::Add(ResourceKind::GpuTexture, ResourceMemory::ImageBytes(width, height, 4));
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl::GenRenderbuffers(1, &t.depth);
        gl::BindRenderbuffer(GL_RENDERBUFFER, t.depth);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        ResourceMemory::Add(ResourceKind::RenderTarget, ResourceMemory::ImageBytes(width, height, 4));
        gl::GenFramebuffers(1, &t.fbo);
        gl::BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("UI preview target of {0} x {1} pixels could not be made", width, height);
            Impl::FreePreview(t);
            // The entry is dropped as well, so the next request tries again from the start.
            m.previews.erase(key);
            m.BindTarget();
            return 0;
        }
    }
    t.lastUsed = m.renderCount;

    // The UI may be halfway through its own drawing, with a scissor rectangle set that would cut
    // off the clear.
    Impl::ResetSharedState();
    gl::BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    gl::Viewport(0, 0, width, height);
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::DepthMask(GL_TRUE);
    // Transparent black, so the UI shows through wherever no object is drawn.
    gl::ClearColor(0, 0, 0, 0);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The camera looks at the preview space's origin; the object stands at its offset from there, so the offset
    // is what places it in the picture.
    Vector3 target = rootPosition;
    Vector3 eye = target - Vector3(0, 0, std::max(0.01f, look.cameraDistance));
    // The eye stands behind the target on z and looks along +z, while GL looks along −z; the scale
    // flips that axis. At distance 5 the target comes to z = 5 and is flipped to −5, in front of
    // the camera. The far plane is then at 40.
    Matrix4 view = glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(glm::translate(Matrix4(1), eye));
    float fov = std::clamp(look.fieldOfView, 1.0f, 179.0f) * math::Deg2Rad;
    Matrix4 projection = glm::perspective(fov, static_cast<float>(width) / static_cast<float>(height), 0.05f,
                                          std::max(10.0f, look.cameraDistance * 4.0f + 20.0f));
    m.order = m.previewPick.meshes;
    m.SortForCamera(view);
    Matrix4 viewProjection = projection * view;
    // No shadows here: the map was fitted around the world camera's focus, not around this space.
    m.BeginLit(viewProjection, eye, settings_, false);
    m.DrawMeshList(m.order);
    // Its effects, with the scene's particle look, over and among its meshes.
    m.spriteVertices.clear();
    Vector3 right(view[0][0], view[1][0], view[2][0]);
    Vector3 up(view[0][1], view[1][1], view[2][1]);
    float time = Time::TimeSinceStart();
    for (const ParticleDraw* p : m.previewPick.particles)
        stats_.previewParticles += m.AddParticles(*p, right, up, time);
    m.DrawSprites(viewProjection);
    // Gives the UI its frame buffer and viewport back. Blending, depth test, culling and the
    // current program stay as this pass left them, so the caller must set its own before drawing
    // on.
    m.BindTarget();
    return t.texture;
}

}  // namespace qb
