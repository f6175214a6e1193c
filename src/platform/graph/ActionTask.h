// An action task: something a state does while it is current; the game derives its actions from it.
//
// Steps (see Graph.h for when each runs):
//   OnExecute   when the state is entered (actions of a state start in declared order)
//   OnUpdate    once per tick while the action runs, from the tick it started in
//   OnStop      when the graph leaves the state, restarts or stops while the action still runs
// An action runs until it calls EndAction or the graph leaves it. EndAction inside OnExecute ends it before its
// first update; OnStop is not called for an action that ended itself. A step that throws is logged and ends the
// action with failure.
#pragma once

#include "platform/graph/GraphTask.h"

namespace qb {

enum class ActionStatus { Resting, Running, Success, Failure };
const char* ToString(ActionStatus status);

class ActionTask : public GraphTask {
public:
    ActionStatus Status() const { return status_; }
    bool IsRunning() const { return status_ == ActionStatus::Running; }
    // Ends the action with success or failure. Ignored when it is not running.
    void EndAction(bool success = true) {
        if (status_ == ActionStatus::Running) status_ = success ? ActionStatus::Success : ActionStatus::Failure;
    }

protected:
    virtual void OnExecute() {}
    virtual void OnUpdate() {}
    virtual void OnStop() {}

private:
    friend class GraphOwner;
    ActionStatus status_ = ActionStatus::Resting;
};

}  // namespace qb
