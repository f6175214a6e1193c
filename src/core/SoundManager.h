// SoundManager: every sound of the game, played by key from the sound table.
//
//   SoundManager::I()->PlaySound("kill");                        no position
//   SoundManager::I()->PlaySound("ball_hit", hitPoint);          at a world position
//   PooledAudioSource* steps = SoundManager::I()->PlaySound("foot_step_player", character.transform());
//                                                                following the target until steps->StopUse()
// Effects play on players lent by a pool (10 made at creation, growing by one when none is idle); music has one
// player kept for the run. A key without a row plays nothing and returns null; with effects off, effects
// return null; with music off, a music key loads its clip silently and MusicOn(true) starts it.
#pragma once

#include <optional>
#include <string_view>

#include "core/PooledAudioSource.h"
#include "core/SingletonComponent.h"
#include "core/SoundConfig.h"

namespace quorble {

class ObjectPool;

class SoundManager : public SingletonComponent<SoundManager> {
    QB_COMPONENT(SoundManager)
public:
    void PlaySound(std::string_view name);
    // Waits `delay` seconds of game time, then plays the key without a position.
    void PlaySound(std::string_view name, float delay);
    void PlaySound(std::string_view name, qb::Vector3 position);
    PooledAudioSource* PlaySound(std::string_view name, qb::Transform& target);

    void MusicOn(bool isOn);
    void StopMusic();
    void SoundOn(bool isOn);
    bool IsMusicOn() const { return musicOn; }
    bool IsSoundOn() const { return soundOn; }

    const SoundConfig& config() const { return config_; }
    // Replaces the table (tests and tools); the shipped one is read at creation.
    void SetConfig(SoundConfig config) { config_ = std::move(config); }
    ObjectPool* audioSources() const;
    PooledAudioSource* musicAudio() const { return musicAudio_.Get(); }

protected:
    void Awake() override;

private:
    PooledAudioSource* PlayAudioSource(std::string_view name, std::optional<qb::Vector3> position);
    qb::Task<void> PlayLater(std::string name, float delay);

    SoundConfig config_;
    qb::Ref<ObjectPool> audioSources_;
    qb::Ref<PooledAudioSource> musicAudio_;
    bool musicOn = true;
    bool soundOn = true;
};

// SoundSO: a sound key held by content (animation events, effects, the money flight), played on request.
struct SoundSO {
    std::string soundKey;
    void PlaySound() const;
};

}  // namespace quorble
