// The sound service on the null audio backend.
#include <gtest/gtest.h>

#include "core/ObjectPool.h"
#include "core/SoundManager.h"
#include "platform/render/Constraint.h"
#include "support/TestWorld.h"

namespace quorble {
namespace {

// Drives the sound service through a small table of effects and music and watches which pooled
// players are lent, moved and given back. Clip builds silent clips of 1000 samples per second, so
// 0.5 s becomes 500 zero samples and the clip length alone sets the timing. The fixture installs
// the table into the singleton before each test, and the tests then advance the world by chosen
// times and compare idle counts, playback positions and player positions.
std::shared_ptr<const qb::AudioClip> Clip(float seconds, const char* name) {
    return std::make_shared<qb::AudioClip>(name, 1, 1000,
                                           std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000), 0));
}

class SoundManagerTest : public qb::test::EngineTest {
protected:
    void SetUp() override {
        SoundConfig table;
        AudioConfig hit;
        hit.audioClip = Clip(0.5f, "hit");
        hit.volume = 0.7f;
        hit.basePitch = 1.2f;
        hit.randomPitchOffset = 0.1f;
        table.sounds["hit"] = hit;
        // A copy of the hit row, so clip, volume and pitch stay the same and only looping differs.
        AudioConfig steps = hit;
        steps.loop = true;
        table.sounds["steps"] = steps;
        AudioConfig music;
        music.soundType = eSoundType::BGM;
        music.audioClip = Clip(10.0f, "music");
        music.loop = true;
        table.sounds["music"] = music;
        // Keeps the music type and the looping of the first track; only the clip changes, which is
        // what the switching test relies on.
        AudioConfig other = music;
        other.audioClip = Clip(8.0f, "other");
        table.sounds["other_music"] = other;
        // No manager is placed in the scene, so this access creates one. The table has to be set
        // before the first PlaySound can find a row.
        sound = SoundManager::I();
        sound->SetConfig(std::move(table));
        // Drops whatever start-up logged, so a test can demand an empty log for its own calls.
        world.log.Clear();
    }
    // Players waiting in the pool. A lent player lowers the number until it is returned.
    int Idle() { return sound->audioSources()->IdleCount(); }
    SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, EffectsBorrowPlayersAndGiveThemBackAfterTheClip) {
    EXPECT_EQ(Idle(), 10) << "ten players made at creation";
    for (int i = 0; i < 11; ++i) sound->PlaySound("hit");
    EXPECT_EQ(Idle(), 0);
    EXPECT_EQ(sound->audioSources()->CacheNum(), 11) << "the eleventh effect made a player";
    qb::Time::SetTimeScale(0);  // the return counts real time
    // The clip lasts 0.5 s and the return follows 0.5 s later, so players are due at 1.0 s: 0.9 s
    // is too early, and the further 0.2 s reaches 1.1 s.
    world.StepSeconds(0.9f);
    EXPECT_EQ(Idle(), 0) << "not before clip length + 0.5 s";
    world.StepSeconds(0.2f);
    EXPECT_EQ(Idle(), 11);
}

TEST_F(SoundManagerTest, PitchAndVolumeComeFromTheTable) {
    // The pitch is drawn at random, so many plays are needed for an out-of-range value to have a
    // fair chance of showing.
    for (int i = 0; i < 50; ++i) {
        sound->PlaySound("hit", qb::Vector3(1, 2, 3));
    }
    for (const auto& child : sound->audioSources()->transform().Children()) (void)child;
    auto players = world.engine.scene().FindObjectsOfType<PooledAudioSource>();
    ASSERT_FALSE(players.empty());
    for (PooledAudioSource* p : players) {
        EXPECT_FLOAT_EQ(p->audioSource()->Volume(), 0.7f);
        // The base pitch of 1.2 with an offset of up to 0.1 either way gives 1.1 to 1.3; the small
        // margin absorbs float rounding.
        EXPECT_GE(p->audioSource()->Pitch(), 1.1f - 1e-6f);
        EXPECT_LE(p->audioSource()->Pitch(), 1.3f + 1e-6f);
        EXPECT_EQ(p->transform().Position(), qb::Vector3(1, 2, 3));
    }
}

TEST_F(SoundManagerTest, SwitchesAndMissingKeys) {
    sound->SoundOn(false);
    sound->PlaySound("hit");
    EXPECT_EQ(Idle(), 10) << "effects off: nothing plays";
    sound->PlaySound("no_such_key");
    EXPECT_EQ(Idle(), 10);
    EXPECT_TRUE(world.log.Lines().empty()) << "a key without a row is silence, not an error";

    // Effects are still switched off here, which shows that the two switches work independently.
    sound->MusicOn(false);
    sound->PlaySound("music");
    ASSERT_NE(sound->musicAudio(), nullptr) << "music still loads with effects off";
    EXPECT_FALSE(sound->musicAudio()->audioSource()->IsPlaying()) << "music off: loaded but silent";
    sound->MusicOn(true);
    EXPECT_TRUE(sound->musicAudio()->audioSource()->IsPlaying());
    world.StepSeconds(1.0f);
    sound->MusicOn(false);
    // Read after the music was switched off, so it is the paused position that switching on again
    // has to resume from.
    float at = sound->musicAudio()->audioSource()->PlaybackTime();
    sound->MusicOn(true);
    EXPECT_FLOAT_EQ(sound->musicAudio()->audioSource()->PlaybackTime(), at) << "continues where it paused";
}

TEST_F(SoundManagerTest, TheSameMusicIsNotRestartedAndAnotherSwitchesClip) {
    sound->PlaySound("music");
    world.StepSeconds(1.0f);
    PooledAudioSource* music = sound->musicAudio();
    float at = music->audioSource()->PlaybackTime();
    sound->PlaySound("music");
    // No time passes between the two requests, so an unchanged position means the second one did
    // not restart the clip.
    EXPECT_FLOAT_EQ(music->audioSource()->PlaybackTime(), at);
    sound->PlaySound("other_music");
    EXPECT_EQ(sound->musicAudio(), music) << "one music player for the run";
    EXPECT_EQ(music->audioSource()->Clip()->Name(), "other");
    // Another clip starts from its beginning, although the player was already 1 s into the
    // previous one.
    EXPECT_FLOAT_EQ(music->audioSource()->PlaybackTime(), 0.0f);
    world.StepSeconds(5.0f);
    EXPECT_TRUE(music->audioSource()->IsPlaying()) << "music never returns itself";
}

TEST_F(SoundManagerTest, LoopingEffectFollowsItsTargetUntilStopUse) {
    qb::GameObject& walker = qb::GameObject::Create("Walker");
    PooledAudioSource* steps = sound->PlaySound("steps", walker.transform());
    ASSERT_NE(steps, nullptr);
    walker.transform().SetPosition({5, 0, 0});
    // Two seconds is well past the 1.0 s at which the non-looping effect with the same clip would
    // have been returned.
    world.StepSeconds(2.0f);
    EXPECT_TRUE(steps->audioSource()->IsPlaying()) << "a looping effect stays out";
    EXPECT_EQ(steps->transform().Position(), qb::Vector3(5, 0, 0));
    steps->StopUse();
    // The constraint has to be switched off on return, or the idle player would go on trailing the
    // walker.
    EXPECT_FALSE(steps->positionConstraint()->IsConstraintActive());
    walker.transform().SetPosition({9, 0, 0});
    world.Step();
    EXPECT_EQ(steps->transform().Position(), qb::Vector3(5, 0, 0)) << "a returned player follows nothing";
}

TEST_F(SoundManagerTest, StaleReturnTimerNeverTakesBackARelentPlayer) {
    sound->PlaySound("hit");  // one player out, due back at 1.0 s
    PooledAudioSource* first = nullptr;
    for (auto* p : world.engine.scene().FindObjectsOfType<PooledAudioSource>()) first = p;
    ASSERT_NE(first, nullptr);
    world.StepSeconds(0.3f);
    first->StopUse();  // returned early...
    qb::GameObject& walker = qb::GameObject::Create("Walker");
    PooledAudioSource* again = sound->PlaySound("steps", walker.transform());  // ...and lent again, looping
    ASSERT_EQ(again, first) << "the last returned player is lent first";
    // 0.3 s have already passed, so this reaches 1.8 s, beyond the 1.0 s at which the first loan's
    // timer was due.
    world.StepSeconds(1.5f);
    EXPECT_TRUE(again->IsActiveAndEnabled()) << "the old timer was cancelled";
    EXPECT_TRUE(again->audioSource()->IsPlaying());
}

}  // namespace
}  // namespace quorble
