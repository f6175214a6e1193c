// Sound output through OpenAL Soft: one AL source per voice, one buffer per clip.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <unordered_map>

#include "platform/audio/AudioBackend.h"
#include "platform/log/Log.h"

namespace qb {
namespace {

// Drives OpenAL with a source for each voice and a shared buffer for each clip. Apply brings a
// source in line with a VoiceState, creating the clip's buffer on first use, while Play, Pause and
// Stop act on the source directly. The calls work on the current AL context, which
// MakeOpenAlAudioBackend sets up before constructing the object. Positions and directions have z
// negated on their way to AL.
class OpenAlAudioBackend final : public AudioBackend {
public:
    OpenAlAudioBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        // Gain falls in a straight line from full at the reference distance to silence at the
        // maximum: with 1 and 500, a source 250.5 away plays at half gain.
        alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    }
    ~OpenAlAudioBackend() override {
        // Sources go first, since AL refuses to delete a buffer that is still attached to one.
        for (auto& [id, voice] : voices_) alDeleteSources(1, &voice.source);
        for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }
    const char* Name() const override { return "OpenAL"; }

    std::uint32_t CreateVoice() override {
        ALuint source = 0;
        alGenSources(1, &source);
        // A return of 0 leaves the AudioSource without a voice, so it stays silent instead of
        // failing.
        if (alGetError() != AL_NO_ERROR) return 0;
        voices_[next_] = {source, nullptr};
        return next_++;
    }
    void DestroyVoice(std::uint32_t v) override {
        auto it = voices_.find(v);
        if (it == voices_.end()) return;
        alSourceStop(it->second.source);
        alDeleteSources(1, &it->second.source);
        voices_.erase(it);
    }
    void Apply(std::uint32_t v, const VoiceState& s) override {
        auto it = voices_.find(v);
        if (it == voices_.end()) return;
        ALuint src = it->second.source;
        // AL rejects a buffer change on a playing or paused source, hence the stop. Comparing
        // addresses is enough because buffers_ keeps each uploaded clip alive, so its address
        // cannot be reused by another clip.
        if (it->second.clip != s.clip.get()) {
            alSourceStop(src);
            alSourcei(src, AL_BUFFER, s.clip ? static_cast<ALint>(BufferFor(s.clip)) : 0);
            it->second.clip = s.clip.get();
        }
        alSourcef(src, AL_GAIN, std::max(0.0f, s.volume));
        // AL accepts only pitches above zero, so 0 or a negative value becomes 0.01 and the sound
        // crawls instead of halting.
        alSourcef(src, AL_PITCH, std::clamp(s.pitch, 0.01f, 8.0f));
        alSourcei(src, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
        // There is no partial blend here: 0.4 plays flat and 0.5 plays fully positioned.
        bool positioned = s.spatialBlend >= 0.5f;
        // A flat source is made relative to the listener and put at the origin below, so it stays
        // at the listener's ears wherever the listener moves.
        alSourcei(src, AL_SOURCE_RELATIVE, positioned ? AL_FALSE : AL_TRUE);
        if (positioned) {
            alSource3f(src, AL_POSITION, s.position.x, s.position.y, -s.position.z);  // AL is right-handed
            alSourcef(src, AL_REFERENCE_DISTANCE, std::max(0.01f, s.minDistance));
            // The maximum is never set below minDistance: 10 and 5 give 10 for both.
            alSourcef(src, AL_MAX_DISTANCE, std::max(s.minDistance, s.maxDistance));
        } else {
            alSource3f(src, AL_POSITION, 0, 0, 0);
        }
    }
    void Play(std::uint32_t v, bool fromStart) override {
        auto it = voices_.find(v);
        if (it == voices_.end()) return;
        // Rewinding first makes even a paused source begin again; without it, alSourcePlay resumes
        // a paused source where it stopped.
        if (fromStart) alSourceRewind(it->second.source);
        alSourcePlay(it->second.source);
    }
    void Pause(std::uint32_t v) override {
        if (auto it = voices_.find(v); it != voices_.end()) alSourcePause(it->second.source);
    }
    void Stop(std::uint32_t v) override {
        if (auto it = voices_.find(v); it != voices_.end()) alSourceStop(it->second.source);
    }
    bool IsPlaying(std::uint32_t v) const override {
        auto it = voices_.find(v);
        if (it == voices_.end()) return false;
        ALint state = 0;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    float Time(std::uint32_t v) const override {
        auto it = voices_.find(v);
        if (it == voices_.end()) return 0;
        ALfloat seconds = 0;
        alGetSourcef(it->second.source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    void SetListener(const Vector3& p, const Quaternion& r) override {
        Vector3 f = r * math::Forward();
        Vector3 u = r * math::Up();
        // AL expects the facing vector followed by the up vector. The z flip must match the one
        // used for positions, or left and right would not agree: a facing of (0, 0, 1) becomes (0,
        // 0, -1).
        ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
        alListener3f(AL_POSITION, p.x, p.y, -p.z);
        alListenerfv(AL_ORIENTATION, orientation);
    }
    void Advance(float) override {}

private:
    struct Voice {
        ALuint source;
        // Used just to detect a clip change; ownership lies with the Buffer entry.
        const AudioClip* clip;
    };
    struct Buffer {
        ALuint id;
        std::shared_ptr<const AudioClip> clip;  // kept alive while its buffer exists
    };
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        // Voices playing the same clip share one buffer. Entries are not dropped until the backend
        // is destroyed, so each clip used stays in memory until then.
        auto it = buffers_.find(clip.get());
        if (it != buffers_.end()) return it->second.id;
        ALuint id = 0;
        alGenBuffers(1, &id);
        // Samples() counts both channels, so the byte size needs no channel factor: 2 stereo
        // frames are 4 samples, or 8 bytes. AL copies the data during this call.
        alBufferData(id, clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->Samples().data(),
                     static_cast<ALsizei>(clip->Samples().size() * sizeof(std::int16_t)), clip->SampleRate());
        buffers_[clip.get()] = {id, clip};
        return id;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::unordered_map<std::uint32_t, Voice> voices_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::uint32_t next_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeOpenAlAudioBackend(const char* deviceName) {
    // A null name asks OpenAL for the default device, so both null and empty strings lead there.
    ALCdevice* device = alcOpenDevice(deviceName && *deviceName ? deviceName : nullptr);
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    // On failure the context is destroyed before its device is closed, and null lets the caller
    // fall back to the silent backend.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenAlAudioBackend>(device, context);
}

}  // namespace qb
