// A named node of the scene: owns its Transform and its components.
//
//   GameObject& go = GameObject::Create("Ball");       // a new scene root in the current scene
//   Ball& ball = go.AddComponent<Ball>();              // Awake (and OnEnable when active) run inside
//   go.SetActive(false);                               // OnDisable down the hierarchy
//   Destroy(go);                                       // swept at the end of the frame, children with it
//
// Lifetime: the scene owns the object; hold Ref<GameObject> across frames.
#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace qb {

// A final component type that names itself (QB_COMPONENT): only a component of that name can be one, so
// lookups compare names before they cast (hot in ground and threat queries).
template <typename T>
concept SelfNamedFinalComponent = std::is_final_v<T> && requires {
    T::kTypeName;
} && std::is_same_v<decltype(&T::TypeName), std::string_view (T::*)() const>;

class Scene;

class GameObject final : public Object {
public:
    // A new root object in the current scene.
    static GameObject& Create(std::string_view name = "GameObject");

    ~GameObject() override;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    // Adds a component; its Awake runs inside this call, then OnEnable when the object is active.
    template <typename T, typename... Args>
    requires std::is_base_of_v<Component, T> T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    // The first component of type T (or derived from it), or null. Components being destroyed still count.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if constexpr (SelfNamedFinalComponent<T>)
                if (c->TypeName() != T::kTypeName) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if constexpr (SelfNamedFinalComponent<T>)
                if (c->TypeName() != T::kTypeName) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    // Depth-first over this object and its descendants; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.Children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object or the nearest ancestor carrying a T.
    template <typename T>
    T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->Parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Runs OnEnable / OnDisable on every component whose active state changes, down the hierarchy.
    void SetActive(bool active);

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string_view tag) { tag_ = tag; }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);  // 0..31; others are refused (logged)

private:
    friend class Scene;
    friend class Transform;
    GameObject(Scene& scene, std::string_view name);
    void Attach(std::unique_ptr<Component> component);
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : transform_.Children()) child->gameObject().CollectInChildren<T>(out, includeInactive);
    }

    Scene* scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
};

template <typename T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}

// Marks an object (with its children) or a component for destruction at the end of the frame.
void Destroy(GameObject& object);
void Destroy(Component& component);
inline void Destroy(GameObject* object) {
    if (object) Destroy(*object);
}

}  // namespace qb
