// Builds an AnimatorController in code, with the same checks as the content file.
//
//   AnimatorControllerBuilder b;
//   b.Parameter("Running", AnimatorParameterType::Bool);
//   b.State({.name = "Idle", .length = 1, .loop = true});
//   b.State({.name = "Run", .length = 0.6f, .loop = true});
//   b.Transition({.from = "Idle", .to = "Run", .conditions = {{"Running"}}});
//   auto controller = b.Build();   // Result: the first fault found, see AnimatorController.h
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/AnimatorController.h"

namespace qb {

class AnimatorControllerBuilder {
public:
    AnimatorControllerBuilder& Parameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
    AnimatorControllerBuilder& State(AnimatorStateDef state);
    // A transition out of `def.from`; transitions of a state are tried in the order added.
    AnimatorControllerBuilder& Transition(AnimatorTransitionDef def);
    // A transition from whichever state is current; tried before the current state's own.
    AnimatorControllerBuilder& AnyStateTransition(AnimatorTransitionDef def);
    // The state entered when the controller is set; default: the first state added.
    AnimatorControllerBuilder& DefaultState(std::string name);

    Result<std::shared_ptr<const AnimatorController>> Build() const;

private:
    std::vector<AnimatorParameterDef> parameters_;
    std::vector<AnimatorStateDef> states_;
    std::vector<AnimatorTransitionDef> transitions_;
    std::vector<AnimatorTransitionDef> anyState_;
    std::optional<std::string> defaultState_;
};

}  // namespace qb
