// The match's pooled effects: their pools, the warm-up and the plays.
#include "gameplay/MatchEffects.h"

#include <utility>

#include "core/SoundManager.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/EffectTemplates.h"
#include "gameplay/ParticleEffect.h"
#include "platform/scene/Templates.h"

namespace quorble {
namespace {

constexpr const char* kReviveSound = "revive";

// Gives null both when the pool is gone and when it has no object to lend, so every caller tests
// the result and simply shows no effect.
ParticleEffect* Lend(const qb::Ref<ObjectPool>& pool) {
    ObjectPool* p = pool.Get();
    return p ? p->GetObject<ParticleEffect>() : nullptr;
}

}  // namespace

MatchEffects::MatchEffects(MatchEffectsDef definition) : def(std::move(definition)) {}

void MatchEffects::Awake() {
    // The hit effect's template stands for the whole set here: when it is found, registration is
    // skipped. This runs before the pools are made, because they are made from the template names.
    if (!qb::Templates::Has(EffectTemplates::HitEffect)) EffectTemplates::RegisterTemplates();
    hitEffectPool = ObjectPool::CachePoolOrEmpty("MatchEffects", def.hitEffectPrefab, def.hitEffectPoolSize);
    waterSplashPool =
        ObjectPool::CachePoolOrEmpty("MatchEffects", def.waterSplashEffectPrefab, def.waterSplashPoolSize);
    reviveEffectPool = ObjectPool::CachePoolOrEmpty("MatchEffects", def.reviveEffectPrefab, def.reviveEffectPoolSize);
    // The revive effect is bound to its target with the template's own local pose, read once from a copy.
    if (ObjectPool* pool = reviveEffectPool.Get(); pool && pool->IdleCount() > 0) {
        // The copy is read before any revive has bound it to a target, so its local pose is still
        // the template's. With no idle copy both values stay zero.
        if (auto* sample = pool->GetObject<ParticleEffect>()) {
            revivePosition = sample->transform().LocalPosition();
            reviveRotation = sample->transform().LocalEulerAngles();
            sample->ReturnToPool();
        }
    }
}

void MatchEffects::WarmUp() {
    for (const qb::Ref<ObjectPool>* pool : {&hitEffectPool, &waterSplashPool, &reviveEffectPool})
        if (ParticleEffect* effect = Lend(*pool)) effect->CacheEffect(true).Forget();
}

void MatchEffects::PlayBallHit(const qb::Vector3& position) {
    ParticleEffect* effect = Lend(hitEffectPool);
    if (!effect) return;
    effect->transform().SetPosition(position);
    effect->Play(true, true);
}

void MatchEffects::PlayWaterSplash(const qb::Vector3& position, float scale) {
    ParticleEffect* effect = Lend(waterSplashPool);
    if (!effect) return;
    effect->transform().SetPosition(position);
    // Set on every play, since a pooled copy may still carry the scale of an earlier splash.
    effect->transform().SetLocalScale(qb::Vector3(scale));
    effect->Play(true, true);
}

void MatchEffects::PlayRevive(BaseCharacter& target) {
    if (ParticleEffect* effect = Lend(reviveEffectPool)) {
        // The pose cached in Awake is passed each time, so a copy that followed an earlier target
        // starts from the template's offset again.
        effect->ConstraintParent(target.transform(), revivePosition, reviveRotation, target.transform().LocalScale());
        effect->Play(true, true);
    }
    // Outside the block above on purpose of order: the sound plays at the target even when no
    // effect could be lent.
    if (SoundManager* sound = SoundManager::I()) sound->PlaySound(kReviveSound, target.transform().Position());
}

}  // namespace quorble
