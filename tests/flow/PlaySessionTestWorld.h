// The fixture of the tests that play the assembled game through a PlaySession on the test world's clock (the
// splash off): StartUp() runs the session's start-up with screens opened from the registered templates; setting
// `gone` tells the session the game has gone (its window closed).
#pragma once

#include "GameManagerTestWorld.h"
#include "flow/PlaySession.h"

namespace quorble::test {

class PlaySessionTestBase : public GameManagerTest {
protected:
    // The session's start-up; `game` is the manager it started.
    StartupReport StartUp() {
        OpenScreensFromTemplates();
        StartupReport report = session.StartUp();
        game = GameManager::I();
        return report;
    }

    bool gone = false;  // the game's window closed, or it quit
    PlaySession session{{.driver = {.frame = [this] { world.Step(); },
                                    .now = [this] { return world.clock.Now(); },
                                    .gone = [this] { return gone; }},
                         .bootstrap = {.splashScreen = false}}};
};

}  // namespace quorble::test
