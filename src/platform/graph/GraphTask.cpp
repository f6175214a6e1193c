// What a task reaches through its owner.
#include "platform/graph/GraphTask.h"

#include "platform/graph/ActionTask.h"
#include "platform/graph/GraphOwner.h"
#include "platform/scene/GameObject.h"

namespace qb {

// Agent and GetBlackboard go through Owner(), which asserts that an owner is set; the owner is
// assigned after construction, so a task's constructor must not call them.
GameObject& GraphTask::Agent() const { return Owner().gameObject(); }

Blackboard& GraphTask::GetBlackboard() const { return Owner().GetBlackboard(); }

const char* ToString(ActionStatus status) {
    switch (status) {
        case ActionStatus::Resting: return "resting";
        case ActionStatus::Running: return "running";
        case ActionStatus::Success: return "success";
        case ActionStatus::Failure: return "failure";
    }
    // Reached by a status without a case above.
    return "?";
}

}  // namespace qb
