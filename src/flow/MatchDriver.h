// MatchDriver: plays whole matches the way a player does, on a clock of the caller's (the headless runner's,
// a test world's). It runs the caller's frames, taps buttons where a finger would land once they can be
// pressed, and plays a running match to its end with the player's character on the autopilot, the revive offer
// answered by the caller's player, and, when asked, a summary of how it went (who fell when, how, credited to
// whom), for the headless runner's reports and the seeded-match and balance tests.
//
//   MatchDriver driver({.frame = [&] { world.Step(); }, .now = [&] { return world.clock.Now(); }});
//   driver.TapWhenReady([&] { return PlayButton(); }, 90);        looks at it for ReactionSeconds, then taps
//   MatchRun run = driver.PlayRunning({.end = MatchEnd::LastOneLeft, .watchFalls = true});
//
// PlayRunning, frame by frame: it stops when the match is over (MatchEnd), or, past a limit, with timedOut; the
// revive offer's screen, while open, gets the player's choice tapped once it has been seen for ReactionSeconds
// (the tap is handled in the next frame's input stage); then the frame runs, the falls are noted, afterFrame
// runs, and the end is noted. Main thread only; one driver plays at a time.
#pragma once

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Object.h"

namespace qb {
class GameObject;
}

namespace quorble {

class Autopilot;
class BaseUIComp;

// When PlayRunning's match is over.
enum class MatchEnd {
    PlayerResult,  // the match manager ended the player's match (the result screen comes next)
    LastOneLeft,   // at most one character is left (the NPCs fight on after the player's end)
};

// How the player answers the revive offer by tapping its buttons, as a person does.
struct ReviveTaps {
    std::function<BaseUIComp*()> offer;                        // the offer's screen while it is open; empty: none
    std::function<qb::GameObject*(BaseUIComp& offer)> choice;  // the button the player taps on it now
    std::function<void(const qb::GameObject& button)> tapped;  // told after each tap
};

struct MatchPlayDef {
    MatchEnd end = MatchEnd::PlayerResult;
    double gameSecondsLimit = 600;  // game seconds from the start; past it the match is stopped (timedOut)
    double clockSecondsLimit = std::numeric_limits<double>::infinity();  // the same on the caller's clock
    bool breaking = true;                                                // false: the arena never breaks
    bool keepPilot = false;  // the autopilot's object outlives scene changes (made once per driver)
    std::function<void(const qb::Vector2&)> pilotOutput;  // empty: the autopilot's own (the gamepad's stick)
    ReviveTaps revive;
    bool watchFalls = false;           // note the falls and sum the match up (MatchRun's falls and board)
    std::function<void()> begin;       // once, before the first frame
    std::function<void()> afterFrame;  // after each frame, once its falls are noted
};

struct MatchFall {
    std::string name;         // the character's object name ("NPC (3)", "Player")
    float seconds = 0;        // game seconds after the start
    std::string cause;        // "ball" (knocked up by a ball or a blast), "bump", or "edge" (no knocker)
    std::string killer;       // the credited knocker's object name, empty for none
    bool eliminated = false;  // false: sent back by a spare life or the revive
    float sinceKnock = -1;    // seconds since its last knock-up began (ball or blast), -1 for none
    float knockSpeed = 0;     // the fastest it flew after that knock-up, m/s
};

struct MatchRun {
    bool started = false;
    bool timedOut = false;
    float gameSeconds = 0;      // game seconds from the start to the stop
    float endSeconds = -1;      // when the match manager ended the match (the player's result)
    float lastOneSeconds = -1;  // when at most one character was left (MatchEnd::LastOneLeft)
    std::string arena;
    // With watchFalls:
    std::vector<MatchFall> falls;
    std::vector<std::string> board;  // the leader board, last place first
    bool killsCredited = true;       // every knocker's kill count matches the falls credited to it
    int playerPlace = 0;
    bool playerWon = false;
};

struct MatchDriverDef {
    std::function<void()> frame;  // advances the caller's clock by a frame and runs it
    std::function<double()> now;  // the caller's clock, seconds
    std::function<bool()> gone;   // whether the game has gone (its window closed, it quit); empty: never
};

class MatchDriver {
public:
    // How long a player looks at a button before tapping it (seconds of the caller's clock).
    static constexpr double ReactionSeconds = 0.5;

    explicit MatchDriver(MatchDriverDef def);

    void Frame() { def_.frame(); }
    double Now() const { return def_.now(); }
    bool Gone() const { return def_.gone && def_.gone(); }

    // Runs frames until `done` holds; false when `limit` seconds of the caller's clock passed first, or at once
    // when the game has gone.
    bool RunUntil(const std::function<bool()>& done, double limit);
    // Waits until `target()` can be pressed, looks at it for ReactionSeconds, taps it and runs the frame that
    // handles the tap. The target is looked up every frame (screens come and go); false when it never became
    // pressable within `limit`.
    bool TapWhenReady(const std::function<qb::GameObject*()>& target, double limit);
    // A press and release at `point` now, handled in the next frame's input stage.
    void Tap(const qb::Vector2& point);
    // Where a finger would press `target`: its middle, when the press lands on it and nothing covers it.
    static std::optional<qb::Vector2> TapPoint(qb::GameObject& target);

    // Plays the match that is running now (its line-up placed, the countdown over) until it is over.
    MatchRun PlayRunning(const MatchPlayDef& play);

private:
    Autopilot& Pilot(const MatchPlayDef& play);

    MatchDriverDef def_;
    qb::Ref<Autopilot> pilot_;
    int pointer_ = 1000;
};

}  // namespace quorble
