// Running a graph: the instance of its tasks, the tick, and the state changes.
#include "platform/graph/GraphOwner.h"

#include <exception>
#include <vector>

#include "platform/graph/TaskRegistry.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace qb {

// Runs a behaviour graph for one owner: StartBehaviour builds the task objects from the shared
// graph definition, ties their parameters to the blackboard and enters the initial state. After
// that each Update goes through Tick, which asks ChooseTransition for a target, enters it and
// updates the running actions. Task code may change the graph from inside these calls, so state
// changes, starts and stops raise serial_, and callers compare it with an earlier value to learn
// that their work is out of date. Functions that call into tasks hold their own shared pointer to
// the instance, because SetGraph may drop the owner's one meanwhile.
struct ConditionNode {
    ConditionDef::Kind kind = ConditionDef::Kind::Task;
    std::unique_ptr<ConditionTask> task;
    std::vector<ConditionNode> children;
};

struct TransitionRun {
    // Index into GraphInstance::states.
    int to = -1;
    std::optional<ConditionNode> condition;
    FinishRule onFinish = FinishRule::None;
};

struct StateRun {
    std::vector<std::unique_ptr<ActionTask>> actions;
    std::vector<TransitionRun> transitions;
};

// One owner's tasks for one graph.
struct GraphInstance {
    std::vector<StateRun> states;
    std::vector<TransitionRun> anyState;
    // Not owning: the pointers stay good while the vectors above grow, since moving a unique_ptr
    // leaves the task itself where it is.
    std::vector<GraphTask*> tasks;  // every task above, for binding
};

namespace {

// Runs a task step; a step that throws is logged and reported as failed.
template <typename F>
bool Guarded(const GraphTask& task, const GameObject& agent, const char* step, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Log::Error("{0} on '{1}' failed in {2}: {3}", task.TaskName(), agent.Name(), step, e.what());
    } catch (...) {
        Log::Error("{0} on '{1}' failed in {2} with an unknown error", task.TaskName(), agent.Name(), step);
    }
    return false;
}

}  // namespace

GraphOwner::GraphOwner() = default;
GraphOwner::~GraphOwner() = default;

void GraphOwner::Awake() { GetBlackboard(); }

void GraphOwner::Update() { Tick(); }

void GraphOwner::OnDisable() { StopBehaviour(); }

void GraphOwner::OnDestroy() { StopBehaviour(); }

Blackboard& GraphOwner::GetBlackboard() {
    if (Blackboard* b = gameObject().GetComponent<Blackboard>()) return *b;
    return gameObject().AddComponent<Blackboard>();
}

std::string_view GraphOwner::CurrentStateName() const {
    if (!running_ || !graph_ || current_ < 0) return {};
    return graph_->States()[current_].name;
}

// True means the call may go on. A state change from an OnStop would run in the middle of leaving
// a state, before the outer call has set the next one.
bool GraphOwner::NotWhileStopping(const char* call) const {
    if (stopping_ == 0) return true;
    Log::Warning("GraphOwner on '{0}': {1} inside an action's OnStop is ignored", gameObject().Name(), call);
    return false;
}

void GraphOwner::SetGraph(std::shared_ptr<const BehaviourGraph> graph) {
    if (!NotWhileStopping("SetGraph")) return;
    // Has to come before the reset, as the OnStop calls go to tasks of the old instance.
    StopBehaviour();
    graph_ = std::move(graph);
    instance_.reset();
}

// Builds the tasks in the shape of the graph definition. Faults set a flag instead of returning at
// once, so one start logs as many of them as it can; the faulty instance is then dropped and a
// later start builds again.
std::shared_ptr<GraphInstance> GraphOwner::Instantiate() {
    auto instance = std::make_shared<GraphInstance>();
    bool failed = false;
    auto make = [&](const TaskNodeDef& node) -> std::unique_ptr<GraphTask> {
        std::unique_ptr<GraphTask> task = TaskRegistry::Create(node.task);
        if (!task) {
            Log::Error("GraphOwner on '{0}': task '{1}' of {2} is not registered", gameObject().Name(), node.task,
                       graph_->Source());
            failed = true;
            return nullptr;
        }
        task->owner_ = this;
        for (const ParameterBindingDef& binding : node.parameters) {
            TaskParameterBase* parameter = nullptr;
            for (const GraphTask::ParameterEntry& e : task->parameters_)
                if (e.name == binding.parameter) parameter = e.parameter;
            // A bound parameter needs just a matching name here, while a constant must also have
            // the declared type: an int 3 does not fit a float parameter.
            bool fits = parameter && (!binding.variable.empty() || TypeOf(binding.constant) == parameter->Type());
            if (!fits) {
                Log::Error("GraphOwner on '{0}': task '{1}' no longer has the parameter '{2}' of {3}",
                           gameObject().Name(), node.task, binding.parameter, graph_->Source());
                failed = true;
                continue;
            }
            parameter->variable_ = binding.variable;
            if (binding.variable.empty()) parameter->constant_ = binding.constant;
        }
        instance->tasks.push_back(task.get());
        return task;
    };
    // Takes itself as an argument because a lambda cannot name itself; the recursion follows the
    // nesting of "not", "all" and "any".
    auto makeCondition = [&](auto& self, const ConditionDef& def) -> ConditionNode {
        ConditionNode node;
        node.kind = def.kind;
        if (def.kind == ConditionDef::Kind::Task) {
            std::unique_ptr<GraphTask> task = make(def.task);
            node.task.reset(dynamic_cast<ConditionTask*>(task.get()));
            // Ownership passes over only when the cast succeeds; otherwise the first pointer still
            // owns the task and destroys it.
            if (node.task)
                task.release();
            else if (task)
                failed = true;  // re-registered as an action since the graph was loaded
        }
        for (const ConditionDef& child : def.children) node.children.push_back(self(self, child));
        return node;
    };
    auto makeTransition = [&](const GraphTransitionDef& def) {
        TransitionRun run;
        run.to = def.to;
        run.onFinish = def.onFinish;
        if (def.condition) run.condition = makeCondition(makeCondition, *def.condition);
        return run;
    };
    for (const GraphStateDef& state : graph_->States()) {
        StateRun run;
        for (const TaskNodeDef& action : state.actions) {
            std::unique_ptr<GraphTask> task = make(action);
            std::unique_ptr<ActionTask> typed(dynamic_cast<ActionTask*>(task.get()));
            if (typed)
                task.release();
            else
                failed = true;
            // May push null, but the flag is set then, so an instance with a missing action is
            // never returned.
            run.actions.push_back(std::move(typed));
        }
        for (const GraphTransitionDef& t : state.transitions) run.transitions.push_back(makeTransition(t));
        instance->states.push_back(std::move(run));
    }
    for (const GraphTransitionDef& t : graph_->AnyStateTransitions()) instance->anyState.push_back(makeTransition(t));
    if (failed) {
        Log::Error("GraphOwner on '{0}': {1} cannot start", gameObject().Name(), graph_->Source());
        return nullptr;
    }
    return instance;
}

// Runs at each start, after the tasks exist. Variables missing from the blackboard are added with
// the graph's start value; existing ones keep theirs, so an "interval" already set to 5 stays 5
// when the graph says 2, also across a restart.
bool GraphOwner::BindVariables() {
    Blackboard& blackboard = GetBlackboard();
    for (const GraphVariableDef& v : graph_->Variables()) {
        std::optional<VariableType> type = blackboard.TypeOf(v.name);
        if (!type) {
            blackboard.SetValue(v.name, v.value);
        } else if (*type != v.type) {
            Log::Error("GraphOwner on '{0}': blackboard variable '{1}' is {2}, {3} needs {4}", gameObject().Name(),
                       v.name, ToString(*type), graph_->Source(), ToString(v.type));
            return false;
        }
    }
    for (GraphTask* task : instance_->tasks)
        for (const GraphTask::ParameterEntry& e : task->parameters_) {
            TaskParameterBase& p = *e.parameter;
            p.blackboard_ = p.variable_.empty() ? Ref<Blackboard>() : Ref<Blackboard>(blackboard);
            // The pointer can be kept because blackboard variables are not removed and later
            // changes write to the same storage. Declared variables were added above, so the
            // lookup finds them.
            p.slot_ = p.variable_.empty() ? nullptr : blackboard.Find(p.variable_);
        }
    return true;
}

bool GraphOwner::StartBehaviour() {
    if (!NotWhileStopping("StartBehaviour")) return false;
    if (!graph_) {
        Log::Error("GraphOwner on '{0}': no graph to start", gameObject().Name());
        return false;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("GraphOwner on '{0}': not started while disabled", gameObject().Name());
        return false;
    }
    StopBehaviour();
    if (!instance_) instance_ = Instantiate();
    // The tasks stay when binding fails, so a later start only has to bind again.
    if (!instance_ || !BindVariables()) return false;
    running_ = true;
    // With no current state, the LeaveCurrent inside Enter has nothing to stop.
    current_ = -1;
    ++serial_;
    Enter(graph_->InitialState());
    return true;
}

void GraphOwner::StopBehaviour() {
    // Makes repeated stops harmless, such as OnDisable followed by OnDestroy.
    if (!running_) return;
    // Runs while running_ and current_ still hold, so an OnStop can still ask for the current
    // state's name.
    LeaveCurrent();
    running_ = false;
    current_ = -1;
    ++serial_;
}

// Stops the running actions but leaves current_ alone; the caller decides what comes next.
void GraphOwner::LeaveCurrent() {
    if (current_ < 0 || !instance_) return;
    auto keep = instance_;
    // A counter rather than a flag, because StopBehaviour is allowed inside an OnStop and comes
    // back here: the depth goes 1, 2, 1, 0. Actions already set to Resting are skipped by the
    // inner pass.
    ++stopping_;
    for (const std::unique_ptr<ActionTask>& action : keep->states[current_].actions) {
        if (!action || action->status_ != ActionStatus::Running) continue;
        action->status_ = ActionStatus::Resting;  // before OnStop, so an EndAction there is ignored
        Guarded(*action, gameObject(), "OnStop", [&] { action->OnStop(); });
    }
    --stopping_;
}

// Returns the serial of this entry, not the latest one. If the entry gets 7 and an OnExecute
// triggers another state, serial_ becomes 8 and the caller's Changed(7) tells it to give up.
std::uint64_t GraphOwner::Enter(int state) {
    auto keep = instance_;
    LeaveCurrent();
    // An OnStop may have stopped the graph, and then no state may be entered.
    if (!running_) return serial_;
    current_ = state;
    forcedOutcome_.reset();
    std::uint64_t serial = ++serial_;
    std::vector<std::unique_ptr<ActionTask>>& actions = keep->states[state].actions;
    // Clears results from an earlier visit before any OnExecute runs, so an action not yet started
    // does not still show its old success or failure.
    for (const std::unique_ptr<ActionTask>& action : actions) action->status_ = ActionStatus::Resting;
    for (const std::unique_ptr<ActionTask>& action : actions) {
        action->status_ = ActionStatus::Running;
        if (!Guarded(*action, gameObject(), "OnExecute", [&] { action->OnExecute(); })) action->EndAction(false);
        // The state was left, finished or stopped by that action, so the ones after it must not
        // start.
        if (Changed(serial)) break;
    }
    return serial;
}

// A running action outweighs a failed one: Failure with Running gives Running, Failure with
// Success gives Failure, and no actions at all gives Success. A result forced by
// FinishCurrentState goes before the actions' own.
GraphOwner::Outcome GraphOwner::StateOutcome() const {
    if (forcedOutcome_) return *forcedOutcome_ ? Outcome::Success : Outcome::Failure;
    bool failed = false;
    for (const std::unique_ptr<ActionTask>& action : instance_->states[current_].actions) {
        if (action->status_ == ActionStatus::Running) return Outcome::Running;
        failed = failed || action->status_ == ActionStatus::Failure;
    }
    return failed ? Outcome::Failure : Outcome::Success;
}

bool GraphOwner::IsStateFinished() const { return running_ && current_ >= 0 && StateOutcome() != Outcome::Running; }

// The result counts only while the serial is unchanged. A check that alters the graph can still
// yield true, for instance through "not", so ChooseTransition tests Changed before it uses the
// answer.
bool GraphOwner::Evaluate(ConditionNode& node, std::uint64_t serial) {
    switch (node.kind) {
        case ConditionDef::Kind::Task: {
            bool result = false;
            // A throwing check is false at this level, so a "not" around it holds.
            if (!Guarded(*node.task, gameObject(), "OnCheck", [&] { result = node.task->OnCheck(); })) return false;
            return result;
        }
        case ConditionDef::Kind::Not: return !Evaluate(node.children.front(), serial);
        case ConditionDef::Kind::All:
            for (ConditionNode& child : node.children)
                if (!Evaluate(child, serial) || Changed(serial)) return false;
            return true;
        case ConditionDef::Kind::Any:
            for (ConditionNode& child : node.children) {
                if (Evaluate(child, serial)) return true;
                if (Changed(serial)) return false;
            }
            return false;
    }
    return false;
}

// Gives the target state, or -1 both when no transition holds and when a condition changed the
// graph; callers tell the two apart with Changed.
int GraphOwner::ChooseTransition() {
    auto keep = instance_;
    std::uint64_t serial = serial_;
    for (TransitionRun& t : keep->anyState) {
        if (t.to == current_) continue;  // into the current state: skipped, its condition not asked
        // Dereferenced without a test because loading refuses an any-state transition that has no
        // condition.
        bool holds = Evaluate(*t.condition, serial);
        if (Changed(serial)) return -1;
        if (holds) return t.to;
    }
    std::optional<Outcome> outcome;  // worked out only when a finish transition asks
    for (TransitionRun& t : keep->states[current_].transitions) {
        if (t.onFinish != FinishRule::None) {
            // With outcome Failure, a "success" transition is passed over while "failure" and
            // "finished" ones go on to their condition.
            if (!outcome) outcome = StateOutcome();
            if (*outcome == Outcome::Running) continue;
            if (t.onFinish == FinishRule::Success && *outcome != Outcome::Success) continue;
            if (t.onFinish == FinishRule::Failure && *outcome != Outcome::Failure) continue;
        }
        if (!t.condition) return t.to;
        bool holds = Evaluate(*t.condition, serial);
        if (Changed(serial)) return -1;
        if (holds) return t.to;
    }
    return -1;
}

void GraphOwner::Tick() {
    if (!running_) return;
    auto keep = instance_;  // a task may replace the graph mid-tick; its tasks live until the tick ends
    std::uint64_t serial = serial_;
    int target = ChooseTransition();
    if (Changed(serial)) return;
    if (target >= 0) {
        // Takes over the entry's serial, since entering raises the counter and the old value would
        // make the tick's own transition look like an interruption.
        serial = Enter(target);
        if (Changed(serial)) return;
    }
    for (const std::unique_ptr<ActionTask>& action : keep->states[current_].actions) {
        if (action->status_ != ActionStatus::Running) continue;
        if (!Guarded(*action, gameObject(), "OnUpdate", [&] { action->OnUpdate(); })) action->EndAction(false);
        if (Changed(serial)) return;
    }
}

// Also true when a condition changed the graph itself. The new state's actions get OnExecute here
// but no OnUpdate.
bool GraphOwner::CheckTransitions() {
    if (!running_) return false;
    std::uint64_t serial = serial_;
    int target = ChooseTransition();
    if (Changed(serial)) return true;
    if (target < 0) return false;
    Enter(target);
    return true;
}

bool GraphOwner::TriggerState(std::string_view stateName) {
    if (!NotWhileStopping("TriggerState")) return false;
    if (!running_) {
        Log::Warning("GraphOwner on '{0}': cannot enter '{1}' while stopped", gameObject().Name(), stateName);
        return false;
    }
    int state = graph_->FindState(stateName);
    if (state < 0) {
        Log::Warning("GraphOwner on '{0}': {1} has no state '{2}'", gameObject().Name(), graph_->Source(), stateName);
        return false;
    }
    // Naming the current state restarts it: its running actions get OnStop, then all its actions
    // begin again.
    Enter(state);
    return true;
}

bool GraphOwner::FinishCurrentState(bool success) {
    if (!NotWhileStopping("FinishCurrentState") || !running_) return false;
    LeaveCurrent();
    // Set after the actions are stopped, since stopping leaves them Resting, which alone would
    // count as success. It lasts until the next Enter clears it.
    forcedOutcome_ = success;
    ++serial_;  // stops a tick or a state entry that is walking the actions
    return true;
}

}  // namespace qb
