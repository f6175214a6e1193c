// The seam between audio sources and the sound output. One voice per source; the backend owns what it makes.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/base/Math.h"

namespace qb {

// What a source asks of its voice each frame; the backend applies what changed.
struct VoiceState {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    int priority = 128;
    float spatialBlend = 0;  // 0 flat, 1 positioned
    float minDistance = 1;
    float maxDistance = 500;
    Vector3 position{0};
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    virtual std::uint32_t CreateVoice() = 0;
    virtual void DestroyVoice(std::uint32_t voice) = 0;
    virtual void Apply(std::uint32_t voice, const VoiceState& state) = 0;
    // Starts from the beginning (rewind) or continues a paused voice.
    virtual void Play(std::uint32_t voice, bool fromStart) = 0;
    virtual void Pause(std::uint32_t voice) = 0;
    virtual void Stop(std::uint32_t voice) = 0;
    virtual bool IsPlaying(std::uint32_t voice) const = 0;
    // Playback position in seconds.
    virtual float Time(std::uint32_t voice) const = 0;
    virtual void SetListener(const Vector3& position, const Quaternion& rotation) = 0;
    // Advances by real seconds (the null backend's clock; real devices play by themselves).
    virtual void Advance(float realSeconds) = 0;
};

// Plays nothing but keeps time as a device would: tests and machines without sound use it.
std::unique_ptr<AudioBackend> MakeNullAudioBackend();
// OpenAL Soft on the named device (empty: the default). Null when the device cannot be opened.
std::unique_ptr<AudioBackend> MakeOpenAlAudioBackend(const char* deviceName);

}  // namespace qb
