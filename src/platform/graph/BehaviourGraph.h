// A behaviour graph as loaded from its content file: blackboard variables, states with their actions, ordered
// transitions with their conditions. Checked in full at load, then shared read-only by every owner running it.
// The file format and the evaluation rules are in Graph.h.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/graph/Blackboard.h"

namespace qb {

// A variable the graph's tasks need, with the value it starts with on a blackboard that lacks it.
struct GraphVariableDef {
    std::string name;
    VariableType type = VariableType::Bool;
    VariableValue value;
};

// One parameter of a task: bound to a blackboard variable, or a constant.
struct ParameterBindingDef {
    std::string parameter;
    std::string variable;  // empty: `constant` is used
    VariableValue constant;
};

struct TaskNodeDef {
    std::string task;
    std::vector<ParameterBindingDef> parameters;
};

// A condition: a condition task, or a negation, AND or OR of conditions.
struct ConditionDef {
    enum class Kind { Task, Not, All, Any };
    Kind kind = Kind::Task;
    TaskNodeDef task;                    // Kind::Task
    std::vector<ConditionDef> children;  // Not: one; All / Any: one or more, evaluated in order
};

// Which end of a state's actions a transition waits for.
enum class FinishRule { None, Finished, Success, Failure };

struct GraphTransitionDef {
    int to = -1;                            // index into States()
    std::optional<ConditionDef> condition;  // none: taken as soon as its finish rule holds
    FinishRule onFinish = FinishRule::None;
};

struct GraphStateDef {
    std::string name;
    std::vector<TaskNodeDef> actions;
    std::vector<GraphTransitionDef> transitions;  // in declared order
};

class BehaviourGraph {
public:
    // Reads and checks a graph from JSON text against the task registry; `source` names it in errors.
    static Result<std::shared_ptr<const BehaviourGraph>> Parse(std::string_view json,
                                                               std::string_view source = "graph");
    // Reads and checks a graph file; a missing, unreadable or malformed file is an error.
    static Result<std::shared_ptr<const BehaviourGraph>> Load(const std::filesystem::path& path);

    const std::string& Source() const { return source_; }
    const std::vector<GraphVariableDef>& Variables() const { return variables_; }
    const std::vector<GraphStateDef>& States() const { return states_; }
    const std::vector<GraphTransitionDef>& AnyStateTransitions() const { return anyState_; }
    int InitialState() const { return initialState_; }
    // Index of the state with that name, or -1.
    int FindState(std::string_view name) const;

private:
    friend struct GraphReader;
    std::string source_;
    std::vector<GraphVariableDef> variables_;
    std::vector<GraphStateDef> states_;
    std::vector<GraphTransitionDef> anyState_;
    int initialState_ = 0;
};

}  // namespace qb
