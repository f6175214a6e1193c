// The settings survive a restart: switched off in the settings dialog of one run of the game, they are off in
// the sound service, the music and the haptics of the next run on the same data folder, and in its dialog.
#include <gtest/gtest.h>

#include <string>

#include "GameManagerTestWorld.h"
#include "core/SoundManager.h"
#include "core/VibrationManager.h"
#include "data/GameSave.h"
#include "platform/haptics/Haptics.h"
#include "platform/storage/Preferences.h"
#include "support/ui/UIDriver.h"
#include "ui/MainMenuUI.h"
#include "ui/SettingDialog.h"

namespace quorble::test {
namespace {

constexpr const char* kSettings = "Canvas/UI/Menu/MainMenuUI/SideButtons/SettingButton";

std::string Toggle(std::string_view row) {
    return "Canvas/UI/Popup/SettingDialog/Panel/" + std::string(row) + "/Toggle";
}

// One run of the game on `folder`.
class GameRun : public GameStart {
public:
    explicit GameRun(const std::filesystem::path& folder)
        : GameStart("restart-device", {.dataFolder = folder, .splashScreen = false}) {}
};

// Opens the settings from the menu as a player does.
SettingDialog* OpenSettings(qb::test::TestWorld& world, qb::test::UIDriver& ui) {
    EXPECT_TRUE(ui.Click(kSettings)) << ui.CanClick(kSettings);
    world.StepFrames(5);
    return dynamic_cast<SettingDialog*>(CanvasManager::IsSpecificUIShown("SettingDialog"));
}

TEST(SettingsRestartTest, SwitchesTurnedOffInTheDialogAreOffAfterARestart) {
    qb::test::TempFolder folder;
    {
        GameRun run(folder.Path());
        ASSERT_TRUE(run.RunStartupToMenu());
        qb::test::UIDriver ui(run.world);
        ASSERT_NE(OpenSettings(run.world, ui), nullptr);
        for (const char* row : {"Sound", "Music", "Vibration"}) ASSERT_TRUE(ui.SetToggle(Toggle(row), false)) << row;
        EXPECT_FALSE(SoundManager::I()->IsMusicOn());
        run.Quit();  // the quit saves
    }
    {
        qb::Haptics::ResetCount();
        GameRun run(folder.Path());
        ASSERT_TRUE(run.RunStartupToMenu());
        EXPECT_FALSE(GameSave::I()->SoundOn());
        EXPECT_FALSE(GameSave::I()->MusicOn());
        EXPECT_FALSE(GameSave::I()->VibrationOn());
        EXPECT_FALSE(SoundManager::I()->IsSoundOn());
        EXPECT_FALSE(SoundManager::I()->IsMusicOn());
        PooledAudioSource* music = SoundManager::I()->musicAudio();
        EXPECT_FALSE(music && music->audioSource() && music->audioSource()->IsPlaying())
            << "the menu's music stays silent";
        EXPECT_FALSE(VibrationManager::I()->IsOn());
        EXPECT_EQ(qb::Haptics::PulseCount(), 0) << "vibration off: the start-up gives no pulse";
        qb::test::UIDriver ui(run.world);
        ASSERT_NE(OpenSettings(run.world, ui), nullptr);
        for (const char* row : {"Sound", "Music", "Vibration"}) EXPECT_FALSE(ui.IsOn(Toggle(row))) << row;
    }
    qb::Preferences::UseMemory();  // done with the folder before it is removed
}

}  // namespace
}  // namespace quorble::test
