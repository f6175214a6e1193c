// Benchmarks of the headless runner: whole matches (real time per simulated minute), the start-up to an
// interactive main menu without the splash bar's easing, and the resident size and the heap in use after many
// matches against a few.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>
#include <streambuf>

#include "HeadlessRunner.h"
#include "core/Utilities.h"
#include "platform/render/RenderSystem.h"
#include "services/DataSave.h"
#include "services/KorvexLoginSupport.h"

namespace {

using quorble::app::HeadlessRunDef;
using quorble::app::HeadlessRunner;

// Swallows the runner's report.
class NullBuffer final : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
};

std::ostream& Discard() {
    static NullBuffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}

// The state a run keeps for the process (the services' login and store, the device caches) starts again, so
// each runner in this process starts up as a fresh program does.
void FreshProcessState() {
    quorble::Utilities::ResetCachesForTests();
    korvex::KorvexLoginSupport::Reset();
    korvex::DataSave::Reset();
}

std::unique_ptr<HeadlessRunner> StartedRunner(std::uint64_t seed) {
    FreshProcessState();
    HeadlessRunDef def;
    def.seed = seed;
    def.out = &Discard();
    def.notes = &Discard();
    def.matches = 0;
    auto runner = std::make_unique<HeadlessRunner>(def);
    if (!runner->StartUp().ok) return nullptr;
    return runner;
}

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Bytes the allocator has handed out and not had back (small blocks and mapped large ones): what the program
// holds, without the free pages the allocator keeps.
double HeapInUseMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double GrowthPercent(double from, double to) { return from > 0 ? 100.0 * (to - from) / from : 0.0; }

// One whole match per iteration, from the main menu's play button back to the menu. The iteration time is the
// match's wall time; "s_per_sim_min" is wall seconds per simulated minute over all of them. The argument says
// whether the headless render backend records frames (as in tests: each frame is built) or not (nothing
// reads them in a run, so none is built).
void BM_WholeMatch(benchmark::State& state) {
    std::unique_ptr<HeadlessRunner> runner = StartedRunner(11);
    if (!runner) {
        state.SkipWithError("the start-up failed");
        return;
    }
    qb::RenderSystem::Headless().SetRecording(state.range(0) != 0);
    double wall = 0, simulated = 0;
    int index = 0;
    for (auto _ : state) {
        const double before = runner->SimulatedSeconds();
        const auto start = std::chrono::steady_clock::now();
        quorble::MatchReport match = runner->PlayMatch(++index);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!match.ok) {
            state.SkipWithError(match.failure.c_str());
            break;
        }
        state.SetIterationTime(seconds);
        wall += seconds;
        simulated += runner->SimulatedSeconds() - before;
    }
    state.counters["sim_min"] = simulated / 60.0;
    state.counters["s_per_sim_min"] = simulated > 0 ? wall / (simulated / 60.0) : 0.0;
}
BENCHMARK(BM_WholeMatch)
    ->ArgName("frames_recorded")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// From a new engine to the main menu taking taps, offline; the frames spent while the start-up waits for the
// splash bar's easing are left out of the iteration time ("splash_ms" shows them).
void BM_StartUpToMainMenu(benchmark::State& state) {
    double splash = 0;
    int iterations = 0;
    for (auto _ : state) {
        FreshProcessState();
        HeadlessRunDef def;
        def.out = &Discard();
        def.notes = &Discard();
        def.matches = 0;
        const auto start = std::chrono::steady_clock::now();
        HeadlessRunner runner(def);
        const double made = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        quorble::StartupReport report = runner.StartUp();
        if (!report.ok) {
            state.SkipWithError("the start-up failed");
            break;
        }
        state.SetIterationTime(made + report.realSeconds - report.splashRealSeconds);
        splash += report.splashRealSeconds;
        ++iterations;
    }
    state.counters["splash_ms"] = iterations ? 1000.0 * splash / iterations : 0.0;
}
BENCHMARK(BM_StartUpToMainMenu)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The resident size and the heap in use after a few matches and after many, in one run: arguments (first,
// last) = (1, 50) and (10, 1000) (goal: the last within 2 % of the first). The resident size is read as the
// process has it (no trim): free pages the allocator keeps count, as they do on the player's phone.
void BM_ResidentGrowth(benchmark::State& state) {
    const int first = static_cast<int>(state.range(0)), last = static_cast<int>(state.range(1));
    for (auto _ : state) {
        std::unique_ptr<HeadlessRunner> runner = StartedRunner(23);
        if (!runner) {
            state.SkipWithError("the start-up failed");
            return;
        }
        double afterFirst = 0, heapFirst = 0;
        for (int i = 1; i <= last; ++i) {
            quorble::MatchReport match = runner->PlayMatch(i);
            if (!match.ok) {
                state.SkipWithError(match.failure.c_str());
                return;
            }
            if (i == first) {
                afterFirst = ResidentMegabytes();
                heapFirst = HeapInUseMegabytes();
            }
        }
        const double afterLast = ResidentMegabytes();
        state.counters["rss_first_MB"] = afterFirst;
        state.counters["rss_last_MB"] = afterLast;
        state.counters["growth_pct"] = GrowthPercent(afterFirst, afterLast);
        state.counters["heap_first_MB"] = heapFirst;
        const double heapLast = HeapInUseMegabytes();
        state.counters["heap_last_MB"] = heapLast;
        state.counters["heap_growth_pct"] = GrowthPercent(heapFirst, heapLast);
    }
}
BENCHMARK(BM_ResidentGrowth)
    ->ArgNames({"first", "last"})
    ->Args({1, 50})
    ->Args({10, 1000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
