// Benchmarks of the headless runner: whole matches (real time per simulated minute), the start-up to an
// interactive main menu without the splash bar's easing, the resident size and the heap in use after many
// matches against a few, and the drift of the frame cost over a long run at equal matches.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <tuple>
#include <vector>

#include "HeadlessRunner.h"
#include "core/Utilities.h"
#include "data/GameSave.h"
#include "flow/LevelManager.h"
#include "gameplay/MapManager.h"
#include "platform/random/Random.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Scene.h"
#include "services/DataSave.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"
#include "services/KorvexUser.h"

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

std::unique_ptr<HeadlessRunner> StartedRunner(std::uint64_t seed, std::function<void(double)> afterFrame = {}) {
    FreshProcessState();
    HeadlessRunDef def;
    def.afterFrame = std::move(afterFrame);
    def.seed = seed;
    def.out = &Discard();
    def.notes = &Discard();
    def.matches = 0;
    auto runner = std::make_unique<HeadlessRunner>(def);
    if (!runner->StartUp().ok) return nullptr;
    return runner;
}

struct TimedMatch {
    quorble::MatchReport report;
    double wallSeconds = 0;
    double simulatedSeconds = 0;  // game seconds, the way home and back included
};

TimedMatch PlayTimed(HeadlessRunner& runner, int index) {
    TimedMatch match;
    const double before = runner.SimulatedSeconds();
    const auto start = std::chrono::steady_clock::now();
    match.report = runner.PlayMatch(index);
    match.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    match.simulatedSeconds = runner.SimulatedSeconds() - before;
    return match;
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
        const TimedMatch match = PlayTimed(*runner, ++index);
        if (!match.report.ok) {
            state.SkipWithError(match.report.failure.c_str());
            break;
        }
        state.SetIterationTime(match.wallSeconds);
        wall += match.wallSeconds;
        simulated += match.simulatedSeconds;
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

// What a match is set up from when the play button is tapped: the shared random generator (arena, line-up,
// skins, spawn points) and the progress record (rank, level, skin, skills).
struct MatchStart {
    qb::RandomGenerator random;
    std::string progress;
};

MatchStart CaptureMatchStart() { return {qb::Random::Shared(), quorble::GameSave::I()->GetData().ToJsonText()}; }

void RestoreMatchStart(const MatchStart& start) {
    // A load reads the services user's copy first; both hold the same record.
    if (korvex::KorvexUser* user = korvex::KorvexSupport::GetUser()) user->SetGameData(start.progress);
    quorble::GameSave::I()->SetData(start.progress);
    qb::Random::Shared() = start.random;
}

// Frame times of a group of matches by the kind of frame, what sets its cost: the arena, the characters still
// in and the quarter-minute of the match it falls in.
class FrameCosts {
public:
    static constexpr int PhaseFrames = 900;  // 15 s at 60 frames a second
    static constexpr std::size_t MinFrames = 100;

    void Add(int arena, int characters, int matchFrame, double seconds) {
        frames[{arena, characters, matchFrame / PhaseFrames}].push_back(static_cast<float>(seconds));
    }

    // Each kind's median frame in `later` against `earlier`, weighted by the two groups' frames of that kind
    // together, over the kinds both have MinFrames of: the frame cost at equal content.
    static double Ratio(FrameCosts& later, FrameCosts& earlier) {
        double sumLater = 0, sumEarlier = 0;
        for (auto& [kind, times] : earlier.frames) {
            auto other = later.frames.find(kind);
            if (other == later.frames.end() || times.size() < MinFrames || other->second.size() < MinFrames) continue;
            const double weight = static_cast<double>(times.size() + other->second.size());
            sumEarlier += weight * Median(times);
            sumLater += weight * Median(other->second);
        }
        return sumEarlier > 0 ? sumLater / sumEarlier : 0.0;
    }

private:
    static double Median(std::vector<float>& times) {
        auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
        std::nth_element(times.begin(), middle, times.end());
        return *middle;
    }

    std::map<std::tuple<int, int, int>, std::vector<float>> frames;
};

// Drift over a long run at equal matches: 200 matches in one process, the last 50 set up as the first 50 were
// (match 150 + i from match i's start, so the same arenas, line-ups, skins, spawn points and progress). The play
// itself parts within its first second (a body's first landing already differs: the pools and the physics world
// have another history), so the lengths differ. "ratio" is the last 50's real time per simulated minute against the first 50's (the row's measure,
// which the lengths sway); "frame_ratio" the last 50's frames against the first 50's at equal content
// (FrameCosts::Ratio): what grows in the process shows there.
void BM_DriftAtEqualMatches(benchmark::State& state) {
    constexpr int Total = 200, Group = 50;
    for (auto _ : state) {
        int group = -1, matchFrame = 0;
        FrameCosts costs[2];
        qb::Ref<quorble::LevelManager> levels;  // found once: the game keeps one for the run
        auto observe = [&](double seconds) {
            if (group < 0) return;
            if (!levels) levels = qb::Scene::Current().FindObjectOfType<quorble::LevelManager>();
            const quorble::LevelManager* manager = levels.Get();
            if (!manager || manager->IsEnded() || manager->EnemyList().empty()) return;
            const int arena = quorble::MapManager::I()->CurrentMapData().id;
            costs[group].Add(arena, static_cast<int>(manager->EnemyList().size()), matchFrame++, seconds);
        };
        std::unique_ptr<HeadlessRunner> runner = StartedRunner(static_cast<std::uint64_t>(state.range(0)), observe);
        if (!runner) {
            state.SkipWithError("the start-up failed");
            return;
        }
        std::vector<MatchStart> starts;
        double wall[2] = {0, 0}, simulated[2] = {0, 0};
        for (int i = 1; i <= Total; ++i) {
            group = i <= Group ? 0 : i > Total - Group ? 1 : -1;
            if (group == 0) starts.push_back(CaptureMatchStart());
            if (group == 1) RestoreMatchStart(starts[static_cast<std::size_t>(i - (Total - Group) - 1)]);
            matchFrame = 0;
            const TimedMatch match = PlayTimed(*runner, i);
            if (!match.report.ok) {
                state.SkipWithError(match.report.failure.c_str());
                return;
            }
            if (group < 0) continue;
            wall[group] += match.wallSeconds;
            simulated[group] += match.simulatedSeconds;
        }
        const double rateFirst = wall[0] / (simulated[0] / 60.0), rateLast = wall[1] / (simulated[1] / 60.0);
        state.counters["first_s_per_sim_min"] = rateFirst;
        state.counters["last_s_per_sim_min"] = rateLast;
        state.counters["ratio"] = rateLast / rateFirst;
        state.counters["frame_ratio"] = FrameCosts::Ratio(costs[1], costs[0]);
        state.counters["sim_min_first"] = simulated[0] / 60.0;
        state.counters["sim_min_last"] = simulated[1] / 60.0;
    }
}
BENCHMARK(BM_DriftAtEqualMatches)->ArgName("seed")->Arg(7)->Arg(11)->Arg(12)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
