// The arena's hot queries: a shortest path across the largest shipped arena, and the ground check of nine
// characters and nine balls in one frame, against the bare rays it is built on.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gameplay/ArenaBuilder.h"
#include "gameplay/ArenaDefinition.h"
#include "gameplay/BattlePlatform.h"
#include "gameplay/GameLayers.h"
#include "gameplay/Graph.h"
#include "gameplay/MapManager.h"
#include "platform/assets/ContentFolder.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"

namespace {

// The shipped arena with the most parts.
quorble::ArenaDefinition LargestArena() {
    quorble::ArenaDefinition largest;
    for (const char* key : {"Arena_Hexfield", "Arena_Ring", "Arena_Cross"}) {
        auto arena =
            quorble::ArenaDefinition::Load(qb::ContentFolder::Path() / "arenas" / (std::string(key) + ".json"), key);
        if (arena && arena.Value().parts.size() > largest.parts.size()) largest = std::move(arena).Value();
    }
    return largest;
}

// The graph as the map manager builds it; `raised` parts have begun to break (weights 10 around them).
quorble::Graph BuildGraph(const quorble::ArenaDefinition& arena, int raised) {
    quorble::Graph graph(static_cast<int>(arena.parts.size()));
    for (std::size_t i = 0; i < arena.parts.size(); ++i)
        for (int n : arena.parts[i].neighbours) graph.AddEdge(static_cast<int>(i), n, 1);
    for (int p = 0; p < raised; p += 1)
        for (int n : arena.parts[static_cast<std::size_t>(p * 3 % arena.parts.size())].neighbours) {
            graph.ModifyEdge(p * 3 % static_cast<int>(arena.parts.size()), n, 10);
            graph.ModifyEdge(n, p * 3 % static_cast<int>(arena.parts.size()), 10);
        }
    return graph;
}

// The two parts farthest apart.
std::pair<int, int> FarthestParts(const quorble::ArenaDefinition& arena) {
    std::pair<int, int> best{0, 0};
    float far = -1;
    for (std::size_t a = 0; a < arena.parts.size(); ++a)
        for (std::size_t b = a + 1; b < arena.parts.size(); ++b) {
            float d = glm::distance(arena.parts[a].position, arena.parts[b].position);
            if (d > far) {
                far = d;
                best = {static_cast<int>(a), static_cast<int>(b)};
            }
        }
    return best;
}

void BM_ShortestPathLargestArena(benchmark::State& state) {
    quorble::ArenaDefinition arena = LargestArena();
    if (arena.parts.empty()) {
        state.SkipWithError("no shipped arena could be read");
        return;
    }
    quorble::Graph graph = BuildGraph(arena, static_cast<int>(state.range(0)));
    auto [from, to] = FarthestParts(arena);
    std::size_t length = 0;
    for (auto _ : state) {
        std::vector<int> path = graph.ShortestPath(from, to);
        length = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["parts"] = static_cast<double>(arena.parts.size());
    state.counters["path"] = static_cast<double>(length);
}
// 0: a whole arena; 12: a third of the parts breaking, as late in a match.
BENCHMARK(BM_ShortestPathLargestArena)->Arg(0)->Arg(12);

// An engine holding the largest arena, with 18 points standing on it: nine characters and nine balls.
struct GroundScene {
    qb::ManualClock clock;
    qb::Engine engine{{&clock, 7}};
    quorble::MapManager* maps = nullptr;
    std::vector<qb::Vector3> points;

    GroundScene() {
        quorble::GameLayers::EnsureNamed();
        quorble::ArenaDefinition arena = LargestArena();
        quorble::ArenaBuilder::Build(arena, engine.scene());
        maps = quorble::MapManager::I();
        clock.Advance(1.0 / 60);
        engine.Frame();
        for (int i = 0; i < 9 && i < static_cast<int>(arena.spawnPoints.size()); ++i) {
            qb::Vector3 feet = arena.spawnPoints[static_cast<std::size_t>(i)] - qb::Vector3(0, 0.02f, 0);
            points.push_back(feet);                                   // a character's feet
            points.push_back(feet + qb::Vector3(0.8f, 0.03f, 0.5f));  // its ball, rolling in front
        }
    }
};

void BM_GroundQuery18Bodies(benchmark::State& state) {
    GroundScene scene;
    const bool avoidBreaking = state.range(0) != 0;
    int grounded = 0;
    for (auto _ : state) {
        grounded = 0;
        for (const qb::Vector3& p : scene.points) grounded += scene.maps->CheckIfGrounded(p, avoidBreaking) ? 1 : 0;
        benchmark::DoNotOptimize(grounded);
    }
    state.counters["grounded"] = grounded;
}
// 0: as characters and balls ask every frame; 1: with the part lookup that spawn and fall checks add.
BENCHMARK(BM_GroundQuery18Bodies)->Arg(0)->Arg(1);

// The baseline: the same 18 rays through the physics layer alone.
void BM_GroundRays18Baseline(benchmark::State& state) {
    GroundScene scene;
    const std::uint32_t mask = qb::LayerMask::Bit(quorble::GameLayers::Battlefield);
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const qb::Vector3& p : scene.points)
            hits += qb::Physics::Raycast(p + qb::Vector3(0, 0.05f, 0), {0, -1, 0}, 0.1f, {.layerMask = mask}) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["grounded"] = hits;
}
BENCHMARK(BM_GroundRays18Baseline);

}  // namespace

BENCHMARK_MAIN();
