// MatchEffects: the match's pooled effects (ball hits, water splashes, revives), each lent from its pool,
// played once and back to its pool after its duration in real time.
//
//   MatchEffects& effects = manager.gameObject().AddComponent<MatchEffects>(MatchEffectsDef{});
//   effects.PlayBallHit(hitPoint);
#pragma once

#include <string>

#include "core/ObjectPool.h"
#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace quorble {

class BaseCharacter;

// The effects' templates and how many copies of each are made ahead.
struct MatchEffectsDef {
    std::string hitEffectPrefab = "HitEffect";
    std::string waterSplashEffectPrefab = "WaterSplash";
    std::string reviveEffectPrefab = "ReviveEffect";
    int hitEffectPoolSize = 10;
    int waterSplashPoolSize = 5;
    int reviveEffectPoolSize = 3;
};

class MatchEffects : public qb::Component {
    QB_COMPONENT(MatchEffects)
public:
    explicit MatchEffects(MatchEffectsDef def = {});

    // The start-up warm-up: one copy of each pool plays without its sound and goes back (not awaited).
    void WarmUp();
    void PlayBallHit(const qb::Vector3& position);
    // The splash at `position`, scaled uniformly by `scale`.
    void PlayWaterSplash(const qb::Vector3& position, float scale);
    // The revive effect following the target (at the template's own local pose) and the sound "revive".
    void PlayRevive(BaseCharacter& target);

    ObjectPool* HitEffectPool() const { return hitEffectPool.Get(); }
    ObjectPool* WaterSplashPool() const { return waterSplashPool.Get(); }
    ObjectPool* ReviveEffectPool() const { return reviveEffectPool.Get(); }

protected:
    // Makes the three pools, in that order (the templates are registered first when missing).
    void Awake() override;

private:
    MatchEffectsDef def;
    qb::Ref<ObjectPool> hitEffectPool, waterSplashPool, reviveEffectPool;
    qb::Vector3 revivePosition{0};  // the revive effect template's own local pose
    qb::Vector3 reviveRotation{0};
};

}  // namespace quorble
