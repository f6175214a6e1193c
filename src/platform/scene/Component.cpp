// Component: enable state and the default hooks that take themselves out of the frame's lists.
#include "platform/scene/Component.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace qb {

Component::Component() : Object("") {}

Component::~Component() {
    // A component destroyed before it was attached has no owner and so no scene to leave.
    if (owner_) owner_->scene().RemoveFromLists(*this);
}

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake only the flag is stored. Later, enabling on an inactive object passes false
    // here, so the component stays out until its object is active.
    if (owner_ && awoken_)
        owner_->scene().SetComponentLive(*this, enabled && owner_->ActiveInHierarchy() && !IsDestroyRequested());
}

bool Component::IsActiveAndEnabled() const {
    return owner_ && enabled_ && owner_->ActiveInHierarchy() && !IsDestroyRequested() && !owner_->IsDestroyRequested();
}

// An override that calls this base version sets the bit too, marking its own hook as unused.
void Component::FixedUpdate() { unusedHooks_ |= 1u << kFixedList; }
void Component::Update() { unusedHooks_ |= 1u << kUpdateList; }
void Component::LateUpdate() { unusedHooks_ |= 1u << kLateList; }

}  // namespace qb
