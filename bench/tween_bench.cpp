// Tweens: 200 running tweens advanced per frame (floats, transform moves, a whole engine frame against an
// empty one), heap allocations per frame, and making and killing tweens on recycled slots.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/Tweens.h"

// Counts heap allocations, so the benchmarks can show that a frame of tweens makes none.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long long> gAllocations{0};
void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kTweens = 200;
constexpr float kFrame = 1.0f / 60.0f;

struct World {
    qb::ManualClock clock;
    qb::Engine engine{{&clock, 1}};
    World() {
        qb::TweenEngine::Init(true, false, qb::TweenLogBehaviour::ErrorsOnly);
        qb::TweenEngine::SetCapacity(kTweens, 10);
    }
};

void CountAllocations(benchmark::State& state, long long before) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(gAllocations - before), benchmark::Counter::kAvgIterations);
}

void BM_Update200FloatTweens(benchmark::State& state) {
    World w;
    std::vector<float> values(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[i];
        qb::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f + i, 1.0f)
            .SetEase(qb::Ease::InOutSine)
            .SetLoops(-1, qb::LoopType::Yoyo);
    }
    qb::TweenEngine::Update(kFrame, kFrame);  // start them all
    long long before = gAllocations;
    for (auto _ : state) {
        qb::TweenEngine::Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_Update200FloatTweens)->Unit(benchmark::kNanosecond);

void BM_Update200TransformMoves(benchmark::State& state) {
    World w;
    for (int i = 0; i < kTweens; ++i) {
        qb::GameObject& box = qb::GameObject::Create("Box");
        qb::Tweens::Move(box.transform(), {static_cast<float>(i), 2, 0}, 1.0f)
            .SetEase(qb::Ease::OutQuad)
            .SetLoops(-1, qb::LoopType::Yoyo);
    }
    qb::TweenEngine::Update(kFrame, kFrame);
    long long before = gAllocations;
    for (auto _ : state) qb::TweenEngine::Update(kFrame, kFrame);
    CountAllocations(state, before);
}
BENCHMARK(BM_Update200TransformMoves)->Unit(benchmark::kNanosecond);

// A whole engine frame with 200 running moves, and the same frame without tweens as the baseline.
void BM_EngineFrame(benchmark::State& state) {
    World w;
    bool withTweens = state.range(0) != 0;
    for (int i = 0; i < kTweens; ++i) {
        qb::GameObject& box = qb::GameObject::Create("Box");
        if (withTweens) qb::Tweens::Move(box.transform(), {1, 2, 3}, 1.0f).SetLoops(-1, qb::LoopType::Yoyo);
    }
    w.clock.Advance(kFrame);
    w.engine.Frame();
    long long before = gAllocations;
    for (auto _ : state) {
        w.clock.Advance(kFrame);
        w.engine.Frame();
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_EngineFrame)->Arg(0)->Arg(1)->ArgName("tweens")->Unit(benchmark::kNanosecond);

// Making 200 tweens and killing them again: slots and their buffers are reused, not reallocated.
void BM_Make200AndKill(benchmark::State& state) {
    World w;
    qb::GameObject& box = qb::GameObject::Create("Box");
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i) qb::Tweens::Scale(box.transform(), 2.0f, 1.0f).SetDelay(0.1f);
        benchmark::DoNotOptimize(qb::Tweens::Kill(box));
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Make200AndKill)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
