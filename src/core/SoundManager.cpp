// The sound service.
#include "core/SoundManager.h"

#include "core/ObjectPool.h"

namespace quorble {

// Plays sounds by key: each request finds its row in the table, picks a player by sound type and
// hands the row to it. Effects borrow a new player from the pool for every call, while music keeps
// reusing the one in musicAudio_. The two on/off flags are read when a sound is due to start, so a
// delayed effect obeys the setting at the end of its wait. Awake registers the player template
// before asking for a pool under that name.
void SoundManager::Awake() {
    config_ = SoundConfig::LoadBuiltIn();
    PooledAudioSource::RegisterTemplate();
    audioSources_ = ObjectPool::CachePool(PooledAudioSource::kTemplateName, 10);
}

ObjectPool* SoundManager::audioSources() const { return audioSources_.Get(); }

PooledAudioSource* SoundManager::PlayAudioSource(std::string_view name, std::optional<qb::Vector3> position) {
    const AudioConfig* row = config_.GetAudio(name);
    if (!row) return nullptr;
    ObjectPool* pool = audioSources_.Get();
    if (!pool) pool = (audioSources_ = ObjectPool::CachePool(PooledAudioSource::kTemplateName, 10)).Get();
    PooledAudioSource* player = nullptr;
    bool playNow = true;
    if (row->soundType == eSoundType::BGM) {
        // Borrowed on the first music key only; later keys replay on this same player, so two
        // music tracks never get separate players here.
        if (!musicAudio_.IsValid()) musicAudio_ = pool->GetObject<PooledAudioSource>();
        player = musicAudio_.Get();
        playNow = musicOn;
    } else {
        if (!soundOn) return nullptr;
        player = pool->GetObject<PooledAudioSource>();
    }
    if (!player) return nullptr;
    player->Play(*row, position, playNow);
    return player;
}

void SoundManager::PlaySound(std::string_view name) { PlayAudioSource(name, std::nullopt); }

void SoundManager::PlaySound(std::string_view name, float delay) {
    // The key is copied into a string because the routine outlives this call and the caller's view
    // may not.
    qb::Tasks::StartRoutine(*this, PlayLater(std::string(name), delay));
}

qb::Task<void> SoundManager::PlayLater(std::string name, float delay) {
    qb::Ref<SoundManager> self = this;
    co_await qb::Tasks::Delay(delay);
    if (SoundManager* s = self.Get()) s->PlayAudioSource(name, std::nullopt);
}

void SoundManager::PlaySound(std::string_view name, qb::Vector3 position) { PlayAudioSource(name, position); }

PooledAudioSource* SoundManager::PlaySound(std::string_view name, qb::Transform& target) {
    PooledAudioSource* player = PlayAudioSource(name, target.Position());
    if (player) player->Attach(target);
    return player;
}

void SoundManager::MusicOn(bool isOn) {
    // The flag is set even when no music player exists yet, so that the first music key still
    // follows it.
    musicOn = isOn;
    PooledAudioSource* music = musicAudio_.Get();
    if (!music) return;
    if (isOn)
        music->Resume();
    else
        StopMusic();
}

void SoundManager::StopMusic() {
    if (PooledAudioSource* music = musicAudio_.Get()) music->Stop();
}

void SoundManager::SoundOn(bool isOn) { soundOn = isOn; }

void SoundSO::PlaySound() const {
    if (SoundManager* m = SoundManager::I()) m->PlaySound(soundKey);
}

}  // namespace quorble
