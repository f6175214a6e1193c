// The graph file reader: every check a graph must pass before an owner may run it.
#include "platform/graph/BehaviourGraph.h"

#include "platform/json/StrictReader.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/base/Format.h"
#include "platform/graph/TaskRegistry.h"
#include "platform/storage/Files.h"

namespace qb {
namespace {

// Turns the text of a graph file into a BehaviourGraph that can be run, or into an error naming
// the source and the place of the fault. Parse lets the JSON library read the text, then
// GraphReader walks the tree and fills the graph's private fields. Order matters there: blackboard
// variables first, then state names, then actions and transitions, since bindings and transition
// targets are looked up among what has already been read. The first fault is thrown through Fail
// and caught in Parse, which then drops the half-filled graph.
constexpr int kMaxConditionDepth = 32;

using json::Array;
using json::ExpectObject;
using json::Fail;

// Graph files name things: a required text may not be empty.
std::string String(const Json& o, const char* key, std::string_view where, bool required) {
    return json::String(o, key, where, required, /*refuseEmpty=*/true);
}

// Compares against ToString, so the file and the error messages use the same words. A new
// VariableType must be added to this list as well, or files cannot name it.
VariableType ParseType(const std::string& text, std::string_view where) {
    for (auto t : {VariableType::Bool, VariableType::Int, VariableType::Float, VariableType::Vector3,
                   VariableType::Text, VariableType::Object})
        if (text == ToString(t)) return t;
    Fail(where, Format("type '{0}' is not bool, int, float, vector3, text or object", text));
}

// A JSON number as a float, or nothing when it is not a number or does not fit one.
std::optional<float> AsFloat(const Json& j) {
    if (!j.is_number()) return std::nullopt;
    double d = j.get<double>();
    // Tests the double before narrowing, since converting a value outside float's range is
    // undefined behaviour. 1e39 is refused, as float ends near 3.4e38, while 0.1 passes and is
    // rounded to a nearby float.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

const char* JsonKind(const Json& j) {
    if (j.is_boolean()) return "true/false";
    if (j.is_number_integer()) return "a whole number";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "text";
    if (j.is_array()) return "a list";
    if (j.is_null()) return "null";
    return "an object";
}

// A constant of `type` from JSON, or nothing when it does not fit.
std::optional<VariableValue> Constant(const Json& j, VariableType type) {
    switch (type) {
        case VariableType::Bool:
            if (j.is_boolean()) return VariableValue(j.get<bool>());
            break;
        case VariableType::Int:
            if (j.is_number_integer()) {
                auto v = j.get<std::int64_t>();
                // A number above the signed 64-bit range wraps when read into v:
                // 18446744073709551615 becomes -1 and would pass the range check below. Unsigned
                // values are therefore compared as unsigned first. A number written 3.0 never gets
                // here, because the JSON library stores it as floating point.
                if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
                    break;
                if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                    return VariableValue(static_cast<int>(v));
            }
            break;
        case VariableType::Float:
            // Whole numbers are accepted as well, so 3 serves as 3.0; the reverse does not hold
            // for Int.
            if (std::optional<float> f = AsFloat(j)) return VariableValue(*f);
            break;
        case VariableType::Vector3:
            if (j.is_array() && j.size() == 3) {
                Vector3 v;
                for (int i = 0; i < 3; ++i) {
                    std::optional<float> f = AsFloat(j[i]);
                    if (!f) return std::nullopt;
                    v[i] = *f;
                }
                return VariableValue(v);
            }
            break;
        case VariableType::Text:
            if (j.is_string()) return VariableValue(j.get<std::string>());
            break;
        // No JSON value stands for an object, so even null is refused: a declared object variable
        // must leave 'value' out and starts as a null reference.
        case VariableType::Object: break;
    }
    return std::nullopt;
}

}  // namespace

// Reads one file into a graph; a friend of BehaviourGraph.
struct GraphReader {
    BehaviourGraph& graph;

    // Linear search over the variables read so far. The pointer aims into graph.variables_, so it
    // must not be kept past the next push_back, which may move the elements.
    const GraphVariableDef* Variable(std::string_view name) const {
        for (const GraphVariableDef& v : graph.variables_)
            if (v.name == name) return &v;
        return nullptr;
    }

    TaskNodeDef ReadTask(const Json& j, TaskKind kind, std::string_view where) {
        TaskNodeDef node;
        node.task = String(j, "task", where, true);
        std::unique_ptr<GraphTask> probe = TaskRegistry::Create(node.task);
        if (!probe) Fail(where, Format("unknown task '{0}'", node.task));
        std::optional<TaskKind> actual = TaskRegistry::KindOf(node.task);
        if (actual != kind)
            Fail(where, Format("'{0}' is {1} task, not {2}", node.task,
                               kind == TaskKind::Condition ? "an action" : "a condition",
                               kind == TaskKind::Condition ? "a condition" : "an action"));
        const Json empty = Json::object();
        auto given = j.find("parameters");
        const Json& parameters = given == j.end() ? empty : *given;
        if (!parameters.is_object()) Fail(where, "field 'parameters' must be an object");
        for (auto it = parameters.begin(); it != parameters.end(); ++it) {
            const GraphTask::ParameterEntry* entry = nullptr;
            for (const GraphTask::ParameterEntry& e : probe->Parameters())
                if (e.name == it.key()) entry = &e;
            if (!entry) Fail(where, Format("{0} has no parameter '{1}'", node.task, it.key()));
            VariableType type = entry->parameter->Type();
            std::string label = Format("parameter '{0}' of {1}", it.key(), node.task);
            ParameterBindingDef binding{it.key(), {}, DefaultValue(type)};
            const Json& value = it.value();
            if (value.is_object()) {
                ExpectObject(value, Format("{0}: {1}", where, label), {"variable"});
                binding.variable = String(value, "variable", Format("{0}: {1}", where, label), true);
                const GraphVariableDef* variable = Variable(binding.variable);
                if (!variable)
                    Fail(where, Format("{0}: blackboard variable '{1}' is not declared", label, binding.variable));
                if (variable->type != type)
                    Fail(where, Format("{0} is {1}, blackboard variable '{2}' is {3}", label, ToString(type),
                                       binding.variable, ToString(variable->type)));
            } else if (type == VariableType::Object) {
                Fail(where, Format("{0} is an object: bind it to a blackboard variable", label));
            } else {
                std::optional<VariableValue> constant = Constant(value, type);
                if (!constant)
                    Fail(where, Format("{0} is {1}, the value given is {2}", label, ToString(type), JsonKind(value)));
                binding.constant = std::move(*constant);
            }
            node.parameters.push_back(std::move(binding));
        }
        for (const GraphTask::ParameterEntry& e : probe->Parameters()) {
            if (e.parameter->Type() != VariableType::Object) continue;
            bool bound = false;
            for (const ParameterBindingDef& b : node.parameters) bound = bound || b.parameter == e.name;
            if (!bound) Fail(where, Format("parameter '{0}' of {1} is an object and is not bound", e.name, node.task));
        }
        return node;
    }

    ConditionDef ReadCondition(const Json& j, std::string_view where, int depth) {
        if (depth > kMaxConditionDepth) Fail(where, "conditions nest too deeply");
        if (!j.is_object()) Fail(where, "a condition must be an object");
        ConditionDef c;
        if (j.contains("task")) {
            ExpectObject(j, where, {"task", "parameters"});
            c.kind = ConditionDef::Kind::Task;
            c.task = ReadTask(j, TaskKind::Condition, where);
        } else if (j.contains("not")) {
            ExpectObject(j, where, {"not"});
            c.kind = ConditionDef::Kind::Not;
            c.children.push_back(ReadCondition(j["not"], Format("{0}: not", where), depth + 1));
        } else if (j.contains("all") || j.contains("any")) {
            bool all = j.contains("all");
            const char* key = all ? "all" : "any";
            ExpectObject(j, where, {key});
            c.kind = all ? ConditionDef::Kind::All : ConditionDef::Kind::Any;
            const Json& list = j[key];
            if (!list.is_array() || list.empty())
                Fail(where, Format("'{0}' needs a list of one or more conditions", key));
            for (std::size_t i = 0; i < list.size(); ++i)
                c.children.push_back(ReadCondition(list[i], Format("{0}: {1} {2}", where, key, i + 1), depth + 1));
        } else {
            Fail(where, "a condition needs 'task', 'not', 'all' or 'any'");
        }
        return c;
    }

    GraphTransitionDef ReadTransition(const Json& j, std::string_view where, bool anyState) {
        ExpectObject(j, where, {"to", "condition", "onFinish"});
        GraphTransitionDef t;
        std::string to = String(j, "to", where, true);
        t.to = graph.FindState(to);
        if (t.to < 0) Fail(where, Format("unknown state '{0}'", to));
        if (j.contains("condition")) t.condition = ReadCondition(j["condition"], Format("{0}: condition", where), 1);
        std::string finish = String(j, "onFinish", where, false);
        if (j.contains("onFinish")) {
            if (anyState) Fail(where, "an any-state transition cannot wait for a state to finish");
            if (finish == "finished")
                t.onFinish = FinishRule::Finished;
            else if (finish == "success")
                t.onFinish = FinishRule::Success;
            else if (finish == "failure")
                t.onFinish = FinishRule::Failure;
            else
                Fail(where, Format("onFinish '{0}' is not finished, success or failure", finish));
        } else if (!t.condition) {
            if (anyState) Fail(where, "an any-state transition needs a condition");
            t.onFinish = FinishRule::Finished;
        }
        return t;
    }

    void Read(const Json& root) {
        ExpectObject(root, "", {"blackboard", "initialState", "anyState", "states"});
        if (const Json* list = Array(root, "blackboard", "")) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                std::string where = Format("blackboard variable {0}", i + 1);
                const Json& v = (*list)[i];
                ExpectObject(v, where, {"name", "type", "value"});
                GraphVariableDef def;
                def.name = String(v, "name", where, true);
                where = Format("blackboard variable '{0}'", def.name);
                if (Variable(def.name)) Fail(where, "declared twice");
                def.type = ParseType(String(v, "type", where, true), where);
                // Set before the optional value is read, so a variable declared without one still
                // holds the alternative its type demands.
                def.value = DefaultValue(def.type);
                if (v.contains("value")) {
                    std::optional<VariableValue> value = Constant(v["value"], def.type);
                    if (!value)
                        Fail(where, Format("is {0}, the value given is {1}", ToString(def.type), JsonKind(v["value"])));
                    def.value = std::move(*value);
                }
                graph.variables_.push_back(std::move(def));
            }
        }

        const Json* states = Array(root, "states", "");
        if (!states || states->empty()) Fail("", "the graph has no states");
        // Names first: transitions may lead to states declared later.
        for (std::size_t i = 0; i < states->size(); ++i) {
            std::string where = Format("state {0}", i + 1);
            const Json& s = (*states)[i];
            if (!s.is_object()) Fail(where, "must be an object");
            GraphStateDef def;
            def.name = String(s, "name", where, true);
            if (graph.FindState(def.name) >= 0) Fail(Format("state '{0}'", def.name), "declared twice");
            graph.states_.push_back(std::move(def));
        }
        for (std::size_t i = 0; i < states->size(); ++i) {
            const Json& s = (*states)[i];
            // Index i pairs the two lists because the first pass added exactly one state per entry
            // or threw. The reference stays valid since states_ no longer grows in this pass.
            GraphStateDef& def = graph.states_[i];
            std::string where = Format("state '{0}'", def.name);
            ExpectObject(s, where, {"name", "actions", "transitions"});
            if (const Json* actions = Array(s, "actions", where))
                for (std::size_t n = 0; n < actions->size(); ++n) {
                    std::string at = Format("{0}: action {1}", where, n + 1);
                    ExpectObject((*actions)[n], at, {"task", "parameters"});
                    def.actions.push_back(ReadTask((*actions)[n], TaskKind::Action, at));
                }
            if (const Json* transitions = Array(s, "transitions", where))
                for (std::size_t n = 0; n < transitions->size(); ++n)
                    def.transitions.push_back(
                        ReadTransition((*transitions)[n], Format("{0}: transition {1}", where, n + 1), false));
        }
        if (const Json* any = Array(root, "anyState", ""))
            for (std::size_t n = 0; n < any->size(); ++n)
                graph.anyState_.push_back(ReadTransition((*any)[n], Format("any-state transition {0}", n + 1), true));
        // Without this field initialState_ keeps its 0, the first state, which exists because an
        // empty list was refused above.
        if (root.contains("initialState")) {
            std::string initial = String(root, "initialState", "", true);
            graph.initialState_ = graph.FindState(initial);
            if (graph.initialState_ < 0) Fail("", Format("initial state '{0}' is not a state", initial));
        }
    }
};

// The index found here is what transitions store as their target. During Read it sees only the
// states added so far, which lets the first pass use it to find duplicates.
int BehaviourGraph::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

Result<std::shared_ptr<const BehaviourGraph>> BehaviourGraph::Parse(std::string_view json, std::string_view source) {
    auto parsed = qb::json::Parse(json);
    if (!parsed) return Error{Format("{0}: not valid JSON ({1})", source, parsed.ErrorMessage())};
    const Json root = std::move(parsed).Value();
    auto graph = std::make_shared<BehaviourGraph>();
    graph->source_ = source;
    try {
        GraphReader{*graph}.Read(root);
    } catch (const json::JsonFault& fault) {
        return Error{Format("{0}: {1}", source, fault.message)};
    } catch (const std::exception& e) {
        return Error{Format("{0}: {1}", source, e.what())};
    }
    return std::shared_ptr<const BehaviourGraph>(std::move(graph));
}

Result<std::shared_ptr<const BehaviourGraph>> BehaviourGraph::Load(const std::filesystem::path& path) {
    Result<std::string> text = files::ReadAll(path);
    if (!text) return Error{text.ErrorMessage()};
    // Only the file name goes in as the source, so a fault in graphs/idle.json is reported as
    // "idle.json: ..." without its folder. A read error above is passed on without this prefix.
    return Parse(text.Value(), path.filename().string());
}

}  // namespace qb
