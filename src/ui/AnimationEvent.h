// AnimationEvent: the receiver that templates' animation clips call by name to hide an object or play a sound.
//
//   "events": [{"time": 0.4, "function": "DisableObject"}, {"time": 0.1, "function": "PlaySound"}]   in a clip
//   DisableObject()    deactivates the component's object
//   PlaySound()        plays `sound` when one is set; nothing otherwise
// Hook it to an animator with Bind(animator): the animator's events whose function is one of the two names run
// the matching operation (other names are left to other receivers). Main thread only.
#pragma once

#include <optional>
#include <string_view>

#include "core/SoundManager.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Component.h"

namespace quorble {

class AnimationEvent final : public qb::Component {
    QB_COMPONENT(AnimationEvent)
public:
    static constexpr std::string_view DisableObjectFunction = "DisableObject";
    static constexpr std::string_view PlaySoundFunction = "PlaySound";

    // The sound played by PlaySound; optional, template data.
    std::optional<SoundSO> sound;

    void DisableObject();
    void PlaySound();

    // Routes the animator's events named DisableObject / PlaySound to this receiver for as long as both live.
    void Bind(qb::Animator& animator);
};

}  // namespace quorble
