// The battlefield's calls into the match manager, emotions and HUD, with their defaults.
#include "gameplay/BattlefieldHooks.h"

#include "core/PooledObject.h"
#include "gameplay/Ball.h"
#include "gameplay/BaseCharacter.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace quorble {

// The hooks are a service of the current engine, so they are looked up on each call rather than
// kept in a static here.
BattlefieldHooks& BattlefieldHooks::Current() { return qb::Engine::Current().Service<BattlefieldHooks>(); }

// A set hook decides alone: even a null from it is returned, without falling back to the pool.
Ball* BattlefieldHooks::GetBall() {
    auto& hooks = Current();
    if (hooks.getBall) return hooks.getBall();
    return PooledObject::GetPooledInstance<Ball>(Ball::TemplateName);
}

void BattlefieldHooks::RemoveCharacter(BaseCharacter& character) {
    // The time is stored before the hook runs, so the hook already sees this fall's time, and it
    // is stored even when no hook is set.
    Current().lastFallSeconds = qb::Time::TimeSinceStart();
    if (auto& hook = Current().removeCharacter) hook(character);
}

void BattlefieldHooks::PlayBallHit(const qb::Vector3& position) {
    if (auto& hook = Current().playBallHit) hook(position);
}

void BattlefieldHooks::PlayWaterSplash(const qb::Vector3& position, float scale) {
    if (auto& hook = Current().playWaterSplash) hook(position, scale);
}

void BattlefieldHooks::PlayRevive(BaseCharacter& target) {
    if (auto& hook = Current().playRevive) hook(target);
}

void BattlefieldHooks::ShowEmotion(BaseCharacter& target, const qb::Vector3& offset, Personality personality,
                                   EmotionCase emotionCase) {
    if (auto& hook = Current().showEmotion) hook(target, offset, personality, emotionCase);
}

void BattlefieldHooks::ShowBlowState(BaseCharacter& target) {
    if (auto& hook = Current().showBlowState) hook(target);
}

int BattlefieldHooks::SubscribeMove(std::function<void(const qb::Vector2& moveInput)> listener) {
    auto& hook = Current().subscribeMove;
    // Without a hook the listener is dropped and 0 is returned, so setting a hook later doesn't
    // connect it; the caller must subscribe again.
    return hook ? hook(std::move(listener)) : 0;
}

void BattlefieldHooks::UnsubscribeMove(int token) {
    // The token is handed on unchanged, including the 0 from a subscription made without a hook.
    if (auto& hook = Current().unsubscribeMove) hook(token);
}

}  // namespace quorble
