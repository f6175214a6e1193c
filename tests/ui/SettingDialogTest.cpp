// The settings dialog opened from the main menu: opening changes and pulses nothing whatever the switches;
// each switch reaches the record and its service at once (sound effects, the menu's music, one haptic pulse).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DialogTestWorld.h"
#include "core/SoundManager.h"
#include "core/VibrationManager.h"
#include "platform/haptics/Haptics.h"
#include "platform/ui/Image.h"
#include "ui/SettingDialog.h"

namespace quorble::test {
namespace {

// Flips the settings dialog's switches and compares the saved record, the sound and vibration
// services and the haptic pulse counter afterwards. SetUp() loads a sound table with a looping
// music clip and a short effect, Open() goes through the menu's button, and TogglePath() turns a
// row name into the path the UI driver taps. The services and the pulse counter are shared state,
// so the tests put them in a known state before they open the dialog.
constexpr std::string_view Screen = "SettingDialog";

// Every sample is zero and there are 1000 per second, so 0.5f gives 500 samples.
std::shared_ptr<const qb::AudioClip> Clip(float seconds, const char* name) {
    return std::make_shared<qb::AudioClip>(name, 1, 1000,
                                           std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000), 0));
}

class SettingDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The menu's music and an effect with clips the null audio device plays.
        SoundConfig table;
        AudioConfig music;
        music.soundType = eSoundType::BGM;
        music.audioClip = Clip(30.0f, "music");
        // Looping keeps the 30 second clip from running out, so a false MusicPlaying() can't just
        // mean that the clip ended.
        music.loop = true;
        table.sounds[std::string(MainMenuUI::MainMusic)] = music;
        AudioConfig hit;
        hit.audioClip = Clip(0.5f, "hit");
        table.sounds["hit"] = hit;
        sound = SoundManager::I();
        sound->SetConfig(std::move(table));
        qb::Haptics::ResetCount();
    }

    SettingDialog* Open() { return OpenFromMenu<SettingDialog>(MainMenuUI::SettingButtonPath, Screen); }
    static std::string TogglePath(std::string_view row) {
        return PopupPath(Screen, "Panel/" + std::string(row) + "/Toggle");
    }
    // A missing pooled source or audio source counts as not playing, so the result is false rather
    // than a crash before any music has started.
    bool MusicPlaying() const {
        PooledAudioSource* music = sound->musicAudio();
        return music && music->audioSource() && music->audioSource()->IsPlaying();
    }

    SoundManager* sound = nullptr;
};

TEST_F(SettingDialogTest, OpeningShowsTheSwitchesAndChangesOrPulsesNothing) {
    const struct {
        bool sound, music, vibration;
    } cases[] = {{true, true, true}, {false, false, false}, {true, false, true}, {false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sound) + std::to_string(c.music) + std::to_string(c.vibration));
        save->SetSoundOn(c.sound);
        save->SetMusicOn(c.music);
        save->SetVibrationOn(c.vibration);
        // The services as they are, deliberately unlike the record: opening must not touch them.
        sound->SoundOn(!c.sound);
        sound->MusicOn(!c.music);
        VibrationManager::I()->VibrationOn(!c.vibration);
        // Reset after the vibration service is switched, so that a pulse from that call isn't
        // counted against the opening.
        qb::Haptics::ResetCount();
        // Comes after the three record setters, because a change mark left by them would look like
        // one made by the dialog.
        save->SetDataChanged(false);

        SettingDialog* dialog = Open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(ui.IsOn(TogglePath("Sound")), c.sound);
        EXPECT_EQ(ui.IsOn(TogglePath("Music")), c.music);
        EXPECT_EQ(ui.IsOn(TogglePath("Vibration")), c.vibration);
        EXPECT_EQ(ui.Get<qb::Image>(TogglePath("Music") + "/On")->Enabled(), c.music) << "the switch shows its state";
        EXPECT_EQ(qb::Haptics::PulseCount(), 0);
        EXPECT_FALSE(save->DataChanged());
        // With the record at sound on and the service at off, a dialog that pushed its switches
        // while opening would turn IsSoundOn() true here.
        EXPECT_EQ(sound->IsSoundOn(), !c.sound);
        EXPECT_EQ(sound->IsMusicOn(), !c.music);
        EXPECT_EQ(VibrationManager::I()->IsOn(), !c.vibration);

        ASSERT_TRUE(ui.Click(PopupPath(Screen, "Panel/ButtonClose")));
        ui.Step(2);
        EXPECT_EQ(CanvasManager::IsSpecificUIShown(Screen), nullptr);
    }
    // The counter was last reset inside the final pass, so this also covers that pass's closing.
    EXPECT_EQ(qb::Haptics::PulseCount(), 0);
}

TEST_F(SettingDialogTest, VibrationOnGivesExactlyOnePulseAndOffNone) {
    // Both record and service start off, so setting the switch to on is a real change.
    save->SetVibrationOn(false);
    VibrationManager::I()->VibrationOn(false);
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(ui.SetToggle(TogglePath("Vibration"), true));
    EXPECT_EQ(qb::Haptics::PulseCount(), 1);
    EXPECT_TRUE(save->VibrationOn());
    EXPECT_TRUE(VibrationManager::I()->IsOn());
    ASSERT_TRUE(ui.SetToggle(TogglePath("Vibration"), false));
    EXPECT_EQ(qb::Haptics::PulseCount(), 1) << "switching off gives none";
    EXPECT_FALSE(save->VibrationOn());
    EXPECT_FALSE(VibrationManager::I()->IsOn());
}

TEST_F(SettingDialogTest, SoundAndMusicReachTheSoundServiceAtOnce) {
    menu->ReloadMainUI();  // the menu's music starts
    ASSERT_TRUE(MusicPlaying());
    ASSERT_NE(Open(), nullptr);
    // Cleared after opening, so the mark checked below comes from the Music switch.
    save->SetDataChanged(false);

    ASSERT_TRUE(ui.SetToggle(TogglePath("Music"), false));
    EXPECT_FALSE(save->MusicOn());
    EXPECT_FALSE(sound->IsMusicOn());
    EXPECT_FALSE(MusicPlaying()) << "silenced at once";
    EXPECT_TRUE(save->DataChanged()) << "the next save keeps it";
    ASSERT_TRUE(ui.SetToggle(TogglePath("Music"), true));
    EXPECT_TRUE(MusicPlaying()) << "and back";

    qb::GameObject& target = qb::GameObject::Create("Target");
    ASSERT_TRUE(ui.SetToggle(TogglePath("Sound"), false));
    EXPECT_FALSE(save->SoundOn());
    EXPECT_FALSE(sound->IsSoundOn());
    EXPECT_EQ(sound->PlaySound("hit", target.transform()), nullptr) << "effects are off";
    EXPECT_TRUE(MusicPlaying()) << "the music is not an effect";
    ASSERT_TRUE(ui.SetToggle(TogglePath("Sound"), true));
    EXPECT_NE(sound->PlaySound("hit", target.transform()), nullptr);
    // The counter has run since SetUp(), so this covers all four switch changes.
    EXPECT_EQ(qb::Haptics::PulseCount(), 0) << "sound and music give no pulse";
}

}  // namespace
}  // namespace quorble::test
