// PlaySession: the game played from its start the way a player plays it, on a clock of the caller's (the
// headless runner's, a test world's). It assembles the game (GameBootstrap) and runs frames until the main
// menu takes taps, then plays matches from the menu's play button back to the menu, each summed up in a
// MatchReport. The match itself is the match driver's (MatchDriver.h): the player's character on the
// autopilot, every tap where a finger would land once the button can be pressed, after
// MatchDriver::ReactionSeconds of looking.
//
//   PlaySession session({.driver = {.frame = [&] { world.Step(); }, .now = [&] { return world.clock.Now(); }}});
//   if (session.StartUp().ok) MatchReport match = session.PlayMatch(1);
//
// The player declines the revive offer (its close button), collects the reward without the advert (so the
// interstitial schedule runs), and closes a popup left over the screen it wants, once (its Hide, as its button
// does; the report names it in closedPopups). With watchAdverts the player takes the revive and the double
// reward by watching the advert when one is available (AdvertWatcher.h), and the report lists each advert.
// The board is what the result screen shows when the player leaves it; kills are taken as each place is given
// (an NPC's statistics are cleared when it goes back to its pool right after).
// Limits, in seconds of the caller's clock: StartupLimitSeconds for the start-up, StepLimitSeconds for each way
// into and out of a match, AdvertLimitSeconds for a watched advert; once the game has gone (the driver's `gone`)
// the start-up and the waits of those ways end at once and fail. A match that passes matchLimitSeconds of
// game time is stopped and fails ("stopped after ... without an end (still in: ...)"). A failed step fails the
// report with its reason; the session is then in no known state, so callers stop there.
// Main thread only; one session at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "flow/AdvertWatcher.h"
#include "flow/GameBootstrap.h"
#include "flow/MatchDriver.h"

namespace quorble {

struct PlaySessionDef {
    MatchDriverDef driver;             // the caller's frames and clock
    GameBootstrapDef bootstrap;        // how the game is assembled
    float matchLimitSeconds = 600.0f;  // game seconds from the end of the countdown
    bool watchAdverts = false;         // the player watches the revive and double-reward adverts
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
    std::vector<std::string> closedPopups;  // identifiers of the stray popups the player closed, in order
    std::vector<AdvertNote> adverts;        // with watchAdverts: what each advert did
};

struct StartupReport {
    bool ok = false;
    std::string failure;           // why not
    double realSeconds = 0;        // wall seconds from the bootstrap to the interactive main menu
    double splashRealSeconds = 0;  // of which spent while the start-up waited for the splash bar's easing
    int frames = 0;
};

class PlaySession {
public:
    static constexpr float StartupLimitSeconds = 120.0f;
    static constexpr float StepLimitSeconds = 90.0f;
    static constexpr float AdvertLimitSeconds = 120.0f;

    explicit PlaySession(PlaySessionDef def);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // Assembles the game in the current engine and runs frames until the main menu takes taps. Once.
    StartupReport StartUp();
    // One match from the main menu back to it: EnterMatch, PlayToEnd, LeaveMatch. After a successful StartUp;
    // `index` is only reported back.
    MatchReport PlayMatch(int index);

    // The steps of PlayMatch, for callers that play the match their own way in between. Each is false with
    // report.failure when it failed.
    // From the main menu: its play button tapped, then frames until the match runs.
    bool EnterMatch(MatchReport& report);
    // The running match played to the player's result on the autopilot; the revive offer answered.
    bool PlayToEnd(MatchReport& report);
    // The ended match's result screen taken home (the board as it showed, the credits), then frames until the
    // main menu is back.
    bool LeaveMatch(MatchReport& report);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quorble
