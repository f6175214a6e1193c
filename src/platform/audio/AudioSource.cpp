// AudioSource and AudioListener.
#include "platform/audio/AudioSource.h"

#include "platform/audio/Audio.h"
#include "platform/scene/GameObject.h"

namespace qb {

// Connects a component to one backend voice: Awake registers the source and creates the voice, the
// setters push the whole VoiceState to it, and OnDestroy releases it. A voice_ of 0 means there is
// no voice, and playback calls then do nothing. The listener part tells the audio system which
// component to follow.
void AudioSource::Attach(AudioBackend& backend) {
    voice_ = backend.CreateVoice();
    state_.position = transform().Position();
    backend.Apply(voice_, state_);
}

void AudioSource::Awake() {
    AudioSystem& system = Audio::System();
    system.Add(*this);
    Attach(system.Backend());
}

void AudioSource::OnEnable() {
    // Play returns early without a voice, so this relies on Awake having run first.
    if (playOnAwake_ && state_.clip) Play();
}

void AudioSource::OnDisable() {
    // A disabled source falls silent, as an inactive object's would.
    if (voice_) Audio::System().Backend().Stop(voice_);
    paused_ = false;
}

void AudioSource::OnDestroy() {
    AudioSystem& system = Audio::System();
    system.Remove(*this);
    if (voice_) system.Backend().DestroyVoice(voice_);
    voice_ = 0;
}

void AudioSource::Push() {
    if (voice_) Audio::System().Backend().Apply(voice_, state_);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    state_.clip = std::move(clip);
    if (!voice_) return;
    AudioBackend& b = Audio::System().Backend();
    // The voice stays stopped after the change, and clearing paused_ means UnPause cannot start
    // the new clip; Play is needed.
    b.Stop(voice_);  // a new clip starts from its beginning
    paused_ = false;
    b.Apply(voice_, state_);
}

void AudioSource::Play() {
    if (!voice_ || !state_.clip) return;
    // The per-frame update skips flat sources and runs at the end of the frame, so the stored
    // position may be stale here.
    SyncPosition();
    Audio::System().Backend().Play(voice_, true);
    paused_ = false;
}

void AudioSource::Pause() {
    // Pausing a stopped source leaves paused_ false, so a later UnPause does not start it.
    if (!voice_ || !IsPlaying()) return;
    Audio::System().Backend().Pause(voice_);
    paused_ = true;
}

void AudioSource::UnPause() {
    if (!voice_ || !paused_) return;
    Audio::System().Backend().Play(voice_, false);
    paused_ = false;
}

void AudioSource::Stop() {
    if (voice_) Audio::System().Backend().Stop(voice_);
    paused_ = false;
}

bool AudioSource::IsPlaying() const { return voice_ && Audio::System().Backend().IsPlaying(voice_); }

float AudioSource::PlaybackTime() const { return voice_ ? Audio::System().Backend().Time(voice_) : 0.0f; }

void AudioSource::SyncPosition() {
    Vector3 p = transform().Position();
    if (p == state_.position) return;
    state_.position = p;
    Push();
}

void AudioListener::OnEnable() { Audio::System().SetListener(this); }

void AudioListener::OnDisable() {
    // If A and then B were enabled, B is the listener, and disabling A must not clear it.
    if (Audio::System().Listener() == this) Audio::System().SetListener(nullptr);
}

}  // namespace qb
