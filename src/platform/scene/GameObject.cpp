// GameObject: components, activity and destruction requests.
#include "platform/scene/GameObject.h"

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

namespace qb {

// Passes creation, attachment, activity changes and destruction to the scene, which owns the
// objects and runs their hooks.
GameObject& GameObject::Create(std::string_view name) { return Scene::Current().CreateObject(name); }

GameObject::GameObject(Scene& scene, std::string_view name) : Object(name), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() {
    // Components go first, while the object they point at still exists.
    while (!components_.empty()) components_.pop_back();
}

void GameObject::Attach(std::unique_ptr<Component> component) { scene_->Attach(*this, std::move(component)); }

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* parent = transform_.Parent();
    // A root counts as having an active parent. Under an inactive parent, SetActive(true) changes
    // activeSelf_ but runs no hooks yet.
    scene_->RefreshActive(*this, parent ? parent->gameObject().ActiveInHierarchy() : true);
}

void GameObject::SetLayer(int layer) {
    // A refused layer, such as -1 or 32, leaves the old one in place.
    if (layer < 0 || layer > 31) {
        Log::Error("GameObject.SetLayer: layer {0} of '{1}' is outside 0..31", layer, Name());
        return;
    }
    layer_ = layer;
}

// This only marks and queues, so the reference stays usable until the sweep.
void Destroy(GameObject& object) { object.scene().RequestDestroy(object); }
void Destroy(Component& component) { component.gameObject().scene().RequestDestroy(component); }

}  // namespace qb
