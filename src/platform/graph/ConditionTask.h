// A condition task: a question a transition asks; the game derives its checks from it.
//
// OnCheck runs each time the transition holding it is evaluated, and only then (see Graph.h for the order),
// so a check may draw random numbers or change the character's state. A check that throws is logged and
// counts as false.
#pragma once

#include "platform/graph/GraphTask.h"

namespace qb {

class ConditionTask : public GraphTask {
protected:
    virtual bool OnCheck() = 0;

private:
    friend class GraphOwner;
};

}  // namespace qb
