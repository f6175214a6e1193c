// AudioSource: plays one clip at a time from its object's position.
//
//   source.SetClip(clip);   // rewinds
//   source.Play();          // from the start; Pause / UnPause continue; Stop rewinds
//   source.IsPlaying();     // false once a non-looping clip has ended, and while paused
// Settings apply at once, also while playing. Play-on-awake plays the clip when the source is enabled.
#pragma once

#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/scene/Component.h"

namespace qb {

class AudioSource : public Component {
    QB_COMPONENT(AudioSource)
public:
    const std::shared_ptr<const AudioClip>& Clip() const { return state_.clip; }
    void SetClip(std::shared_ptr<const AudioClip> clip);
    float Volume() const { return state_.volume; }
    void SetVolume(float v) {
        state_.volume = v;
        Push();
    }
    float Pitch() const { return state_.pitch; }
    void SetPitch(float p) {
        state_.pitch = p;
        Push();
    }
    bool Loop() const { return state_.loop; }
    void SetLoop(bool l) {
        state_.loop = l;
        Push();
    }
    int Priority() const { return state_.priority; }
    void SetPriority(int p) {
        state_.priority = p;
        Push();
    }
    float SpatialBlend() const { return state_.spatialBlend; }
    void SetSpatialBlend(float b) {
        state_.spatialBlend = b;
        Push();
    }
    float MinDistance() const { return state_.minDistance; }
    void SetMinDistance(float d) {
        state_.minDistance = d;
        Push();
    }
    float MaxDistance() const { return state_.maxDistance; }
    void SetMaxDistance(float d) {
        state_.maxDistance = d;
        Push();
    }
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool p) { playOnAwake_ = p; }

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    bool IsPlaying() const;
    bool IsPaused() const { return paused_; }
    float PlaybackTime() const;

    // Called by the audio system each frame: follows the object's position.
    void SyncPosition();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    void Push();
    void Attach(AudioBackend& backend);  // makes this source's voice on a backend
    VoiceState state_;
    std::uint32_t voice_ = 0;
    bool playOnAwake_ = true;
    bool paused_ = false;
};

// AudioListener: the ears; the audio system follows the active one.
class AudioListener : public Component {
    QB_COMPONENT(AudioListener)
protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace qb
