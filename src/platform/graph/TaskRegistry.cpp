// The task registry.
#include "platform/graph/TaskRegistry.h"

#include <map>

#include "platform/base/Assert.h"

namespace qb {
namespace {

// Maps task names to a kind and a factory in one shared map that every registry call goes through.
// Create looks up the name, runs the factory, checks the result against the registered kind and
// stamps the name on it.
struct Entry {
    TaskKind kind;
    TaskRegistry::Factory factory;
};

// The map is built on the first call, so registering from another file's static initialiser works.
// std::less<> lets find take a string_view without building a string.
std::map<std::string, Entry, std::less<>>& Entries() {
    static std::map<std::string, Entry, std::less<>> entries;
    return entries;
}

}  // namespace

const char* ToString(TaskKind kind) { return kind == TaskKind::Condition ? "condition" : "action"; }

void TaskRegistry::Register(std::string_view name, TaskKind kind, Factory factory) {
    QB_ASSERT(!name.empty() && factory, "a task needs a name and a factory");
    Entries().insert_or_assign(std::string(name), Entry{kind, std::move(factory)});
}

void TaskRegistry::Unregister(std::string_view name) {
    auto it = Entries().find(name);
    if (it != Entries().end()) Entries().erase(it);
}

bool TaskRegistry::Has(std::string_view name) { return Entries().find(name) != Entries().end(); }

std::optional<TaskKind> TaskRegistry::KindOf(std::string_view name) {
    auto it = Entries().find(name);
    if (it == Entries().end()) return std::nullopt;
    return it->second.kind;
}

std::unique_ptr<GraphTask> TaskRegistry::Create(std::string_view name) {
    auto it = Entries().find(name);
    if (it == Entries().end()) return nullptr;
    std::unique_ptr<GraphTask> task = it->second.factory();
    QB_ASSERT(task, "a task factory returned nothing");
    // The factory returns the base type, so the kind can only be checked by casting the finished
    // task.
    bool fits = it->second.kind == TaskKind::Condition ? dynamic_cast<ConditionTask*>(task.get()) != nullptr
                                                       : dynamic_cast<ActionTask*>(task.get()) != nullptr;
    QB_ASSERT(fits, "a task factory made a task of the other kind");
    task->taskName_ = it->first;
    return task;
}

std::vector<std::string> TaskRegistry::Names() {
    std::vector<std::string> out;
    // Comes out sorted by name, since the map is ordered.
    for (const auto& [name, entry] : Entries()) out.push_back(name);
    return out;
}

}  // namespace qb
