// Audio on the null backend: WAV reading, source playback state, and the fallback when no device opens.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/ResourceMemory.h"
#include "platform/scene/GameObject.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

// A 16-bit PCM WAV of `frames` silent frames.
std::string Wav(int channels, int rate, int frames, int bits = 16, int encoding = 1) {
    // WAV numbers are little-endian. Writing them byte by byte, lowest first, gives the same file
    // on any host.
    auto u32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [](std::string& s, std::uint16_t v) {
        s.push_back(static_cast<char>(v & 0xff));
        s.push_back(static_cast<char>(v >> 8));
    };
    // For 2 channels, 16 bits and 11025 frames this is 11025 * 2 * 16 / 8 = 44100 bytes.
    std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * channels * bits / 8);
    std::string w = "RIFF";
    // The RIFF size leaves out its own first 8 bytes. The 36 is made up of 4 for "WAVE", 8 + 16
    // for the fmt chunk and 8 for the data chunk's header.
    u32(w, 36 + dataBytes);
    w += "WAVEfmt ";
    u32(w, 16);
    u16(w, static_cast<std::uint16_t>(encoding));
    u16(w, static_cast<std::uint16_t>(channels));
    u32(w, static_cast<std::uint32_t>(rate));
    u32(w, static_cast<std::uint32_t>(rate * channels * bits / 8));
    // The bytes of one frame over all channels, 4 for 16-bit stereo.
    u16(w, static_cast<std::uint16_t>(channels * bits / 8));
    u16(w, static_cast<std::uint16_t>(bits));
    w += "data";
    u32(w, dataBytes);
    w.append(dataBytes, '\0');
    return w;
}

TEST(AudioClipTest, ReadsPcmWav) {
    auto clip = AudioClip::FromWav(Wav(2, 22050, 11025), "stereo");
    ASSERT_TRUE(clip.Ok()) << clip.ErrorMessage();
    EXPECT_EQ(clip.Value()->Channels(), 2);
    EXPECT_EQ(clip.Value()->FrameCount(), 11025u);
    // 11025 frames at 22050 per second last half a second. Stereo does not double it, as a frame
    // holds one sample for each channel.
    EXPECT_FLOAT_EQ(clip.Value()->Length(), 0.5f);
}

TEST(AudioClipTest, ItsSamplesAreCountedWhileItLives) {
    // The counter is shared by the whole process and may not start at zero, so the test compares
    // differences.
    const std::int64_t before = ResourceMemory::Held(ResourceKind::SoundSamples);
    {
        auto clip = AudioClip::FromWav(Wav(2, 22050, 11025), "stereo");
        ASSERT_TRUE(clip);
        // Frames times channels times 2 bytes, 44100 in all. The inner block ends the clip's life,
        // after which the counter must be back where it began.
        EXPECT_EQ(clip.Value()->SampleBytes(), 11025 * 2 * 2);
        EXPECT_EQ(ResourceMemory::Held(ResourceKind::SoundSamples) - before, 11025 * 2 * 2);
    }
    EXPECT_EQ(ResourceMemory::Held(ResourceKind::SoundSamples), before);
}

TEST(AudioClipTest, RefusesWhatItCannotPlay) {
    std::string good = Wav(1, 44100, 100);
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    // The good file has 44 bytes of header and 200 of samples. Cutting 50 leaves 150 where the
    // data chunk promises 200; keeping 36 ends the file right after the fmt chunk, before any data
    // chunk. A data chunk of length zero is a case of its own.
    const Case cases[] = {
        {"empty", "", "not a RIFF/WAVE file"},
        {"truncated", good.substr(0, good.size() - 50), "truncated chunk"},
        {"8-bit", Wav(1, 44100, 100, 8), "only 16-bit PCM"},
        {"float", Wav(1, 44100, 100, 16, 3), "only 16-bit PCM"},
        {"six channels", Wav(6, 44100, 100), "only mono and stereo"},
        {"no samples", Wav(1, 44100, 0), "no samples"},
        {"header only", good.substr(0, 36), "no data chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = AudioClip::FromWav(c.bytes, "bad");
        ASSERT_FALSE(clip.Ok());
        EXPECT_NE(clip.ErrorMessage().find(c.why), std::string::npos) << clip.ErrorMessage();
        EXPECT_NE(clip.ErrorMessage().find("'bad'"), std::string::npos);
    }
}

class AudioSourceTest : public test::EngineTest {
protected:
    std::shared_ptr<const AudioClip> Clip(float seconds) {
        // At 1000 frames a second, a length in seconds converts simply: 0.5 gives 500 frames.
        return AudioClip::FromWav(Wav(1, 1000, static_cast<int>(seconds * 1000)), "clip").Value();
    }
    AudioSource& MakeSource() {
        auto& s = GameObject::Create("Speaker").AddComponent<AudioSource>();
        // Makes Play the one thing that starts a sound, so each test sets the moment itself.
        s.SetPlayOnAwake(false);
        return s;
    }
};

TEST_F(AudioSourceTest, OneShotEndsAfterItsLengthInRealTime) {
    AudioSource& s = MakeSource();
    s.SetClip(Clip(0.5f));
    s.Play();
    Time::SetTimeScale(0);  // sounds do not follow the game's time scale
    world.StepSeconds(0.4f);
    EXPECT_TRUE(s.IsPlaying());
    // Now 0.6 s have passed in total, beyond the clip's 0.5 s.
    world.StepSeconds(0.2f);
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(AudioSourceTest, PauseContinuesAndNewClipRewinds) {
    AudioSource& s = MakeSource();
    s.SetClip(Clip(1.0f));
    s.Play();
    world.StepSeconds(0.3f);
    s.Pause();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(s.IsPaused());
    // Read back instead of assumed to be 0.3, since stepping in frames need not land on that value
    // exactly.
    float at = s.PlaybackTime();
    world.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(s.PlaybackTime(), at) << "paused time stands still";
    s.UnPause();
    world.StepSeconds(0.1f);
    EXPECT_GT(s.PlaybackTime(), at);
    s.SetClip(Clip(2.0f));
    EXPECT_FALSE(s.IsPlaying()) << "setting a clip rewinds and stops";
    EXPECT_FLOAT_EQ(s.PlaybackTime(), 0.0f);
}

// Both sources run through the same 0.3 s. The 0.2 s clip has passed its end and survives by
// looping alone.
TEST_F(AudioSourceTest, LoopKeepsPlayingAndPitchSpeedsItUp) {
    AudioSource& loop = MakeSource();
    loop.SetClip(Clip(0.2f));
    loop.SetLoop(true);
    loop.Play();
    AudioSource& fast = MakeSource();
    fast.SetClip(Clip(0.5f));
    fast.SetPitch(2.0f);
    fast.Play();
    world.StepSeconds(0.3f);
    EXPECT_TRUE(loop.IsPlaying());
    EXPECT_FALSE(fast.IsPlaying()) << "double pitch ends a 0.5 s clip after 0.25 s";
}

TEST_F(AudioSourceTest, PlayOnAwakeAndDisableSilences) {
    GameObject& go = GameObject::Create("Speaker");
    // The object is made inactive before the component is added, so the source is not enabled
    // until its clip is set. Activating it then is what starts the sound.
    go.SetActive(false);
    auto& s = go.AddComponent<AudioSource>();
    s.SetClip(Clip(1.0f));
    go.SetActive(true);
    EXPECT_TRUE(s.IsPlaying()) << "play-on-awake starts when enabled";
    go.SetActive(false);
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(AudioSourceTest, UnopenableDeviceFallsBackToSilenceWithOneLine) {
    Audio::UseDevice("no such sound device");
    EXPECT_STREQ(Audio::BackendName(), "null");
    // The fallback must warn once, and later playback must find a working backend.
    EXPECT_EQ(world.log.Count(LogLevel::Warning, "could not be opened"), 1);
    AudioSource& s = MakeSource();
    s.SetClip(Clip(0.5f));
    s.Play();
    EXPECT_TRUE(s.IsPlaying()) << "the game goes on with the null backend";
    // The backend is chosen through static calls, so the test leaves the null one selected for
    // whatever runs next.
    Audio::UseNull();
}

}  // namespace
}  // namespace qb
