// The splash bar in the real start-up: it fills and lets the start-up go on whether the content is all
// shipped or some of it is downloaded, easing up and never back, and showing full when the menu opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "GameManagerTestWorld.h"
#include "core/AddressablesManager.h"
#include "ui/MainMenuUI.h"
#include "ui/SplashScreen.h"

namespace quorble::test {
namespace {

class SplashStartupTest : public GameManagerTest {
protected:
    struct Run {
        bool ended = false;
        float waitSeconds = -1;  // real seconds in WaitingForSplash
        float lastValue = -1;    // the bar's last value before it went
        bool neverBack = true;   // the value never fell
    };

    Run BootAndWatch(GameBootstrapDef def) {
        def.splashScreen = true;
        Boot(def);
        Run run;
        float waitStart = -1;
        for (int frame = 0; frame < 6000 && !Running(); ++frame) {
            world.Step();
            if (SplashScreen* splash = qb::Scene::Current().FindObjectOfType<SplashScreen>()) {
                float value = splash->Progress();
                if (value < run.lastValue) run.neverBack = false;
                run.lastValue = value;
            }
            if (waitStart < 0 && game->Stage() == GameManager::StartupStage::WaitingForSplash)
                waitStart = qb::Time::UnscaledTime();
            if (waitStart >= 0 && run.waitSeconds < 0 && game->Stage() == GameManager::StartupStage::OpeningMainMenu)
                run.waitSeconds = qb::Time::UnscaledTime() - waitStart;
        }
        run.ended = Running();
        return run;
    }

    void ExpectFilledAndWentOn(const Run& run) {
        ASSERT_TRUE(run.ended) << "the start-up did not end";
        EXPECT_GT(run.waitSeconds, 0.5f) << "the bar eases up, it does not jump";
        EXPECT_LT(run.waitSeconds, 5.0f) << "full within seconds, far from the start-up's time-out";
        EXPECT_FLOAT_EQ(run.lastValue, 1.0f) << "full when it ends";
        EXPECT_TRUE(run.neverBack);
        EXPECT_FALSE(world.log.Contains(qb::LogLevel::Error, "splash bar did not fill"));
        EXPECT_TRUE(MainMenuUI::I);
        EXPECT_EQ(qb::Scene::Current().FindObjectOfType<SplashScreen>(), nullptr);
    }
};

TEST_F(SplashStartupTest, WithEveryKeyShippedNothingDownloadsAndTheBarStillFills) {
    Run run = BootAndWatch({});
    EXPECT_EQ(AddressablesManager::CurrentLoadedAssets(), 0) << "nothing needed downloading";
    ExpectFilledAndWentOn(run);
}

TEST_F(SplashStartupTest, WithKeysDownloadedFromTheRemoteTheBarFills) {
    // The shipped content with two tables moved to a remote folder that the catalogue names.
    qb::test::TempFolder content, remote;
    const std::filesystem::path shipped = std::filesystem::path(QUORBLE_SOURCE_DIR) / "content";
    std::filesystem::copy(shipped, content.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    for (const char* file : {"tables/AdsConfig.json", "tables/EmotionConfig.json"}) {
        std::filesystem::create_directories((remote.Path() / file).parent_path());
        std::filesystem::rename(content.Path() / file, remote.Path() / file);
    }
    nlohmann::ordered_json catalogue = nlohmann::ordered_json::parse(std::ifstream(content.Path() / "catalogue.json"));
    catalogue["remote"] = remote.Path().string();
    std::ofstream(content.Path() / "catalogue.json") << catalogue.dump(2);
    std::filesystem::copy_file(content.Path() / "catalogue.json", remote.Path() / "catalogue.json");

    Run run = BootAndWatch({.contentFolder = content.Path()});
    EXPECT_EQ(AddressablesManager::CurrentLoadedAssets(), 2);
    ExpectFilledAndWentOn(run);
}

}  // namespace
}  // namespace quorble::test
