// The application manager's tests' fixture: the run-wide state of the services and utilities reset, the game
// assembled with GameBootstrap, screens opened from the built-in templates, recording test screens for the
// screens a test watches, and helpers that run the start-up chain on the manual clock; GameStart, one start of
// the game with an engine of its own, for the tests that start it again on the same data folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Utilities.h"
#include "flow/GameBootstrap.h"
#include "flow/GameManager.h"
#include "flow/RatingManager.h"
#include "platform/device/Device.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Preferences.h"
#include "platform/tasks/Tasks.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "services/DataSave.h"
#include "services/JwtUtility.h"
#include "services/KorvexConfig.h"
#include "services/KorvexFirebaseManager.h"
#include "services/KorvexHttpSupport.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"
#include "support/TestWorld.h"
#include "support/ZoneScope.h"
#include "support/game/ScreenTestWorld.h"
#include "ui/CanvasManager.h"
#include "ui/ForceNotifyDialog.h"
#include "ui/ScreenTemplates.h"

namespace quorble::test {

// Everything the services SDK and the utilities keep for a run, back to the start of one.
inline void ResetRunState() {
    korvex::KorvexLoginSupport::Reset();
    korvex::KorvexHttpSupport::Reset();
    korvex::KorvexFirebaseManager::Reset();
    korvex::KorvexSupport::SetKorvexAds(nullptr);
    korvex::KorvexSupport::SetTapjoyOfferWall(nullptr);
    korvex::KorvexSupport::SetFyberOfferWall(nullptr);
    korvex::DataSave::Reset();
    korvex::JwtUtility::OverrideNow(std::nullopt);
    korvex::KorvexConfig::Reset();
    Utilities::ResetCachesForTests();
    GameManager::SetNowSource(nullptr);
    RatingManager::SetNowSource(nullptr);
}

// A screen that records what it was given and how often it was hidden; a stuck one never closes.
class RecordingScreen : public BaseUIComp {
    QB_COMPONENT(RecordingScreen)
public:
    struct Record {
        int opened = 0;
        int hidden = 0;
        std::vector<UIParameters> parameters;  // one per Init, empty when none were passed
    };
    static std::map<std::string, Record>& Records() {
        static std::map<std::string, Record> records;
        return records;
    }
    static inline std::vector<std::string> stuck;  // identifiers whose Hide leaves the screen open

    qb::Task<void> Init(const UIParameters* parameters) override {
        Record& r = Records()[UIIdentifier];
        ++r.opened;
        r.parameters.push_back(parameters ? *parameters : UIParameters{});
        co_return;
    }
    qb::Task<void> Show() override { co_return; }
    qb::Task<void> Hide() override {
        ++Records()[UIIdentifier].hidden;
        for (const std::string& id : stuck)
            if (id == UIIdentifier) co_return;
        Pop();
        co_await qb::Tasks::NextFrame();
    }
};

inline void RegisterRecordingScreen(const std::string& identifier, eUILayer layer) {
    RegisterStandInScreen<RecordingScreen>(identifier, layer);
}

inline const RecordingScreen::Record& Recorded(const std::string& identifier) {
    return RecordingScreen::Records()[identifier];
}

using qb::test::ZoneScope;

// Ends a run of the game in `world`: the manager ended, as quitting does (its last line, "Application ending
// after ...", goes to the world's log), the screens' template source dropped and the run's state reset.
inline void EndGameRun(qb::test::TestWorld& world) {
    if (GameManager* manager = GameManager::instantiated() ? GameManager::I() : nullptr) {
        qb::Destroy(manager->gameObject());
        world.Step();
    }
    CanvasManager::SetTemplateSource(nullptr);
    ResetRunState();
    qb::Device::OverrideUniqueIdentifier("");
}

// Runs frames until the game's start-up has ended; false when it has not within `maxFrames`.
inline bool RunStartup(qb::test::TestWorld& world, const GameManager* game, int maxFrames = 3000) {
    const auto running = [game] { return game && game->Stage() == GameManager::StartupStage::Running; };
    world.StepUntil(running, maxFrames);
    return running();
}

// One start of the assembled game with an engine of its own, for tests that start the game again on the same
// data folder: the run's state reset, the device's identifier set, the game built from the definition and the
// screens opened from the registered templates; going, the start ends the run (EndGameRun).
class GameStart {
public:
    GameStart(const std::string& deviceId, const GameBootstrapDef& def) : GameStart(deviceId, [&def] { return def; }) {}
    // `makeDef` runs once the run's state is reset: it may reset more and read the reset services settings.
    GameStart(const std::string& deviceId, const std::function<GameBootstrapDef()>& makeDef) {
        ResetRunState();
        const GameBootstrapDef def = makeDef();
        qb::Device::OverrideUniqueIdentifier(deviceId);
        game = GameBootstrap::Build(def);
        OpenScreensFromTemplates();
    }
    GameStart(const GameStart&) = delete;
    GameStart& operator=(const GameStart&) = delete;
    ~GameStart() { EndGameRun(world); }

    // Runs frames until the start-up has ended; false when it has not within 3000 frames.
    bool RunStartup() { return test::RunStartup(world, game); }
    // The start-up, then half a second for the menu's entry; false when the start-up did not end.
    bool RunStartupToMenu() {
        RunStartup();
        world.StepSeconds(0.5f);
        return game->Stage() == GameManager::StartupStage::Running;
    }
    // Quits as a player closes the window (the quit saves).
    void Quit() {
        world.engine.Quit();
        world.Step();
    }

    qb::test::TestWorld world;
    GameManager* game = nullptr;
};

class GameManagerTest : public qb::test::EngineTest {
protected:
    GameManagerTest() {
        ResetRunState();
        RecordingScreen::Records().clear();
        RecordingScreen::stuck.clear();
        qb::Preferences::SetString(Utilities::DeviceIdPreferenceKey, "gm-test-device");
        qb::Device::OverrideUniqueIdentifier("gm-test-device");
    }
    ~GameManagerTest() override {
        EndGameRun(world);
        qb::Time::SetTimeScale(1);
    }

    // Assembles the game as the program does (the splash off unless asked: it only adds its easing time).
    GameManager* Boot(GameBootstrapDef def = {.splashScreen = false}) {
        game = GameBootstrap::Build(def);
        OpenScreensFromTemplates();
        return game;
    }
    // Runs frames until the start-up has ended; false when it has not within `maxFrames`.
    bool RunStartup(int maxFrames = 3000) { return test::RunStartup(world, game, maxFrames); }
    bool Running() const { return game && game->Stage() == GameManager::StartupStage::Running; }

    // Closes the forced notice as the player does, and lets its exit run.
    void CloseNotice() {
        ASSERT_TRUE(game->forceNotifyDialog) << "no forced notice";
        game->forceNotifyDialog->OnClickButtonCLose();
        world.StepSeconds(0.5f);
    }
    std::string NoticeText() const {
        ForceNotifyDialog* notice = game ? game->forceNotifyDialog.Get() : nullptr;
        return notice && notice->notifyText ? std::string(notice->notifyText->GetText()) : std::string();
    }

    GameManager* game = nullptr;
};

}  // namespace quorble::test
