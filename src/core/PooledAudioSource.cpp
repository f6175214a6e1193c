// Pooled audio players.
#include "core/PooledAudioSource.h"

#include "platform/random/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"

namespace quorble {

// Builds audio players, sets them up from a sound row and gives them back to their pool. Play
// starts ReturnAfter for non-looping effects, which waits and then calls StopUse; the deactivation
// that follows runs OnDisable, which switches the constraint off. The handle in pendingReturn_
// links these steps: Play and StopUse stop the routine it names before clearing it, so at most one
// return is pending per player.
void PooledAudioSource::RegisterTemplate() {
    if (qb::Templates::Has(kTemplateName)) return;
    qb::Templates::Register(kTemplateName, [](qb::Scene& scene) -> qb::GameObject& {
        qb::GameObject& go = scene.CreateObject(kTemplateName);
        auto& source = go.AddComponent<qb::AudioSource>();
        source.SetPlayOnAwake(false);
        go.AddComponent<qb::PositionConstraint>();
        // Added last, so the source and the constraint already exist when Awake looks them up.
        go.AddComponent<PooledAudioSource>();
        return go;
    });
}

void PooledAudioSource::Awake() {
    audioSource_ = gameObject().GetComponent<qb::AudioSource>();
    positionConstraint_ = gameObject().GetComponent<qb::PositionConstraint>();
}

void PooledAudioSource::OnDisable() {
    // Returned to the pool (deactivated): it follows nothing any more; its pending return stopped with it.
    if (auto* c = positionConstraint_.Get()) c->SetConstraintActive(false);
    pendingReturn_ = {};
}

qb::AudioSource* PooledAudioSource::Play(const AudioConfig& row, std::optional<qb::Vector3> position,
                                         bool playImmediately) {
    qb::AudioSource* source = audioSource_.Get();
    if (!source) return nullptr;
    if (row.soundType == eSoundType::BGM && source->IsPlaying() && source->Clip() == row.audioClip) return source;
    if (position) transform().SetPosition(*position);
    source->SetPlayOnAwake(row.soundType != eSoundType::BGM);
    source->SetVolume(row.volume);
    // The offset spreads evenly around the base: a base of 1 with an offset of 0.1 gives pitches
    // from 0.9 to 1.1.
    source->SetPitch(row.basePitch + qb::Random::Range(-row.randomPitchOffset, row.randomPitchOffset));
    source->SetLoop(row.loop);
    source->SetPriority(row.priority);
    source->SetSpatialBlend(row.spatialBlend);
    source->SetMaxDistance(row.maxDistance);
    source->SetMinDistance(row.minDistance);
    source->SetClip(row.audioClip);
    if (playImmediately) source->Play();
    // A new play cancels the return an earlier play scheduled, so a stale timer never takes the player back.
    qb::Tasks::StopRoutine(pendingReturn_);
    pendingReturn_ = {};
    if (row.soundType == eSoundType::SFX && !row.loop && IsActiveAndEnabled()) {
        // A clip of 1.2 s comes back after 1.7 s; a row without a clip comes back after 0.5 s.
        float length = row.audioClip ? row.audioClip->Length() : 0.0f;
        pendingReturn_ = qb::Tasks::StartRoutine(*this, ReturnAfter(length + 0.5f));
    }
    return source;
}

qb::Task<void> PooledAudioSource::ReturnAfter(float realSeconds) {
    // The player may be destroyed during the wait, so it is reached through a Ref afterwards
    // instead of through this.
    qb::Ref<PooledAudioSource> self = this;
    co_await qb::Tasks::Delay(realSeconds, qb::TimeKind::Real);
    if (PooledAudioSource* s = self.Get()) s->StopUse();
}

void PooledAudioSource::Resume() {
    qb::AudioSource* source = audioSource_.Get();
    if (!source) return;
    // Paused is tested first because a paused source should continue from its position, while Play
    // is for one that is not running at all.
    if (source->IsPaused())
        source->UnPause();
    else if (!source->IsPlaying())
        source->Play();
}

void PooledAudioSource::Stop() {
    if (auto* source = audioSource_.Get()) source->Pause();
}

void PooledAudioSource::StopUse() {
    qb::Tasks::StopRoutine(pendingReturn_);
    pendingReturn_ = {};
    ReturnToPool();
}

void PooledAudioSource::Attach(qb::Transform& target) {
    qb::PositionConstraint* c = positionConstraint_.Get();
    if (!c) return;
    // Runs from the last index down so that a removal does not shift the ones still to come; the
    // target then becomes the only source.
    for (int i = c->SourceCount() - 1; i >= 0; --i) c->RemoveSource(i);
    c->AddSource({qb::Ref<qb::GameObject>(&target.gameObject()), 1});
    c->SetTranslationOffset({0, 0, 0});
    c->SetConstraintActive(true);
}

}  // namespace quorble
