// HeadlessRunner: the game without a window. It starts the game up as the game starts (GameBootstrap, the
// offline backend unless def.backend names one), then plays whole matches from the main menu's play button with the player's character on
// the autopilot, answering the revive offer and the result screen as a player would, and reports each match.
//
//   HeadlessRunner runner({.matches = 3, .seed = 7});
//   return runner.Run();          start-up, 3 matches, the report on `out`; the exit code
//
// Time: frames of 1/60 s on the runner's own clock (game time follows it through the time scale), physics at
// 50 steps per second; every real-time wait of the game runs on that clock too, so a run never sleeps and the
// same seed gives the same report (on the offline backend: a real backend's answers are its own). A match
// that passes matchLimitSeconds of game time is stopped and the run fails there ("failed: stopped after ...
// without an end (still in: ...)", exit code 1; the later matches are not played). The data folder is
// def.dataFolder, or a fresh temporary folder removed when the runner goes; it is named on `notes` (not in
// the report, so two runs compare equal).
//
// The report, per match (places last to first become 1 to 9):
//   match 2 of 3
//     1. Mia Reyes  kills 3
//     ...
//     9. Ava Cole (you)  kills 0
//   winner: Mia Reyes                  or "winner: none (4 still in the match)" when the player went home first
//   game_time_s=142.50 coins=+60 exp=+10
// and at the end: "summary: matches=N simulated_s=X real_s=Y" (X: game seconds since start, Y: wall seconds).
// The board is what the result screen shows when the player leaves it; kills are taken as each place is given.
// The match itself is played by the match driver (flow/MatchDriver.h), which also taps as a player does (after
// MatchDriver::ReactionSeconds of looking). The player declines the revive offer (its close button), collects
// the reward without the advert (so the interstitial schedule runs), and closes a popup left over the screen it
// wants (its Hide, as its button does).
// With def.watchAdverts it takes the revive and the double reward by watching the advert when one is
// available, and each match's report ends with a line per advert (AdvertWatcher.h); the adverts play their
// scripted outcome on the advert network, on the runner's clock.
// Main thread only; one runner at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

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
};

// One place of a match's leader board.
struct BoardEntry {
    int place = 0;
    std::string name;
    int kills = 0;
    bool player = false;
};

struct MatchReport {
    int index = 0;
    bool ok = false;                // played to the end and back home
    std::string failure;            // why not
    std::vector<BoardEntry> board;  // by place, 1 first; places nobody holds yet are left out
    std::string winner;             // place 1, empty when nobody holds it yet
    int stillIn = 0;                // characters left in the match when the player went home
    float gameSeconds = 0;          // from the end of the countdown to the end of the match
    int coins = 0;                  // credited to the record by this match
    int exp = 0;
};

struct StartupReport {
    bool ok = false;
    double realSeconds = 0;        // wall seconds from the bootstrap to the interactive main menu
    double splashRealSeconds = 0;  // of which spent while the start-up waited for the splash bar's easing
    int frames = 0;
};

class HeadlessRunner {
public:
    static constexpr float FrameSeconds = 1.0f / 60.0f;
    static constexpr float FixedStepSeconds = 0.02f;
    // Runner-clock seconds allowed for the start-up and for each way into and out of a match.
    static constexpr float StartupLimitSeconds = 120.0f;
    static constexpr float StepLimitSeconds = 90.0f;
    // Runner-clock seconds a watched advert may take, its reward check included.
    static constexpr float AdvertLimitSeconds = 120.0f;

    explicit HeadlessRunner(HeadlessRunDef def = {});
    ~HeadlessRunner();  // the engine goes first, then a temporary data folder
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // Starts the game up until the main menu takes taps. Once.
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
