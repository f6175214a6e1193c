// BattlefieldHooks: the calls characters and balls make into the match manager, the emotion manager and the
// match HUD, as replaceable functions, so that the battlefield runs before (and without) those managers.
//
// The match manager fills them when it starts (per engine; a fresh engine starts with the defaults):
//   auto& hooks = BattlefieldHooks::Current();
//   hooks.getBall = [] { return LevelManager::I()->GetBall(); };
//   hooks.removeCharacter = [](BaseCharacter& c) { LevelManager::I()->RemoveCharacter(c); };
//
// Defaults (what runs while a hook is empty):
//   getBall           a ball from the "Ball" template's pool (the pool the match manager keeps for balls)
//   removeCharacter   nothing (the character stays dead where it is)
//   playBallHit, playWaterSplash, playRevive, showEmotion, showBlowState   nothing
//   subscribeMove     no subscription (token 0); unsubscribeMove nothing
// RemoveCharacter also notes the game time of the fall (lastFallSeconds: NPCs tell a stand-off by it).
// Main thread only; hooks may be called from physics callbacks.
#pragma once

#include <functional>

#include "data/EmotionConfig.h"
#include "platform/base/Math.h"

namespace quorble {

class Ball;
class BaseCharacter;

struct BattlefieldHooks {
    // A ball lent for a character's delayed ball start; null when none can be made.
    std::function<Ball*()> getBall;
    // A character fell into the water: respawn, revive offer or elimination.
    std::function<void(BaseCharacter& character)> removeCharacter;
    // The ball-hit effect at a world position (the ball plays its sound itself).
    std::function<void(const qb::Vector3& position)> playBallHit;
    // The water splash at a world position, `scale` on every axis.
    std::function<void(const qb::Vector3& position, float scale)> playWaterSplash;
    // The revive effect on a character.
    std::function<void(BaseCharacter& target)> playRevive;
    // An emotion above `target`, `offset` from its position (already drawn: callers ask each time).
    std::function<void(BaseCharacter& target, const qb::Vector3& offset, Personality personality,
                       EmotionCase emotionCase)>
        showEmotion;
    // The player's ball knocked `target` away: the HUD's knock-away panel.
    std::function<void(BaseCharacter& target)> showBlowState;
    // The input reader's movement event: subscribe returns a token that unsubscribe takes back. The player's
    // character subscribes while it is enabled; values are x to the screen's right, y to its top, length 0..1.
    std::function<int(std::function<void(const qb::Vector2& moveInput)>)> subscribeMove;
    std::function<void(int token)> unsubscribeMove;
    // Game time of the last fall into the water (RemoveCharacter); 0 before the first.
    double lastFallSeconds = 0;

    // The current engine's hooks (made on first use, gone with the engine).
    static BattlefieldHooks& Current();

    // Each call below runs the hook or its default.
    static Ball* GetBall();
    static void RemoveCharacter(BaseCharacter& character);
    static void PlayBallHit(const qb::Vector3& position);
    static void PlayWaterSplash(const qb::Vector3& position, float scale);
    static void PlayRevive(BaseCharacter& target);
    static void ShowEmotion(BaseCharacter& target, const qb::Vector3& offset, Personality personality,
                            EmotionCase emotionCase);
    static void ShowBlowState(BaseCharacter& target);
    static int SubscribeMove(std::function<void(const qb::Vector2& moveInput)> listener);
    static void UnsubscribeMove(int token);
};

}  // namespace quorble
