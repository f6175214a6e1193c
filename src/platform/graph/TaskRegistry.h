// The registry of task types by name: graph files name their tasks, the game registers the classes.
//
//   TaskRegistry::Register<CheckAttack>("CheckAttack");
//   TaskRegistry::Register<ChaseTask>("ChaseTask");
//
// Graphs are checked against the registry when they are loaded, so register every task before loading graphs.
// Registering a name again replaces it. The registry lives for the whole run. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/graph/ActionTask.h"
#include "platform/graph/ConditionTask.h"

namespace qb {

enum class TaskKind { Condition, Action };
const char* ToString(TaskKind kind);

class TaskRegistry {
public:
    using Factory = std::function<std::unique_ptr<GraphTask>()>;

    template <typename T>
    static void Register(std::string_view name) {
        static_assert(std::is_base_of_v<ConditionTask, T> || std::is_base_of_v<ActionTask, T>,
                      "a task derives from ConditionTask or ActionTask");
        Register(name, std::is_base_of_v<ConditionTask, T> ? TaskKind::Condition : TaskKind::Action,
                 [] { return std::unique_ptr<GraphTask>(new T()); });
    }
    // The factory must make a ConditionTask or ActionTask matching `kind`.
    static void Register(std::string_view name, TaskKind kind, Factory factory);
    static void Unregister(std::string_view name);
    static bool Has(std::string_view name);
    static std::optional<TaskKind> KindOf(std::string_view name);
    // A fresh task of that name (its TaskName set), or null for a name never registered.
    static std::unique_ptr<GraphTask> Create(std::string_view name);
    static std::vector<std::string> Names();
};

}  // namespace qb
