// PooledAudioSource: an audio player lent by the sound manager's pool. A non-looping effect gives itself back
// after its clip's length plus 0.5 s of real time; a looping one stays out until its user calls StopUse.
#pragma once

#include <optional>

#include "core/PooledObject.h"
#include "core/SoundConfig.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Constraint.h"
#include "platform/tasks/Tasks.h"

namespace quorble {

class PooledAudioSource : public PooledObject {
    QB_COMPONENT(PooledAudioSource)
public:
    // The template every audio player is built from.
    static constexpr const char* kTemplateName = "PooledAudioSource";
    static void RegisterTemplate();

    // Sets the player up from the row and, when asked, plays. A music row whose clip is already playing is left
    // untouched.
    qb::AudioSource* Play(const AudioConfig& audioConfig, std::optional<qb::Vector3> position, bool playImmediately);
    // Continues a paused clip or starts a clip that was never played.
    void Resume();
    void Stop();     // pauses
    void StopUse();  // back to the pool
    // Follows `target` until the player is returned.
    void Attach(qb::Transform& target);

    qb::AudioSource* audioSource() const { return audioSource_.Get(); }
    qb::PositionConstraint* positionConstraint() const { return positionConstraint_.Get(); }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    qb::Task<void> ReturnAfter(float realSeconds);

    qb::Ref<qb::AudioSource> audioSource_;
    qb::Ref<qb::PositionConstraint> positionConstraint_;
    qb::RoutineHandle pendingReturn_;
};

}  // namespace quorble
