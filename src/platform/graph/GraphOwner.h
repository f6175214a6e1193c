// GraphOwner: runs one behaviour graph for the object it sits on (one per character). The rules it follows
// are written out in Graph.h.
//
//   GraphOwner& fsm = go.AddComponent<GraphOwner>();     // adds a Blackboard to the object if it has none
//   fsm.SetGraph(BehaviourGraph::Load(path).Value());
//   fsm.GetBlackboard().SetVariable("EnemyCtr", enemy);
//   fsm.StartBehaviour();                                // ticks once per frame from now on
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/graph/BehaviourGraph.h"
#include "platform/graph/Blackboard.h"
#include "platform/scene/Component.h"

namespace qb {

struct GraphInstance;
struct ConditionNode;

class GraphOwner final : public Component {
    QB_COMPONENT(GraphOwner)
public:
    GraphOwner();
    ~GraphOwner() override;

    // Sets the graph to run; a running graph is stopped first and the old graph's tasks are dropped.
    void SetGraph(std::shared_ptr<const BehaviourGraph> graph);
    const BehaviourGraph* Graph() const { return graph_.get(); }
    // The Blackboard on this object (added when missing); the graph's tasks read it.
    Blackboard& GetBlackboard();

    // Starts the graph at its initial state; a running graph is stopped and started again. False (logged)
    // without a graph, while the owner is disabled or inactive, when a task is no longer registered, or when
    // the blackboard holds one of the graph's variables with another type.
    bool StartBehaviour();
    // Stops the running actions (OnStop) and the ticks. Disabling or destroying the owner's object does it too.
    void StopBehaviour();
    bool IsRunning() const { return running_; }

    // The current state: its index in the graph and its name; -1 and empty while stopped.
    int CurrentState() const { return running_ ? current_ : -1; }
    std::string_view CurrentStateName() const;
    // Whether every action of the current state has ended (a state without actions has, once entered).
    bool IsStateFinished() const;

    // One tick of the graph; the owner's Update does it once per frame while running.
    void Tick();
    // Tries the transitions now, as a tick does before updating the actions; true when one was taken.
    bool CheckTransitions();
    // Leaves the current state for the named one now (re-entering it when it is current). False (logged) while
    // stopped or for an unknown state.
    bool TriggerState(std::string_view stateName);
    // Stops the current state's running actions and counts the state as finished with success or failure, so
    // its finish transitions are tried from the next tick. False while stopped.
    bool FinishCurrentState(bool success = true);

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    enum class Outcome { Running, Success, Failure };

    std::shared_ptr<GraphInstance> Instantiate();
    bool BindVariables();
    int ChooseTransition();
    bool Evaluate(ConditionNode& node, std::uint64_t serial);
    // Leaves the current state and enters `state`; gives the serial of the entry.
    std::uint64_t Enter(int state);
    void LeaveCurrent();
    bool NotWhileStopping(const char* call) const;
    Outcome StateOutcome() const;
    bool Changed(std::uint64_t serial) const { return serial != serial_ || !running_; }

    std::shared_ptr<const BehaviourGraph> graph_;
    std::shared_ptr<GraphInstance> instance_;  // the tasks, made at the first start and kept across restarts
    bool running_ = false;
    int current_ = -1;
    std::uint64_t serial_ = 0;  // changes whenever the state changes or the graph stops or starts
    std::optional<bool> forcedOutcome_;
    int stopping_ = 0;  // depth of OnStop calls under way: state changes from there are refused
};

}  // namespace qb
