// HeadlessRunner: the game without a window. It makes the engine on a clock of its own and a data folder, lets
// a play session (flow/PlaySession.h) start the game up as the game starts (GameBootstrap, the offline backend
// unless def.backend names one) and play whole matches from the main menu's play button with the player's
// character on the autopilot, and prints each match's report.
//
//   HeadlessRunner runner({.matches = 3, .seed = 7});
//   return runner.Run();          start-up, 3 matches, the report on `out`; the exit code
//
// Time: frames of 1/60 s on the runner's own clock (game time follows it through the time scale), physics at
// 50 steps per second; every real-time wait of the game runs on that clock too, so a run never sleeps and the
// same seed gives the same report (on the offline backend: a real backend's answers are its own). A match that
// fails (past matchLimitSeconds of game time: "failed: stopped after ... without an end (still in: ...)") ends
// the run there with exit code 1; the later matches are not played. The data folder is def.dataFolder, or a
// fresh temporary folder removed when the runner goes; it is named on `notes` (not in the report, so two runs
// compare equal), as are the stray popups the player closes ("runner: closing 'RatingPopup'").
//
// The report, per match (places last to first become 1 to 9):
//   match 2 of 3
//     1. Mia Reyes  kills 3
//     ...
//     9. Ava Cole (you)  kills 0
//   winner: Mia Reyes                  or "winner: none (4 still in the match)" when the player went home first
//   game_time_s=142.50 coins=+60 exp=+10
// then, with def.watchAdverts, one line per advert (flow/AdvertWatcher.h):
//   advert: revive at 41.27 s: watched, credited a revive
//   advert: double reward at 63.05 s: watched, credited coins=+35
//   advert: interstitial on the way home: watched
//   advert: revive at 20.02 s: none available
// and at the end: "summary: matches=N simulated_s=X real_s=Y" (X: game seconds since start, Y: wall seconds).
// Main thread only; one runner at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "flow/PlaySession.h"

namespace quorble::app {

struct HeadlessRunDef {
    int matches = 1;
    std::uint64_t seed = 1;
    std::filesystem::path dataFolder;  // empty: a fresh temporary folder, removed when the runner goes
    std::string backend;               // a backend's base address; empty: the offline backend
    std::ostream* out = nullptr;       // the report; null: standard output
    std::ostream* notes = nullptr;     // the data folder, failures; null: standard error
    float matchLimitSeconds = 600.0f;  // game seconds from the end of the countdown
    bool quietLog = true;              // the game's info lines are dropped; warnings and errors still show
    bool watchAdverts = false;         // the player watches the revive and double-reward adverts (AdvertWatcher.h)
    // Called after each frame with the frame's wall seconds (benchmarks read the game between frames); frames
    // are timed only when it is set.
    std::function<void(double frameSeconds)> afterFrame;
};

class HeadlessRunner {
public:
    static constexpr float FrameSeconds = 1.0f / 60.0f;
    static constexpr float FixedStepSeconds = 0.02f;

    explicit HeadlessRunner(HeadlessRunDef def = {});
    ~HeadlessRunner();  // the engine goes first, then a temporary data folder
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // Starts the game up until the main menu takes taps (a failure is named on `notes`). Once.
    StartupReport StartUp();
    // Plays one match from the main menu back to it, and reports it on `out`. After a successful StartUp.
    MatchReport PlayMatch(int index);
    // StartUp, def.matches matches, the summary line: 0, or 1 when the start-up or a match failed.
    int Run();

    const std::filesystem::path& DataFolder() const;
    // Game seconds since the engine started.
    double SimulatedSeconds() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace quorble::app
