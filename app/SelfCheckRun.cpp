// The program's self-check mode.
#include "SelfCheckRun.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "SelfCheckSandbox.h"
#include "SelfCheckWindow.h"
#include "flow/GameBootstrap.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/tasks/Task.h"
#include "platform/time/Time.h"
#include "services/KorvexConfig.h"
#include "services/UnitTestIronsource.h"

namespace quorble::app {
namespace {

// Plays the services SDK's scripted check to its end and turns its counts into an exit code. Run
// hands over to the window when one is asked for; otherwise it makes the sandbox, then the engine,
// then starts the services, and runs frames until the check's task completes. Lines reported along
// the way pass through Tag to the output stream. ServicesConfig builds the settings that the
// sandbox installs in either mode.
const char* Tag(korvex::UnitTestIronsource::Kind kind) {
    switch (kind) {
        case korvex::UnitTestIronsource::Kind::Pass: return "pass: ";
        case korvex::UnitTestIronsource::Kind::Fail: return "FAIL: ";
        case korvex::UnitTestIronsource::Kind::Note: break;
    }
    return "note: ";
}

}  // namespace

korvex::KorvexConfig SelfCheckRun::ServicesConfig(const std::string& backend) {
    GameBootstrapDef def;
    def.offlineBackend = true;
    def.backend = backend;
    korvex::KorvexConfig config = GameBootstrap::ServicesConfig(def);
    // The test is on the address, since offlineBackend is set above in both cases; with an
    // address, config stays as GameBootstrap made it.
    if (backend.empty()) {
        // The offline backend plays the advert side too and serves the configuration every check expects.
        config.isFakeServerAds = true;
        config.gameConfig = korvex::UnitTestIronsource::SelfCheckGameConfig();
    }
    return config;
}

int SelfCheckRun::Run(const SelfCheckDef& def) {
    if (def.window) return SelfCheckWindow::Run(def);
    std::ostream& out = def.out ? *def.out : std::cout;
    std::ostream& notes = def.notes ? *def.notes : std::cerr;
    SelfCheckSandbox sandbox(def.backend, notes);

    // The check prints its own lines; the SDK's information lines would bury them.
    qb::Log::SetMinimumLevel(qb::LogLevel::Warning);
    int exitCode = 1;
    {
        qb::Engine engine(qb::EngineDef{});
        qb::Time::SetTargetFrameRate(60);
        sandbox.StartServices();

        korvex::UnitTestIronsource check;
        check.waits = check.waits.Scaled(def.waitScale);
        check.onLine = [&out](const korvex::UnitTestIronsource::Line& line) {
            out << Tag(line.kind) << line.text << "\n";
            out.flush();
        };
        qb::Task<void> run = check.Test();
        // The check's awaited work moves on inside engine.Frame(), so waiting here without calling
        // it would never end.
        while (!run.IsCompleted()) {
            engine.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        run.Result();
        out << "self-check: " << check.PassCount() << " passed, " << check.FailCount() << " failed\n";
        // A run with no passes counts as failed: 0 passed and 0 failed gives 1, while 41 passed
        // and 0 failed gives 0.
        exitCode = check.FailCount() == 0 && check.PassCount() > 0 ? 0 : 1;
        engine.Quit();
    }
    qb::Log::SetMinimumLevel(qb::LogLevel::Info);
    return exitCode;
}

}  // namespace quorble::app
