// Blackboard: the named, typed variables a behaviour graph's tasks read, kept on the graph's object.
//
//   Blackboard& bb = go.AddComponent<Blackboard>();
//   bb.SetVariable("EnemyCtr", enemy);          // an object (held as a Ref: reads null once it is destroyed)
//   bb.SetVariable("speed", 2.5f);
//   float speed = bb.GetValue<float>("speed");
//   Enemy* e = bb.GetObject<Enemy>("EnemyCtr");
//
// Types: bool, int, float, Vector3, text (std::string) and object (Ref<Object> to any scene object or
// component). A variable keeps the type it was added with: setting a value of another type is refused with an
// error line. Variables are never removed, so a pointer from Find stays valid while the blackboard lives.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace qb {

// The order matches VariableValue's alternatives.
enum class VariableType { Bool, Int, Float, Vector3, Text, Object };
const char* ToString(VariableType type);

using VariableValue = std::variant<bool, int, float, Vector3, std::string, Ref<Object>>;

inline VariableType TypeOf(const VariableValue& value) { return static_cast<VariableType>(value.index()); }
// The value a variable of `type` starts with: false, 0, 0, zero, "", null.
VariableValue DefaultValue(VariableType type);

namespace blackboard_detail {
template <typename T>
VariableValue ToValue(const T& value) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>)
        return value;
    else if constexpr (std::is_integral_v<D>)
        return static_cast<int>(value);
    else if constexpr (std::is_floating_point_v<D>)
        return static_cast<float>(value);
    else if constexpr (std::is_same_v<D, Vector3>)
        return value;
    else if constexpr (std::is_same_v<D, std::nullptr_t>)
        return Ref<Object>();
    else if constexpr (std::is_convertible_v<const T&, std::string_view>)
        return std::string(std::string_view(value));
    else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<D>>>)
        return Ref<Object>(const_cast<Object*>(static_cast<const Object*>(value)));
    else if constexpr (std::is_base_of_v<Object, D>)
        return Ref<Object>(const_cast<D*>(&value));
    else if constexpr (requires {
                           value.Id();
                           Ref<Object>(value);
                       })
        return Ref<Object>(value);
    else
        static_assert(sizeof(D) == 0, "a blackboard holds bool, int, float, Vector3, text or objects");
}
}  // namespace blackboard_detail

class Blackboard final : public Component {
    QB_COMPONENT(Blackboard)
public:
    bool Has(std::string_view name) const { return variables_.find(name) != variables_.end(); }
    std::optional<VariableType> TypeOf(std::string_view name) const;

    // Sets a variable, adding it when missing; false (logged) when it exists with another type.
    template <typename T>
    bool SetVariable(std::string_view name, const T& value) {
        return SetValue(name, blackboard_detail::ToValue(value));
    }
    bool SetValue(std::string_view name, VariableValue value);

    // The value of a bool / int / float / Vector3 / std::string variable; T{} when missing or of another type.
    template <typename T>
    T GetValue(std::string_view name) const {
        const VariableValue* v = Find(name);
        if (v)
            if (const T* t = std::get_if<T>(v)) return *t;
        return T{};
    }
    // The object of an object variable as a T; null when missing, destroyed, or not a T.
    template <typename T>
    T* GetObject(std::string_view name) const {
        const VariableValue* v = Find(name);
        if (!v) return nullptr;
        const Ref<Object>* r = std::get_if<Ref<Object>>(v);
        return r ? dynamic_cast<T*>(r->Get()) : nullptr;
    }

    // The variable's storage, or null; valid while the blackboard lives.
    const VariableValue* Find(std::string_view name) const;
    // Every variable name, sorted.
    std::vector<std::string> Names() const;

private:
    std::map<std::string, VariableValue, std::less<>> variables_;
};

}  // namespace qb
