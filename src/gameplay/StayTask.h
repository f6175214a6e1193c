// StayTask: the graph action in which a character stands still: movement off and the animator's "Running"
// off when it starts, then the action ends with success.
//   parameter "characterCtr": BaseCharacter
//   parameter "animator":     qb::Animator (may be unset)
#pragma once

#include <string>

#include "gameplay/BaseCharacter.h"
#include "platform/anim/Animator.h"
#include "platform/graph/ActionTask.h"

namespace quorble {

class StayTask final : public qb::ActionTask {
public:
    StayTask() {
        Parameter("characterCtr", characterCtr);
        Parameter("animator", animator);
    }

    qb::TaskParameter<BaseCharacter> characterCtr;
    qb::TaskParameter<qb::Animator> animator;

    std::string Description() const override { return "Character stays"; }

protected:
    void OnExecute() override;
};

}  // namespace quorble
