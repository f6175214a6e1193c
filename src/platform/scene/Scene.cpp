// Scene: object ownership, hook lists, activity propagation and the end-of-frame sweep.
#include "platform/scene/Scene.h"

#include <algorithm>
#include <exception>

#include "platform/base/Assert.h"
#include "platform/log/Log.h"

namespace qb {
namespace {

// Owns the game objects and drives their component hooks through the frame. Attaching, activating
// and reparenting lead to SetComponentLive, which puts a component into the hook lists and queues
// its Start, or takes it out again. The frame passes walk those lists by index, so a removal
// leaves a null slot that CompactList closes once no walk is under way. Destroying only marks and
// queues; SweepDestroyed later runs the closing hooks and frees the memory. The start and destroy
// queues hold Ref handles, because an entry may be freed before its turn comes.
Scene* gCurrent = nullptr;

// A throwing hook is logged and the frame goes on, as an engine's script host would.
template <typename F>
void Guarded(const Component& c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        // The component stays listed after a failure, so an Update that keeps throwing logs again
        // on each pass.
        Log::Error("{0}.{1} on '{2}' failed: {3}", c.TypeName(), hook, c.gameObject().Name(), e.what());
    } catch (...) {
        Log::Error("{0}.{1} on '{2}' failed with an unknown error", c.TypeName(), hook, c.gameObject().Name());
    }
}

}  // namespace

Scene::Scene() {
    // The first scene built becomes current; a second one built while it lives does not replace
    // it.
    if (!gCurrent) gCurrent = this;
}

Scene::~Scene() {
    tearingDown_ = true;
    for (Transform* root : std::vector<Transform*>(roots_)) RequestDestroy(root->gameObject());
    SweepDestroyed();
    objects_.clear();
    // Cleared last, so hooks run by the sweep above can still reach the scene through Current().
    if (gCurrent == this) gCurrent = nullptr;
}

Scene& Scene::Current() {
    QB_ASSERT(gCurrent != nullptr, "no current scene: create an Engine first");
    return *gCurrent;
}

Scene* Scene::CurrentOrNull() { return gCurrent; }

GameObject& Scene::CreateObject(std::string_view name) {
    auto* raw = new GameObject(*this, name);
    objects_.emplace_back(raw);
    roots_.push_back(&raw->transform_);
    return *raw;
}

// The flag is kept on the root alone, so an object moved under another root takes on that root's
// persistence.
void Scene::MarkPersistent(GameObject& object) { object.transform().Root()->gameObject().persistent_ = true; }

bool Scene::IsPersistent(const GameObject& object) const {
    return const_cast<GameObject&>(object).transform().Root()->gameObject().persistent_;
}

void Scene::ClearNonPersistent() {
    for (Transform* root : std::vector<Transform*>(roots_))
        if (!root->gameObject().persistent_) RequestDestroy(root->gameObject());
}

GameObject* Scene::FindObjectByName(std::string_view name) const {
    for (const auto& object : objects_)
        if (object->Name() == name && object->ActiveInHierarchy() && !object->IsDestroyRequested()) return object.get();
    return nullptr;
}

void Scene::Attach(GameObject& object, std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = &object;
    object.components_.push_back(std::move(component));
    // Set before Awake, so that an Awake which activates its own object lets RefreshActive bring
    // this component live. The call below then finds hookLive_ already set and does nothing.
    c.awoken_ = true;
    Guarded(c, "Awake", [&] { c.Awake(); });
    if (c.enabled_ && object.ActiveInHierarchy() && !c.IsDestroyRequested() && !object.IsDestroyRequested())
        SetComponentLive(c, true);
}

void Scene::RefreshActive(GameObject& object, bool parentActive) {
    bool active = parentActive && object.activeSelf_;
    // An unchanged result ends the walk here, since nothing below can change either: a child with
    // activeSelf_ set stays inactive under an inactive parent.
    if (active == object.activeInHierarchy_) return;
    object.activeInHierarchy_ = active;
    // Hooks may add components or children; walk what was there when the change began.
    std::vector<Component*> components;
    for (const auto& c : object.components_) components.push_back(c.get());
    for (Component* c : components)
        if (c->awoken_) SetComponentLive(*c, active && c->enabled_ && !c->IsDestroyRequested());
    std::vector<Transform*> children(object.transform_.children_);
    // A hook may have moved a child elsewhere, and SetParent has then refreshed it under its new
    // parent. The object's current flag is passed on because a hook may also have changed it.
    for (Transform* child : children)
        if (child->Parent() == &object.transform_) RefreshActive(child->gameObject(), object.activeInHierarchy_);
}

void Scene::SetComponentLive(Component& c, bool live) {
    if (c.hookLive_ == live) return;
    // Recorded before the hooks run, so a nested call asking for the same state returns at once
    // and each change gives one OnEnable or one OnDisable.
    c.hookLive_ = live;
    if (live) {
        AddToLists(c);
        // Switching off and on again before the first Start queues the component twice; RunStarts
        // skips the second entry because started_ is set by then.
        if (!c.started_) startPending_.push_back(&c);
        Guarded(c, "OnEnable", [&] { c.OnEnable(); });
    } else {
        RemoveFromLists(c);
        if (componentStopped_) componentStopped_(c.Id());
        Guarded(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void Scene::AddToLists(Component& c) {
    for (int i = 0; i < Component::kListCount; ++i) {
        // Bit i of unusedHooks_ keeps the component out of list i for good; a slot of 0 or more
        // means it is already in that list.
        if ((c.unusedHooks_ & (1u << i)) || c.listSlot_[i] >= 0) continue;
        c.listSlot_[i] = static_cast<std::int32_t>(lists_[i].size());
        lists_[i].push_back(&c);
    }
}

void Scene::RemoveFromLists(Component& c) {
    for (int i = 0; i < Component::kListCount; ++i) {
        if (c.listSlot_[i] < 0) continue;
        // Nulling the slot instead of erasing it leaves the other components' listSlot_ values
        // right and keeps a running walk from skipping its next entry.
        lists_[i][c.listSlot_[i]] = nullptr;
        c.listSlot_[i] = -1;
        listDirty_[i] = true;
    }
    for (int i = 0; i < Component::kListCount; ++i)
        if (listDirty_[i] && walking_ == 0) CompactList(i);
}

// Closes the gaps in place, keeps the order and rewrites each survivor's slot. For [A, null, B], B
// moves from index 2 to 1, its slot becomes 1 and the list shrinks to 2.
void Scene::CompactList(int list) {
    auto& l = lists_[list];
    std::size_t out = 0;
    for (std::size_t k = 0; k < l.size(); ++k) {
        if (!l[k]) continue;
        l[k]->listSlot_[list] = static_cast<std::int32_t>(out);
        l[out++] = l[k];
    }
    l.resize(out);
    listDirty_[list] = false;
}

void Scene::RunList(int list) {
    ++walking_;
    std::size_t count = lists_[list].size();  // components added during the walk wait for the next pass
    // Indexing survives a reallocation when a hook adds components, and the list cannot shrink
    // below count while walking_ is above 0.
    for (std::size_t k = 0; k < count; ++k) {
        Component* c = lists_[list][k];
        if (!c || !c->started_ || c->IsDestroyRequested() || c->owner_->IsDestroyRequested()) continue;
        switch (list) {
            case Component::kFixedList: Guarded(*c, "FixedUpdate", [&] { c->FixedUpdate(); }); break;
            case Component::kUpdateList: Guarded(*c, "Update", [&] { c->Update(); }); break;
            default: Guarded(*c, "LateUpdate", [&] { c->LateUpdate(); }); break;
        }
        // The default hook marked itself unused: drop it from this list for good.
        if ((c->unusedHooks_ & (1u << list)) && c->listSlot_[list] >= 0) {
            // The slot is read again instead of using k, because a hook that disabled and
            // re-enabled its component has moved it to the end of the list.
            lists_[list][c->listSlot_[list]] = nullptr;
            c->listSlot_[list] = -1;
            listDirty_[list] = true;
        }
    }
    --walking_;
    // After a nested walk the outer one still relies on its indices, so only the outermost walk
    // compacts.
    if (walking_ == 0)
        for (int i = 0; i < Component::kListCount; ++i)
            if (listDirty_[i]) CompactList(i);
}

void Scene::RunStarts() {
    // A Start may enable or create more components; they land in the emptied queue and are started
    // within this same call.
    while (!startPending_.empty()) {
        std::vector<Ref<Component>> pending;
        pending.swap(startPending_);
        for (const Ref<Component>& ref : pending) {
            Component* c = ref.Get();
            // A component disabled before its first frame is queued again when it is enabled.
            if (!c || c->started_ || !c->hookLive_ || c->IsDestroyRequested()) continue;
            // Set before the hook, so a component that disables and re-enables itself inside Start
            // is not queued again.
            c->started_ = true;
            Guarded(*c, "Start", [&] { c->Start(); });
        }
    }
}

void Scene::RunFixedUpdates() { RunList(Component::kFixedList); }
void Scene::RunUpdates() { RunList(Component::kUpdateList); }
void Scene::RunLateUpdates() { RunList(Component::kLateList); }

template <typename F>
void Scene::ForEachLiveComponent(F&& f) {
    // Collects first and calls afterwards, since a hook may add objects or components and upset
    // the loops over them. Each entry is checked again before its call, so one disabled by an
    // earlier hook is left out.
    std::vector<Ref<Component>> live;
    for (const auto& object : objects_)
        for (const auto& c : object->components_)
            if (c->hookLive_ && !c->IsDestroyRequested()) live.push_back(c.get());
    for (const Ref<Component>& ref : live)
        if (Component* c = ref.Get(); c && c->hookLive_) f(*c);
}

void Scene::SendFocus(bool hasFocus) {
    ForEachLiveComponent(
        [&](Component& c) { Guarded(c, "OnApplicationFocus", [&] { c.OnApplicationFocus(hasFocus); }); });
}
void Scene::SendPause(bool paused) {
    ForEachLiveComponent(
        [&](Component& c) { Guarded(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); }); });
}
void Scene::SendQuit() {
    ForEachLiveComponent([&](Component& c) { Guarded(c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); }); });
}

void Scene::RequestDestroy(GameObject& object) {
    if (object.destroyRequested_) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) o->destroyRequested_ = true;
    // Only the top object is queued, although the whole subtree is marked; DestroyNow gathers the
    // descendants again when the sweep reaches it.
    destroyQueue_.push_back(Ref<Object>(static_cast<Object*>(&object)));
}

void Scene::RequestDestroy(Component& component) {
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    destroyQueue_.push_back(Ref<Object>(static_cast<Object*>(&component)));
}

// Lists a parent before its descendants, which lets DestroyNow free in reverse: for A holding B
// holding C the list is A, B, C and the freeing order C, B, A.
void Scene::CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.transform_.children_) CollectSubtree(child->gameObject(), out);
}

void Scene::SweepDestroyed() {
    // Hooks run here may destroy more; keep going until the queue stays empty.
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>> queue;
        queue.swap(destroyQueue_);
        for (const Ref<Object>& ref : queue) {
            Object* o = ref.Get();
            // An earlier entry may have taken this one with it, such as a component queued on its
            // own whose object was destroyed first.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(*go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(*c);
        }
    }
}

// Works in stages over the whole subtree: each component is switched off before the first
// OnDestroy runs, then the top object is unlinked, and the memory goes last. Hooks can thus still
// reach the other objects of the subtree.
void Scene::DestroyNow(GameObject& object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
    for (const auto& ref : refs)
        if (GameObject* o = ref.Get())
            for (const auto& c : std::vector<Component*>([&] {
                     std::vector<Component*> v;
                     for (const auto& u : o->components_) v.push_back(u.get());
                     return v;
                 }()))
                SetComponentLive(*c, false);
    for (const auto& ref : refs)
        if (GameObject* o = ref.Get())
            for (std::size_t k = 0; k < o->components_.size(); ++k) {
                Component* c = o->components_[k].get();
                // Also reaches components that were not live, for which SetComponentLive returned
                // without a call; a live one is reported twice.
                if (componentStopped_) componentStopped_(c->Id());
                Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
            }
    if (GameObject* root = refs.front().Get()) {
        Transform& t = root->transform_;
        // Must come before parent_ is cleared, because SiblingList picks the parent's children or
        // the scene roots by it.
        std::erase(t.SiblingList(), &t);
        t.parent_ = nullptr;
    }
    // Children first, so no object outlives the parent it points at.
    for (auto it = refs.rbegin(); it != refs.rend(); ++it)
        if (GameObject* o = it->Get()) Forget(*o);
}

void Scene::DestroyComponentNow(Component& c) {
    SetComponentLive(c, false);
    if (componentStopped_) componentStopped_(c.Id());
    Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
    auto& list = c.owner_->components_;
    // Looked up only after the hooks, which may have added to the list. Erasing the entry frees
    // the component, so c must not be used afterwards.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& u) { return u.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void Scene::Forget(GameObject& object) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& u) { return u.get() == &object; });
    if (it == objects_.end()) return;
    // Taken out of objects_ before it is freed, so the list holds no half-destroyed object while
    // the destructor runs.
    std::unique_ptr<GameObject> doomed = std::move(*it);
    objects_.erase(it);
    doomed.reset();
}

}  // namespace qb
