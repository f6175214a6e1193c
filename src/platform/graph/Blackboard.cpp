// Blackboard variables.
#include "platform/graph/Blackboard.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace qb {

// Stores typed variables by name and guards their types. A variable's type is nothing but the
// index of the variant alternative it holds, so DefaultValue, SetValue and TypeOf agree only while
// the enum and the variant keep the same order. Looking up a missing name creates no entry.
const char* ToString(VariableType type) {
    switch (type) {
        case VariableType::Bool: return "bool";
        case VariableType::Int: return "int";
        case VariableType::Float: return "float";
        case VariableType::Vector3: return "vector3";
        case VariableType::Text: return "text";
        case VariableType::Object: return "object";
    }
    return "?";
}

// The type of each returned expression picks the variant alternative: a plain 0 under Float would
// yield an int.
VariableValue DefaultValue(VariableType type) {
    switch (type) {
        case VariableType::Bool: return false;
        case VariableType::Int: return 0;
        case VariableType::Float: return 0.0f;
        case VariableType::Vector3: return Vector3(0);
        case VariableType::Text: return std::string();
        case VariableType::Object: return Ref<Object>();
    }
    return false;
}

std::optional<VariableType> Blackboard::TypeOf(std::string_view name) const {
    const VariableValue* v = Find(name);
    if (!v) return std::nullopt;
    return qb::TypeOf(*v);
}

bool Blackboard::SetValue(std::string_view name, VariableValue value) {
    auto it = variables_.find(name);
    if (it == variables_.end()) {
        variables_.emplace(std::string(name), std::move(value));
        return true;
    }
    // Compares alternatives without converting, so setting the int 2 on a float variable is
    // refused and the old value stays.
    if (it->second.index() != value.index()) {
        Log::Error("Blackboard on '{0}': variable '{1}' is {2}, cannot set a {3}", gameObject().Name(), name,
                   ToString(qb::TypeOf(it->second)), ToString(qb::TypeOf(value)));
        return false;
    }
    it->second = std::move(value);
    return true;
}

const VariableValue* Blackboard::Find(std::string_view name) const {
    auto it = variables_.find(name);
    return it == variables_.end() ? nullptr : &it->second;
}

std::vector<std::string> Blackboard::Names() const {
    std::vector<std::string> out;
    // The map iterates in key order, which gives the sorting.
    for (const auto& [name, value] : variables_) out.push_back(name);
    return out;
}

}  // namespace qb
