// GraphTasks: the sixteen condition and action tasks the characters' behaviour graphs are built from,
// registered with the graph framework under the names graph files use, listed under one category.
//
//   GraphTasks::RegisterAll();     idempotent; before any graph is loaded (CharacterGraphs does it)
//
// Conditions: CheckAttack, CheckChasePlayer, CheckContinueChase, CheckDeath, CheckDodge, CheckDodgeComplete,
// CheckMove, CheckPlayerInput, CheckThrowUp. Actions: ChaseTask, DodgeTask, MoveTask, NpcMoveTask, RollTask,
// ShootTask, StayTask. Each reads its character from a blackboard-bound parameter and forwards to it (Enemy.h,
// PlayerControl.h, BaseCharacter.h). Main thread only.
#pragma once

#include <span>
#include <string_view>

namespace quorble {

class GraphTasks {
public:
    // The category the tasks are listed under (GraphTaskDefine::GraphTaskCategory).
    static std::string_view Category();
    static void RegisterAll();
    // The registered names, conditions first.
    static std::span<const std::string_view> Names();
};

}  // namespace quorble
