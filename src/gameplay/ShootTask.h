// ShootTask: the graph action in which a character throws: ThrowBall() when it starts (a pending ball start is cancelled, nothing is thrown
// without a ball), then the action ends with success.
//   parameter "characterCtr": BaseCharacter
#pragma once

#include <string>

#include "gameplay/BaseCharacter.h"
#include "platform/graph/ActionTask.h"

namespace quorble {

class ShootTask final : public qb::ActionTask {
public:
    ShootTask() { Parameter("characterCtr", characterCtr); }

    qb::TaskParameter<BaseCharacter> characterCtr;

    std::string Description() const override { return "Character throw ball"; }

protected:
    void OnExecute() override;
};

}  // namespace quorble
