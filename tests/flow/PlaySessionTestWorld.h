// The fixture of the tests that play the assembled game through a PlaySession on the test world's clock (the
// splash off): StartUp() runs the session's start-up with screens opened from the registered templates.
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

    PlaySession session{{.driver = {.frame = [this] { world.Step(); }, .now = [this] { return world.clock.Now(); }},
                         .bootstrap = {.splashScreen = false}}};
};

}  // namespace quorble::test
