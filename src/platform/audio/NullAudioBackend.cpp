// The silent backend: keeps each voice's playback time as a device would.
#include <algorithm>
#include <unordered_map>

#include "platform/audio/AudioBackend.h"

namespace qb {
namespace {

// Simulates playback with a clock per voice instead of producing sound. Play, Pause and Stop set a
// flag and the time, and Advance moves the playing voices forward and ends or wraps them at the
// clip's length. Calls with an unknown id are ignored or answer with false or zero.
class NullAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "null"; }
    std::uint32_t CreateVoice() override {
        voices_[next_] = {};
        // Ids start at 1 because AudioSource reads 0 as having no voice.
        return next_++;
    }
    void DestroyVoice(std::uint32_t v) override { voices_.erase(v); }
    void Apply(std::uint32_t v, const VoiceState& s) override {
        if (auto* voice = Find(v)) voice->state = s;
    }
    void Play(std::uint32_t v, bool fromStart) override {
        Voice* voice = Find(v);
        // Without a clip there is no length to play against, so the voice is not marked as
        // playing.
        if (!voice || !voice->state.clip) return;
        if (fromStart) voice->time = 0;
        voice->playing = true;
    }
    void Pause(std::uint32_t v) override {
        if (auto* voice = Find(v)) voice->playing = false;
    }
    void Stop(std::uint32_t v) override {
        if (auto* voice = Find(v)) {
            voice->playing = false;
            voice->time = 0;
        }
    }
    bool IsPlaying(std::uint32_t v) const override {
        auto it = voices_.find(v);
        return it != voices_.end() && it->second.playing;
    }
    float Time(std::uint32_t v) const override {
        auto it = voices_.find(v);
        return it == voices_.end() ? 0.0f : it->second.time;
    }
    void SetListener(const Vector3&, const Quaternion&) override {}
    void Advance(float dt) override {
        for (auto& [id, voice] : voices_) {
            if (!voice.playing || !voice.state.clip) continue;
            float length = voice.state.clip->Length();
            // Pitch scales the clock: 0.5 s at pitch 2 adds 1 s. A negative pitch counts as 0 and
            // holds the position.
            voice.time += dt * std::max(0.0f, voice.state.pitch);
            if (voice.time < length) continue;
            // Wrapping keeps the overshoot: a 2 s clip at 1.9 s advanced by 0.5 s lands at 0.4 s.
            // The length test matters because subtracting zero would never end the loop.
            if (voice.state.loop && length > 0) {
                while (voice.time >= length) voice.time -= length;
            } else {
                // A finished clip reads as stopped at 0, not at its length.
                voice.playing = false;
                voice.time = 0;
            }
        }
    }

private:
    struct Voice {
        VoiceState state;
        bool playing = false;
        float time = 0;
    };
    Voice* Find(std::uint32_t v) {
        auto it = voices_.find(v);
        return it == voices_.end() ? nullptr : &it->second;
    }
    std::unordered_map<std::uint32_t, Voice> voices_;
    std::uint32_t next_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }

}  // namespace qb
