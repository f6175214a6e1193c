// AnimationEvent: the two operations templates' clips call, and their binding to an animator.
#include "ui/AnimationEvent.h"

#include "platform/scene/GameObject.h"

namespace quorble {

void AnimationEvent::DisableObject() { gameObject().SetActive(false); }

void AnimationEvent::PlaySound() {
    if (sound && !sound->soundKey.empty()) sound->PlaySound();
}

void AnimationEvent::Bind(qb::Animator& animator) {
    qb::Ref<AnimationEvent> self = this;
    animator.AddEventHandler(DisableObjectFunction, [self] {
        if (AnimationEvent* receiver = self.Get()) receiver->DisableObject();
    });
    animator.AddEventHandler(PlaySoundFunction, [self] {
        if (AnimationEvent* receiver = self.Get()) receiver->PlaySound();
    });
}

}  // namespace quorble
