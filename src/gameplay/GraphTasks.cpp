// GraphTasks: registration of the game's graph tasks.
#include "gameplay/GraphTasks.h"

#include "core/GraphTaskDefine.h"
#include "gameplay/ChaseTask.h"
#include "gameplay/CheckAttack.h"
#include "gameplay/CheckChasePlayer.h"
#include "gameplay/CheckContinueChase.h"
#include "gameplay/CheckDeath.h"
#include "gameplay/CheckDodge.h"
#include "gameplay/CheckDodgeComplete.h"
#include "gameplay/CheckMove.h"
#include "gameplay/CheckPlayerInput.h"
#include "gameplay/CheckThrowUp.h"
#include "gameplay/DodgeTask.h"
#include "gameplay/MoveTask.h"
#include "gameplay/NpcMoveTask.h"
#include "gameplay/RollTask.h"
#include "gameplay/ShootTask.h"
#include "gameplay/StayTask.h"
#include "platform/graph/TaskRegistry.h"

namespace quorble {

namespace {
// Binds the condition and action task classes to the strings that graph files use for them.
// RegisterAll hands each class with its string to the TaskRegistry, while Names exposes this table
// to callers that want the list without the types. The table and the registrations are written out
// separately and neither is derived from the other, so adding, renaming or removing a task means
// changing both.
constexpr std::string_view kNames[] = {"CheckAttack",  "CheckChasePlayer",   "CheckContinueChase", "CheckDeath",
                                       "CheckDodge",   "CheckDodgeComplete", "CheckMove",          "CheckPlayerInput",
                                       "CheckThrowUp", "ChaseTask",          "DodgeTask",          "MoveTask",
                                       "NpcMoveTask",  "RollTask",           "ShootTask",          "StayTask"};
}  // namespace

std::string_view GraphTasks::Category() { return GraphTaskDefine::GraphTaskCategory; }

// The span points into kNames, which has static storage, so it stays valid for the whole run.
std::span<const std::string_view> GraphTasks::Names() { return kNames; }

void GraphTasks::RegisterAll() {
    using qb::TaskRegistry;
    // The string, not the class name, is what gets registered: a class can be renamed freely as
    // long as its string here stays the same.
    TaskRegistry::Register<CheckAttack>("CheckAttack");
    TaskRegistry::Register<CheckChasePlayer>("CheckChasePlayer");
    TaskRegistry::Register<CheckContinueChase>("CheckContinueChase");
    TaskRegistry::Register<CheckDeath>("CheckDeath");
    TaskRegistry::Register<CheckDodge>("CheckDodge");
    TaskRegistry::Register<CheckDodgeComplete>("CheckDodgeComplete");
    TaskRegistry::Register<CheckMove>("CheckMove");
    TaskRegistry::Register<CheckPlayerInput>("CheckPlayerInput");
    TaskRegistry::Register<CheckThrowUp>("CheckThrowUp");
    TaskRegistry::Register<ChaseTask>("ChaseTask");
    TaskRegistry::Register<DodgeTask>("DodgeTask");
    TaskRegistry::Register<MoveTask>("MoveTask");
    TaskRegistry::Register<NpcMoveTask>("NpcMoveTask");
    TaskRegistry::Register<RollTask>("RollTask");
    TaskRegistry::Register<ShootTask>("ShootTask");
    TaskRegistry::Register<StayTask>("StayTask");
}

}  // namespace quorble
