// RollTask: the graph action in which a character rolls: CreateBall() every frame (a ball starts only when the character may start one).
//   parameter "characterCtr": BaseCharacter
#pragma once

#include <string>

#include "gameplay/BaseCharacter.h"
#include "platform/graph/ActionTask.h"

namespace quorble {

class RollTask final : public qb::ActionTask {
public:
    RollTask() { Parameter("characterCtr", characterCtr); }

    qb::TaskParameter<BaseCharacter> characterCtr;

    std::string Description() const override { return "Character roll handle"; }

protected:
    void OnUpdate() override;
};

}  // namespace quorble
