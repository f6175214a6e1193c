// The base of every behaviour attached to a game object, with the hooks the frame loop calls.
//
// Hooks (override what you need; every one is optional):
//   Awake        creation: inside AddComponent, before it returns
//   OnEnable     when the component becomes enabled on an active object (also right after Awake when it is)
//   Start        first frame: once, before the component's first FixedUpdate or Update
//   FixedUpdate  every fixed step (0.02 s of game time), before the physics step
//   Update       every frame, after the fixed steps
//   LateUpdate   every frame, after the tasks resumed
//   OnDisable    when it stops being enabled on an active object (also before destruction)
//   OnDestroy    at the end-of-frame sweep after Destroy
//   OnApplicationFocus / OnApplicationPause / OnApplicationQuit   sent to every active, enabled component
//
// A hook left at its default is taken out of the frame's lists after its first call, so empty hooks cost
// nothing. Do not touch gameObject() in a constructor: it is attached just before Awake.
//
// Every component type declares its name with QB_COMPONENT(TypeName): messages use it, not the compiler's.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/scene/Object.h"

namespace qb {

class GameObject;
class Transform;
class Scene;

#define QB_COMPONENT(Type)                                           \
public:                                                              \
    static constexpr std::string_view kTypeName = #Type;             \
    std::string_view TypeName() const override { return kTypeName; } \
                                                                     \
private:

class Component : public Object {
public:
    ~Component() override;

    virtual std::string_view TypeName() const = 0;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;

protected:
    Component();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Scene;
    friend class GameObject;
    enum Lists { kFixedList = 0, kUpdateList = 1, kLateList = 2, kListCount = 3 };

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool hookLive_ = false;         // OnEnable ran and OnDisable has not
    std::uint8_t unusedHooks_ = 0;  // bit per list: the default hook ran, so it is not called again
    std::int32_t listSlot_[kListCount] = {-1, -1, -1};
};

}  // namespace qb
