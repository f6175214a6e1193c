// The scene: owner of every game object, and the hook lists the frame loop walks.
//
// The frame loop (Engine::Frame) calls, in this order:
//   RunStarts → [fixed steps: RunFixedUpdates, physics] → RunStarts → RunUpdates → (tasks) → RunLateUpdates
//   → (tweens, animators, render) → SweepDestroyed
// Changes made while a list is walked are safe: objects enabled or created during a pass join the next
// pass; objects disabled or destroyed during a pass are skipped from then on. Destroy only marks; the sweep
// at the end of the frame runs OnDisable and OnDestroy (children with their parent) and frees the objects.
//
// One scene is current at a time (the Engine makes it); GameObject::Create and Destroy use it.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/scene/GameObject.h"

namespace qb {

class Scene {
public:
    Scene();
    ~Scene();  // destroys every object still alive (hooks run) before the scene goes
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene& Current();  // asserts that a scene exists
    static Scene* CurrentOrNull();

    GameObject& CreateObject(std::string_view name = "GameObject");
    std::span<Transform* const> Roots() const { return roots_; }
    std::size_t ObjectCount() const { return objects_.size(); }

    // Objects that survive ClearNonPersistent (a scene load). Only roots can be persistent; a child's root is
    // made persistent instead.
    void MarkPersistent(GameObject& object);
    bool IsPersistent(const GameObject& object) const;
    // Destroys every root that is not persistent (at the next sweep), as loading a new scene would.
    void ClearNonPersistent();

    // Every component of type T on an active object, in creation order.
    template <typename T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (const auto& object : objects_) {
            if (!object->ActiveInHierarchy() || object->IsDestroyRequested()) continue;
            for (const auto& c : object->Components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) out.push_back(t);
        }
        return out;
    }
    template <typename T>
    T* FindObjectOfType() const {
        auto all = FindObjectsOfType<T>();
        return all.empty() ? nullptr : all.front();
    }
    // First active root-or-descendant object with this name, or null.
    GameObject* FindObjectByName(std::string_view name) const;

    // Sends the application hooks to every active, enabled component.
    void SendFocus(bool hasFocus);
    void SendPause(bool paused);
    void SendQuit();

    // Frame passes (called by the Engine).
    void RunStarts();
    void RunFixedUpdates();
    void RunUpdates();
    void RunLateUpdates();
    void SweepDestroyed();
    bool HasPendingDestroys() const { return !destroyQueue_.empty(); }

    // Called whenever a component stops being live (disabled or destroyed); the task scheduler stops the
    // routines bound to it.
    void SetComponentStoppedListener(std::function<void(ObjectId)> listener) {
        componentStopped_ = std::move(listener);
    }

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;
    friend void Destroy(GameObject&);
    friend void Destroy(Component&);

    void Attach(GameObject& object, std::unique_ptr<Component> component);
    void RefreshActive(GameObject& object, bool parentActive);
    void SetComponentLive(Component& component, bool live);
    void AddToLists(Component& component);
    void RemoveFromLists(Component& component);
    void RunList(int list);
    void CompactList(int list);
    void RequestDestroy(GameObject& object);
    void RequestDestroy(Component& component);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void CollectSubtree(GameObject& object, std::vector<GameObject*>& out);
    void Forget(GameObject& object);
    template <typename F>
    void ForEachLiveComponent(F&& f);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<Component*> lists_[3];
    bool listDirty_[3] = {false, false, false};
    int walking_ = 0;  // nesting depth of list walks; compaction waits until it is 0
    std::vector<Ref<Component>> startPending_;
    std::vector<Ref<Object>> destroyQueue_;
    std::function<void(ObjectId)> componentStopped_;
    bool tearingDown_ = false;
};

}  // namespace qb
