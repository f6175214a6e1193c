// The program's self-check mode.
#include "SelfCheckRun.h"

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <thread>

#include "flow/GameBootstrap.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/tasks/Task.h"
#include "platform/time/Time.h"
#include "services/KorvexConfig.h"
#include "services/KorvexCore.h"
#include "services/UnitTestIronsource.h"

namespace quorble::app {
namespace {

// A fresh folder under the system's temporary directory, removed when this goes.
class SandboxFolder {
public:
    SandboxFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorble-self-check-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::error_code ec(errno, std::generic_category());
            throw std::filesystem::filesystem_error("cannot make a temporary data folder", pattern, ec);
        }
        path_ = pattern;
    }
    ~SandboxFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    SandboxFolder(const SandboxFolder&) = delete;
    SandboxFolder& operator=(const SandboxFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

korvex::KorvexConfig SelfCheckConfig(const std::string& backend) {
    GameBootstrapDef def;
    def.offlineBackend = true;
    def.backend = backend;
    korvex::KorvexConfig config = GameBootstrap::ServicesConfig(def);
    if (backend.empty()) {
        // The offline backend plays the advert side too and serves the configuration every check expects.
        config.isFakeServerAds = true;
        config.gameConfig = korvex::UnitTestIronsource::SelfCheckGameConfig();
    }
    return config;
}

const char* Tag(korvex::UnitTestIronsource::Kind kind) {
    switch (kind) {
        case korvex::UnitTestIronsource::Kind::Pass: return "pass: ";
        case korvex::UnitTestIronsource::Kind::Fail: return "FAIL: ";
        case korvex::UnitTestIronsource::Kind::Note: break;
    }
    return "note: ";
}

}  // namespace

int SelfCheckRun::Run(const SelfCheckDef& def) {
    std::ostream& out = def.out ? *def.out : std::cout;
    std::ostream& notes = def.notes ? *def.notes : std::cerr;
    SandboxFolder sandbox;
    notes << "self-check data folder: " << sandbox.Path().string() << " (temporary, removed at the end)\n";
    notes << "self-check backend: " << (def.backend.empty() ? std::string("offline") : def.backend) << "\n";
    qb::DataFolder::SetPath(sandbox.Path());
    qb::Preferences::Reset();

    // The check prints its own lines; the SDK's information lines would bury them.
    qb::Log::SetMinimumLevel(qb::LogLevel::Warning);
    int exitCode = 1;
    {
        qb::Engine engine(qb::EngineDef{});
        qb::Time::SetTargetFrameRate(60);
        korvex::KorvexConfig::SetInstance(SelfCheckConfig(def.backend));
        korvex::KorvexCore::RunStartupHooks();

        korvex::UnitTestIronsource check;
        check.onLine = [&out](const korvex::UnitTestIronsource::Line& line) {
            out << Tag(line.kind) << line.text << "\n";
            out.flush();
        };
        qb::Task<void> run = check.Test();
        while (!run.IsCompleted()) {
            engine.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        run.Result();
        out << "self-check: " << check.PassCount() << " passed, " << check.FailCount() << " failed\n";
        exitCode = check.FailCount() == 0 && check.PassCount() > 0 ? 0 : 1;
        engine.Quit();
    }
    qb::Log::SetMinimumLevel(qb::LogLevel::Info);
    qb::Preferences::Reset();
    return exitCode;
}

}  // namespace quorble::app
