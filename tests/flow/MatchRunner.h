// Whole matches played out on the manual clock by the match driver: the player's character on the autopilot,
// the NPCs on their graphs, the revive offer answered by a policy, until at most one character is left; the
// driver's summary says how the match went (who fell when, how, credited to whom), for the seeded-match and
// balance checks.
#pragma once

#include "MatchTestWorld.h"
#include "flow/MatchDriver.h"
#include "gameplay/InputReader.h"

namespace quorble::test {

struct MatchRunOptions {
    float maxSeconds = 300.0f;  // game seconds after the countdown
    bool breaking = true;       // off: the arena never breaks
    bool acceptRevive = false;  // the answer to the one revive offer
    float frame = 1.0f / 60.0f;
};

// Plays one match in `world` (already prepared with PrepareMatchWorld) and sums it up.
inline MatchRun PlayMatch(qb::test::TestWorld& world, const MatchRunOptions& options) {
    LevelManager* manager = LevelManager::I();
    qb::Task<void> build = manager->CreateBattleField();
    if (!world.StepUntil([&] { return build.IsCompleted(); }, 3000)) return {};
    build.Result();
    qb::Task<void> enter = manager->EnterBattlefield();
    if (!world.StepUntil([&] { return enter.IsCompleted(); }, 3000)) return {};
    enter.Result();

    MatchDriver driver({.frame = [&] { world.Step(options.frame); }, .now = [&] { return world.clock.Now(); }});
    MatchPlayDef play;
    play.end = MatchEnd::LastOneLeft;
    play.gameSecondsLimit = options.maxSeconds;
    play.breaking = options.breaking;
    play.pilotOutput = [](const qb::Vector2& stick) { InputReader::Asset()->OnMove(stick); };
    play.watchFalls = true;
    // The test's offer keeps its answer receiver: the answer is given in the frame the offer is seen.
    bool answered = false;
    play.afterFrame = [&] {
        if (manager->IsReviveOfferOpen() && TestReviveDialog::receiver && !answered) {
            answered = true;
            TestReviveDialog::receiver(options.acceptRevive);
        }
    };
    return driver.PlayRunning(play);
}

}  // namespace quorble::test
