// CheckDeath: the graph condition that asks whether a character is Dead; false while its parameter is unbound or gone.
//   parameter "characterCtr": BaseCharacter (bind it to the blackboard variable holding the character)
#pragma once

#include <string>
#include <string_view>

#include "gameplay/BaseCharacter.h"
#include "platform/graph/ConditionTask.h"

namespace quorble {

class CheckDeath final : public qb::ConditionTask {
public:
    CheckDeath() { Parameter("characterCtr", characterCtr); }

    qb::TaskParameter<BaseCharacter> characterCtr;

    std::string Description() const override { return DescriptionFor(Agent().Name()); }
    // "Check <agent> is dead".
    static std::string DescriptionFor(std::string_view agentName);

protected:
    bool OnCheck() override;
};

}  // namespace quorble
