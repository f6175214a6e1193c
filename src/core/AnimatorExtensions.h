// AnimatorExtensions: playing an animator state and awaiting its end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/tasks/Task.h"

namespace quorble {

class AnimatorExtensions {
public:
    // Plays the state and finishes once it has become current and its clip length (seconds of game time,
    // whatever `normalizedTime` it started from) has passed. Finishes at once when another state takes over
    // before it becomes current, when the animator lacks the state, or when the animator is gone or disabled
    // (at the start or while waiting).
    static qb::Task<void> PlayAsync(qb::Ref<qb::Animator> animator, std::int32_t stateNameHash, int layer = 0,
                                    float normalizedTime = 0) {
        return Run(animator, stateNameHash, {}, layer, normalizedTime);
    }
    // The same by state name (hashed with qb::Animator::StringToHash; the name is what a warning shows).
    static qb::Task<void> PlayAsync(qb::Ref<qb::Animator> animator, std::string_view stateName, int layer = 0,
                                    float normalizedTime = 0) {
        return Run(animator, qb::Animator::StringToHash(stateName), std::string(stateName), layer, normalizedTime);
    }

private:
    static qb::Task<void> Run(qb::Ref<qb::Animator> animator, std::int32_t stateNameHash, std::string stateName,
                              int layer, float normalizedTime);
};

}  // namespace quorble
