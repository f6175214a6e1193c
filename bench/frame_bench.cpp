// The frame loop: per-frame hooks over many components, and many waiting tasks resumed in one frame.
#include <benchmark/benchmark.h>

#include "platform/scene/Engine.h"
#include "platform/tasks/Tasks.h"

namespace {

class Spinner : public qb::Component {
    QB_COMPONENT(Spinner)
public:
    float angle = 0;

protected:
    // At the benchmark's step of 1/60 s this adds 90 / 60 = 1.5 a frame.
    void Update() override { angle += 90.0f * qb::Time::DeltaTime(); }
};

void BM_FrameOverThousandComponents(benchmark::State& state) {
    qb::ManualClock clock;
    qb::Engine engine({&clock, 1});
    for (int i = 0; i < 1000; ++i) qb::GameObject::Create("S").AddComponent<Spinner>();
    // One frame before the timing, so that work done only in the components' first frame stays out
    // of the figure.
    engine.Frame();
    for (auto _ : state) {
        clock.Advance(1.0 / 60.0);
        engine.Frame();
    }
}
BENCHMARK(BM_FrameOverThousandComponents)->Unit(benchmark::kMicrosecond);

// Never finishes; it goes round once for each resume. The counter is held by reference, so it must
// exist whenever a frame resumes the task.
qb::Task<void> WaitForever(int& counter) {
    for (;;) {
        co_await qb::Tasks::NextFrame();
        ++counter;
    }
}

void BM_ResumeTenThousandTasksInOneFrame(benchmark::State& state) {
    qb::ManualClock clock;
    qb::Engine engine({&clock, 1});
    int counter = 0;
    // The handles are dropped, so from here only the frame loop drives the tasks. A frame that
    // resumes each of them once adds 10000 to counter.
    for (int i = 0; i < 10000; ++i) WaitForever(counter).Forget();
    for (auto _ : state) {
        clock.Advance(1.0 / 60.0);
        engine.Frame();
    }
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_ResumeTenThousandTasksInOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
