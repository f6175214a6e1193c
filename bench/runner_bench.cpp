// Benchmarks of the headless runner: whole matches (real time per simulated minute), the start-up to an
// interactive main menu without the splash bar's easing, the resident size after 50 matches against 1, and the
// resident size and the heap in use after 1000 matches against 10.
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

// The resident size after one match and after fifty, in one run.
void BM_ResidentAfter50Matches(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<HeadlessRunner> runner = StartedRunner(23);
        if (!runner) {
            state.SkipWithError("the start-up failed");
            return;
        }
        double afterOne = 0;
        for (int i = 1; i <= 50; ++i) {
            quorble::MatchReport match = runner->PlayMatch(i);
            if (!match.ok) {
                state.SkipWithError(match.failure.c_str());
                return;
            }
            if (i == 1) afterOne = ResidentMegabytes();
        }
        const double afterFifty = ResidentMegabytes();
        state.counters["rss_1_MB"] = afterOne;
        state.counters["rss_50_MB"] = afterFifty;
        state.counters["growth_pct"] = GrowthPercent(afterOne, afterFifty);
    }
}
BENCHMARK(BM_ResidentAfter50Matches)->Iterations(1)->Unit(benchmark::kSecond);

// The resident size and the heap in use after 10 matches and after 1000, in one run (about two minutes), with
// the heap after 100 to show where it levels off. The resident size is read as the process has it (no trim):
// free pages the allocator keeps count, as they do on the player's phone.
void BM_ResidentAfter1000Matches(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<HeadlessRunner> runner = StartedRunner(23);
        if (!runner) {
            state.SkipWithError("the start-up failed");
            return;
        }
        double rssTen = 0, heapTen = 0, heapHundred = 0;
        for (int i = 1; i <= 1000; ++i) {
            quorble::MatchReport match = runner->PlayMatch(i);
            if (!match.ok) {
                state.SkipWithError(match.failure.c_str());
                return;
            }
            if (i == 10) {
                rssTen = ResidentMegabytes();
                heapTen = HeapInUseMegabytes();
            }
            if (i == 100) heapHundred = HeapInUseMegabytes();
        }
        const double rssThousand = ResidentMegabytes();
        const double heapThousand = HeapInUseMegabytes();
        state.counters["rss_10_MB"] = rssTen;
        state.counters["rss_1000_MB"] = rssThousand;
        state.counters["rss_growth_pct"] = GrowthPercent(rssTen, rssThousand);
        state.counters["heap_10_MB"] = heapTen;
        state.counters["heap_100_MB"] = heapHundred;
        state.counters["heap_1000_MB"] = heapThousand;
        state.counters["heap_growth_pct"] = GrowthPercent(heapTen, heapThousand);
    }
}
BENCHMARK(BM_ResidentAfter1000Matches)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
