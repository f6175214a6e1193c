// CheckPlayerInput: the graph condition that asks whether the player holds an input key
// (PlayerControl::IsKeyDown); false while its controller is unbound or gone.
//   parameter "playerCtr": PlayerControl
//   parameter "checkKey":  int, the INPUT_KEY bits to test (default MOVE, 2); any bit held counts
#pragma once

#include <string>

#include "gameplay/PlayerControl.h"
#include "platform/graph/ConditionTask.h"

namespace quorble {

class CheckPlayerInput final : public qb::ConditionTask {
public:
    CheckPlayerInput() {
        Parameter("playerCtr", playerCtr);
        Parameter("checkKey", checkKey);
    }

    qb::TaskParameter<PlayerControl> playerCtr;
    qb::TaskParameter<int> checkKey{static_cast<int>(INPUT_KEY::MOVE)};

    std::string Description() const override { return DescriptionFor(static_cast<INPUT_KEY>(checkKey.Value())); }
    // "Player press: <key name>", the names of the key's bits joined by ", " ("MOVE", "NONE, MOVE"), or the
    // number when no bit is a key.
    static std::string DescriptionFor(INPUT_KEY key);

protected:
    bool OnCheck() override;
};

}  // namespace quorble
