// The base of every graph task, and the parameters through which a task reads the blackboard or a constant.
//
//   class CheckHealth : public ConditionTask {
//   public:
//       CheckHealth() { Parameter("target", target); Parameter("minimum", minimum); }
//       TaskParameter<Fighter> target;          // an object parameter: Value() is a Fighter* (null when unset)
//       TaskParameter<float> minimum{10.0f};    // a value parameter with its default
//   protected:
//       bool OnCheck() override { Fighter* f = target.Value(); return f && f->health >= minimum.Value(); }
//   };
//
// A task's constructor only declares its parameters: the graph loader makes throwaway instances to learn them.
// The graph file binds each parameter to a blackboard variable or gives it a constant; object parameters must
// be bound. A bound parameter reads the variable live, every call.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/Assert.h"
#include "platform/graph/Blackboard.h"
#include "platform/log/Log.h"

namespace qb {

class GameObject;
class GraphOwner;

namespace graph_detail {
template <typename T>
constexpr VariableType ParameterType() {
    if constexpr (std::is_same_v<T, bool>)
        return VariableType::Bool;
    else if constexpr (std::is_same_v<T, int>)
        return VariableType::Int;
    else if constexpr (std::is_same_v<T, float>)
        return VariableType::Float;
    else if constexpr (std::is_same_v<T, Vector3>)
        return VariableType::Vector3;
    else if constexpr (std::is_same_v<T, std::string>)
        return VariableType::Text;
    else if constexpr (std::is_base_of_v<Object, T>)
        return VariableType::Object;
    else
        static_assert(sizeof(T) == 0, "a task parameter is bool, int, float, Vector3, std::string or an object type");
}
}  // namespace graph_detail

class TaskParameterBase {
public:
    VariableType Type() const { return type_; }
    bool IsBound() const { return !variable_.empty(); }
    // The blackboard variable it reads; empty for a constant.
    const std::string& VariableName() const { return variable_; }

protected:
    TaskParameterBase(VariableType type, VariableValue constant) : type_(type), constant_(std::move(constant)) {}
    TaskParameterBase(const TaskParameterBase&) = delete;
    TaskParameterBase& operator=(const TaskParameterBase&) = delete;
    // The bound variable's value while its blackboard lives, else the constant.
    const VariableValue& Current() const {
        if (slot_ && blackboard_.IsValid()) return *slot_;
        return constant_;
    }

private:
    friend class GraphOwner;
    VariableType type_;
    VariableValue constant_;
    std::string variable_;
    Ref<Blackboard> blackboard_;
    const VariableValue* slot_ = nullptr;
};

template <typename T>
class TaskParameter final : public TaskParameterBase {
    static constexpr VariableType kType = graph_detail::ParameterType<T>();
    static constexpr bool kObject = kType == VariableType::Object;

public:
    using ValueType = std::conditional_t<kObject, T*, T>;

    TaskParameter() : TaskParameterBase(kType, DefaultValue(kType)) {}
    template <typename U = T>
    requires(!kObject) explicit TaskParameter(U defaultValue)
        : TaskParameterBase(kType, VariableValue(std::in_place_type<T>, defaultValue)) {}

    // The current value: the bound variable's, or the constant. Object parameters give null when the object is
    // gone or is not a T.
    ValueType Value() const {
        const VariableValue& v = Current();
        if constexpr (kObject) {
            const Ref<Object>* r = std::get_if<Ref<Object>>(&v);
            Object* object = r ? r->Get() : nullptr;
            if (!object) return nullptr;
            // An id names one object for its whole life, so the cast is only redone when the variable
            // names another object.
            if (r->Id() != castId_ || object != castObject_) {
                castId_ = r->Id();
                castObject_ = object;
                castValue_ = dynamic_cast<T*>(object);
            }
            return castValue_;
        } else {
            const T* t = std::get_if<T>(&v);
            return t ? *t : T{};
        }
    }

private:
    struct Empty {};
    using Cast = std::conditional_t<kObject, T*, Empty>;
    // The last object read and what it cast to (object parameters only).
    mutable ObjectId castId_;
    mutable Object* castObject_ = nullptr;
    mutable Cast castValue_{};
};

class GraphTask {
public:
    struct ParameterEntry {
        std::string name;
        TaskParameterBase* parameter;
    };

    virtual ~GraphTask() = default;
    GraphTask(const GraphTask&) = delete;
    GraphTask& operator=(const GraphTask&) = delete;

    // Text describing what the task does, for logs and tools; default: its registered name.
    virtual std::string Description() const { return taskName_; }
    // The name the task was registered under.
    const std::string& TaskName() const { return taskName_; }
    // The owner running the task, its object and blackboard; valid while the graph's tasks exist.
    GraphOwner& Owner() const {
        QB_ASSERT(owner_, "a graph task used outside a graph");
        return *owner_;
    }
    GameObject& Agent() const;
    Blackboard& GetBlackboard() const;
    // The parameters the task declared, in declaration order.
    const std::vector<ParameterEntry>& Parameters() const { return parameters_; }

protected:
    GraphTask() = default;
    // Declares a parameter field under the name graph files use; call it in the constructor.
    void Parameter(std::string_view name, TaskParameterBase& parameter) {
        for (const ParameterEntry& e : parameters_) QB_ASSERT(e.name != name, "a task declares a parameter twice");
        parameters_.push_back({std::string(name), &parameter});
    }

private:
    friend class GraphOwner;
    friend class TaskRegistry;
    GraphOwner* owner_ = nullptr;
    std::string taskName_;
    std::vector<ParameterEntry> parameters_;
};

}  // namespace qb
