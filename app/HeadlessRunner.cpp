// The headless runner: the engine on its own clock, a play session, and the printed report.
#include "HeadlessRunner.h"

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "RunFolder.h"
#include "platform/base/Format.h"
#include "platform/log/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/time/Time.h"

namespace quorble::app {
namespace {

using Clock = std::chrono::steady_clock;

// Measures wall time on a steady clock, so a change of the system time cannot bend the figure. The
// simulated time comes from the manual clock in State and is unrelated to this.
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Any kind but Revive reads as "double reward", so PrintAdvert has to deal with interstitials
// before it calls this.
const char* AdvertName(AdvertNote::Kind kind) { return kind == AdvertNote::Kind::Revive ? "revive" : "double reward"; }

void PrintAdvert(std::ostream& out, const AdvertNote& note) {
    if (note.kind == AdvertNote::Kind::Interstitial) {
        out << "advert: interstitial on the way home: " << note.outcome << "\n";
        return;
    }
    if (!note.available) {
        out << qb::Format("advert: {0} at {1:0.00} s: none available\n", AdvertName(note.kind), note.at);
        return;
    }
    // A revive wins over coins, and a coin figure is credited only when it is above zero: 35 gives
    // "coins=+35", 0 gives "nothing".
    const std::string credit = note.revive      ? std::string("a revive")
                               : note.coins > 0 ? qb::Format("coins=+{0}", note.coins)
                                                : std::string("nothing");
    out << qb::Format("advert: {0} at {1:0.00} s: {2}, credited {3}\n", AdvertName(note.kind), note.at, note.outcome,
                      credit);
}

}  // namespace

// The engine holds a pointer to the clock and the session's callbacks hold a reference to this
// struct, so it lives on the heap at one fixed address. The clock is declared before the engine
// and so outlives it.
struct HeadlessRunner::State {
    HeadlessRunDef def;
    std::ostream* out = nullptr;
    std::ostream* notes = nullptr;
    std::unique_ptr<RunFolder> folder;
    qb::ManualClock clock;
    std::unique_ptr<qb::Engine> engine;
    std::unique_ptr<PlaySession> session;
};

HeadlessRunner::HeadlessRunner(HeadlessRunDef def) : state(std::make_unique<State>()) {
    State& s = *state;
    s.def = std::move(def);
    s.out = s.def.out ? s.def.out : &std::cout;
    s.notes = s.def.notes ? s.def.notes : &std::cerr;
    s.folder = std::make_unique<RunFolder>("quorble-run", s.def.dataFolder);
    *s.notes << s.folder->Note() << "\n";
    // The minimum level is a static setting, shared by the whole process until the destructor sets
    // it again.
    if (s.def.quietLog) qb::Log::SetMinimumLevel(qb::LogLevel::Warning);
    qb::DataFolder::SetPath(s.folder->Path());
    s.engine = std::make_unique<qb::Engine>(qb::EngineDef{&s.clock, s.def.seed});
    // The engine takes 0 for "from the clock"; the run's seed is used as it is.
    s.engine->ReseedRandom(s.def.seed);
    // Nothing reads the frames of a headless run: build none.
    qb::RenderSystem::Headless().SetRecording(false);
    // Six frames of 1/60 s make 0.1 s, which is five steps of 0.02 s at normal time scale, so some
    // frames run no physics step.
    qb::Time::SetFixedDeltaTime(FixedStepSeconds);
    qb::Time::SetTargetFrameRate(60);

    PlaySessionDef play;
    // One frame of the run: the clock moves first, so the engine sees 1/60 s more than in the
    // frame before. The time passed to afterFrame covers the engine's frame alone, not the
    // callback itself.
    play.driver.frame = [&s] {
        s.clock.Advance(FrameSeconds);
        if (!s.def.afterFrame) {
            s.engine->Frame();
            return;
        }
        const Clock::time_point start = Clock::now();
        s.engine->Frame();
        s.def.afterFrame(SecondsSince(start));
    };
    // The session reads the same manual clock that its frame callback advances, so time passes for
    // it only as frames are run.
    play.driver.now = [&s] { return s.clock.Now(); };
    play.bootstrap.dataFolder = s.folder->Path();
    play.bootstrap.offlineBackend = true;
    play.bootstrap.backend = s.def.backend;
    play.matchLimitSeconds = s.def.matchLimitSeconds;
    play.watchAdverts = s.def.watchAdverts;
    s.session = std::make_unique<PlaySession>(std::move(play));
}

// Quit comes while the engine and the data folder still exist. The session is destroyed last,
// together with State, so its own destructor must not need either of them.
HeadlessRunner::~HeadlessRunner() {
    State& s = *state;
    if (s.engine) {
        s.engine->Quit();
        s.engine.reset();
    }
    if (s.def.quietLog) qb::Log::SetMinimumLevel(qb::LogLevel::Info);
    s.folder.reset();
}

const std::filesystem::path& HeadlessRunner::DataFolder() const { return state->folder->Path(); }

double HeadlessRunner::SimulatedSeconds() const { return qb::Time::TimeSinceStart(); }

StartupReport HeadlessRunner::StartUp() {
    State& s = *state;
    StartupReport report = s.session->StartUp();
    if (!report.ok) *s.notes << "runner: " << report.failure << "\n";
    return report;
}

// The popups are noted before the result is looked at, so a failed match names them too. A failed
// match prints its heading and reason but no board, figures or advert lines.
MatchReport HeadlessRunner::PlayMatch(int index) {
    State& s = *state;
    MatchReport report = s.session->PlayMatch(index);
    for (const std::string& popup : report.closedPopups) *s.notes << "runner: closing '" << popup << "'\n";
    std::ostream& out = *s.out;
    out << "match " << index << " of " << s.def.matches << "\n";
    if (!report.ok) {
        out << "failed: " << report.failure << "\n";
        out.flush();
        return report;
    }
    for (const BoardEntry& entry : report.board)
        out << qb::Format("  {0}. {1}{2}  kills {3}\n", entry.place, entry.name, entry.player ? " (you)" : "",
                          entry.kills);
    if (!report.winner.empty())
        out << "winner: " << report.winner << "\n";
    else
        out << "winner: none (" << report.stillIn << " still in the match)\n";
    // Only the plus sign is added by hand, as a negative number brings its own minus: 60 prints
    // +60, 0 prints +0, -5 prints -5.
    out << qb::Format("game_time_s={0:0.00} coins={1}{2} exp={3}{4}\n", report.gameSeconds,
                      report.coins >= 0 ? "+" : "", report.coins, report.exp >= 0 ? "+" : "", report.exp);
    for (const AdvertNote& note : report.adverts) PrintAdvert(out, note);
    // Flushing after each match keeps the finished reports visible even if a later match ends the
    // process.
    out.flush();
    return report;
}

// Timing starts before the start-up, so real_s includes it but not the constructor's work. The
// summary is printed on failure as well, counting only completed matches: with three asked for and
// the second failing, it says matches=1 and the exit code is 1.
int HeadlessRunner::Run() {
    State& s = *state;
    const Clock::time_point start = Clock::now();
    *s.out << "quorble headless: matches=" << s.def.matches << " seed=" << s.def.seed << "\n";
    int played = 0;
    int exitCode = 0;
    if (!StartUp().ok) {
        *s.out << "failed: the start-up did not reach the main menu\n";
        exitCode = 1;
    } else {
        for (int i = 1; i <= s.def.matches; ++i) {
            MatchReport match = PlayMatch(i);
            if (!match.ok) {
                exitCode = 1;
                break;
            }
            ++played;
        }
    }
    *s.out << qb::Format("summary: matches={0} simulated_s={1:0.00} real_s={2:0.000}\n", played, SimulatedSeconds(),
                         SecondsSince(start));
    s.out->flush();
    return exitCode;
}

}  // namespace quorble::app
