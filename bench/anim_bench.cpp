// Animators: 50 animators updated per frame (parameters set each frame, transitions, a curve, events), against
// the same frame without them.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/scene/Engine.h"

namespace {

constexpr int kAnimators = 50;

// A character skin's controller: idle and run loops, a one-shot attack with an event, a pulse on the scale.
constexpr const char* kController = R"({
  "parameters": [{"name": "Running", "type": "bool"}, {"name": "MoveSpeed", "type": "float"},
                 {"name": "Attack", "type": "trigger"}],
  "states": [
    {"name": "Idle", "length": 1, "loop": true,
     "curves": [{"property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [1, 1.05, 1]},
                                               {"time": 1, "value": [1, 1, 1]}]}],
     "transitions": [{"to": "Run", "conditions": [{"parameter": "Running"}]}]},
    {"name": "Run", "length": 0.6, "loop": true, "events": [{"time": 0.3, "function": "FootStep"}],
     "transitions": [{"to": "Idle", "duration": 0.1, "conditions": [{"parameter": "Running", "mode": "ifNot"}]}]},
    {"name": "Attack", "length": 0.4, "events": [{"time": 0.2, "function": "Hit"}],
     "transitions": [{"to": "Idle", "exitTime": 1}]}
  ],
  "anyState": [{"to": "Attack", "conditions": [{"parameter": "Attack"}]}]
})";

struct Bench {
    qb::ManualClock clock;
    qb::Engine engine{{&clock, 1}};
    std::vector<qb::Animator*> animators;
    int events = 0;

    explicit Bench(bool withAnimators) {
        auto controller = qb::AnimatorController::Parse(kController).Value();
        for (int i = 0; i < kAnimators; ++i) {
            qb::GameObject& go = qb::GameObject::Create("Skin");
            if (!withAnimators) continue;
            qb::Animator& a = go.AddComponent<qb::Animator>();
            a.SetController(controller);
            a.AddEventHandler("FootStep", [this] { ++events; });
            a.AddEventHandler("Hit", [this] { ++events; });
            animators.push_back(&a);
        }
        engine.Frame();
    }
    void Frame(std::int64_t n) {
        // What game code does each frame: speed every frame, running now and then, an attack once in a while.
        for (std::size_t i = 0; i < animators.size(); ++i) {
            animators[i]->SetFloat("MoveSpeed", static_cast<float>(n % 7));
            if ((n + static_cast<std::int64_t>(i)) % 90 == 0) animators[i]->SetBool("Running", (n / 90) % 2 == 0);
            if ((n + static_cast<std::int64_t>(i)) % 150 == 0) animators[i]->SetTrigger("Attack");
        }
        clock.Advance(1.0 / 60.0);
        engine.Frame();
    }
};

void BM_FrameWithoutAnimators(benchmark::State& state) {
    Bench scene(false);
    std::int64_t n = 0;
    for (auto _ : state) scene.Frame(++n);
}
BENCHMARK(BM_FrameWithoutAnimators)->Unit(benchmark::kMicrosecond);

void BM_FrameWith50Animators(benchmark::State& state) {
    Bench scene(true);
    std::int64_t n = 0;
    for (auto _ : state) scene.Frame(++n);
    state.counters["animators"] = kAnimators;
    state.counters["events a frame"] = static_cast<double>(scene.events) / static_cast<double>(n);
}
BENCHMARK(BM_FrameWith50Animators)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
