// CharacterGraphs: loading the shipped behaviour graphs, cached per engine.
#include "gameplay/CharacterGraphs.h"

#include <map>
#include <string>

#include "gameplay/BaseCharacter.h"
#include "gameplay/GraphTasks.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"

namespace quorble {

namespace {
// Per engine: a failed load is remembered as null so it is logged once.
struct LoadedGraphs {
    // The transparent comparator std::less<> lets find take the string_view key directly, without
    // building a std::string for each lookup.
    std::map<std::string, std::shared_ptr<const qb::BehaviourGraph>, std::less<>> graphs;
};
}  // namespace

std::shared_ptr<const qb::BehaviourGraph> CharacterGraphs::Load(std::string_view resource) {
    auto& cache = qb::Engine::Current().Service<LoadedGraphs>().graphs;
    if (auto it = cache.find(resource); it != cache.end()) return it->second;

    // Runs before Parse on every cache miss, so the game's tasks are registered by the time a
    // graph that uses them is read.
    GraphTasks::RegisterAll();
    std::shared_ptr<const qb::BehaviourGraph> graph;
    qb::Result<std::string> text = qb::BuiltInResources::LoadText(resource);
    if (!text) {
        qb::Log::Error("Behaviour graph '{0}' cannot be read: {1}", resource, text.ErrorMessage());
    } else if (auto parsed = qb::BehaviourGraph::Parse(text.Value(), resource); !parsed) {
        qb::Log::Error("Behaviour graph '{0}' is refused: {1}", resource, parsed.ErrorMessage());
    } else {
        graph = parsed.Value();
    }
    // Stored on failure too: the next Load finds the null entry and returns it without reading or
    // logging again, so a failed resource is not retried on this engine.
    cache.emplace(std::string(resource), graph);
    return graph;
}

bool CharacterGraphs::Apply(BaseCharacter& character, std::string_view resource) {
    qb::GraphOwner* owner = character.fsm.Get();
    if (!owner) {
        qb::Log::Error("{0} has no behaviour graph owner", character.gameObject().Name());
        return false;
    }
    // The owner is checked first, so a character without one loads nothing. When Load gives null,
    // the return below leaves the owner's current graph untouched.
    std::shared_ptr<const qb::BehaviourGraph> graph = Load(resource);
    if (!graph) return false;
    owner->SetGraph(std::move(graph));
    return true;
}

}  // namespace quorble
