// The application manager's tests' fixture: the run-wide state of the services and utilities reset, the game
// assembled with GameBootstrap, screens opened from the built-in templates, recording test screens for the
// screens a test watches, and helpers that run the start-up chain on the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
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

// One start of the assembled game with an engine of its own, for tests that start the game again on the same
// data folder: the derived start's constructor builds `game` (after ResetRunState); going, the start ends the
// manager, as quitting does, and resets the run's state.
class GameStart {
public:
    GameStart(const GameStart&) = delete;
    GameStart& operator=(const GameStart&) = delete;
    ~GameStart() {
        if (GameManager* manager = GameManager::instantiated() ? GameManager::I() : nullptr) {
            qb::Destroy(manager->gameObject());
            world.Step();
        }
        CanvasManager::SetTemplateSource(nullptr);
        ResetRunState();
        qb::Device::OverrideUniqueIdentifier("");
    }
    // Runs frames until the start-up has ended; false when it has not within 3000 frames.
    bool RunStartup() {
        world.StepUntil([&] { return game->Stage() == GameManager::StartupStage::Running; }, 3000);
        return game->Stage() == GameManager::StartupStage::Running;
    }

    qb::test::TestWorld world;
    GameManager* game = nullptr;

protected:
    GameStart() = default;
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
        // The manager's last line ("Application ending after ...") goes to the captured log.
        if (GameManager* manager = GameManager::instantiated() ? GameManager::I() : nullptr) {
            qb::Destroy(manager->gameObject());
            world.Step();
        }
        qb::Time::SetTimeScale(1);
        CanvasManager::SetTemplateSource(nullptr);
        ResetRunState();
        qb::Device::OverrideUniqueIdentifier("");
    }

    // Assembles the game as the program does (the splash off unless asked: it only adds its easing time).
    GameManager* Boot(GameBootstrapDef def = {.splashScreen = false}) {
        game = GameBootstrap::Build(def);
        OpenScreensFromTemplates();
        return game;
    }
    // Runs frames until the start-up has ended; false when it has not within `maxFrames`.
    bool RunStartup(int maxFrames = 3000) {
        world.StepUntil([&] { return Running(); }, maxFrames);
        return Running();
    }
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
