// MatchServices: the one way the battlefield (characters, balls, mines, NPCs, skills) and the match screens reach
// the match manager: IMatchManager is what they may ask, MatchServices finds the one that answers.
//
//   Ball* ball = MatchServices::Manager().GetBall();                 a ball lent for a delayed ball start
//   MatchServices::ReportFall(character);                            a fall into the water
//   BaseCharacter* t = MatchServices::Manager().FindTargetInRangeWithDir(eTeam::Npc, npc, 20, 8, 0.5f);
//
// The match manager (LevelManager) implements IMatchManager and registers itself for the current engine when it
// is made (Register) and takes itself back when it goes (Unregister); a fresh engine has none. While none is
// registered, Manager() is the null manager: it lends nothing, names nobody (""), finds and accepts no target,
// has no player and an empty leader board, takes no movement listener (token 0), ignores every report and effect,
// and carries out skill effects with BasicSkillEffects. Tests register a recording double instead
// (tests/support/game/RecordingMatchManager.h).
// Main thread only; the calls may come from physics callbacks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/CharacterStats.h"
#include "data/EmotionConfig.h"
#include "platform/base/Math.h"
#include "platform/scene/Object.h"

namespace quorble {

class Ball;
class BaseCharacter;
class Mine;
class PlayerControl;
class SkillEffects;

class IMatchManager {
public:
    virtual ~IMatchManager() = default;

    // --- Lending: from the match's pools; null when none can be made.
    virtual Ball* GetBall() = 0;
    virtual Mine* GetMine() = 0;

    // --- Reports of the battlefield
    // A character fell into the water: respawn, revive offer or elimination (through MatchServices::ReportFall).
    virtual void RemoveCharacter(BaseCharacter& character) = 0;
    // The ball-hit effect at a world position (the ball plays its sound itself).
    virtual void PlayBallHit(const qb::Vector3& position) = 0;
    // The water splash at a world position, `scale` on every axis.
    virtual void PlayWaterSplash(const qb::Vector3& position, float scale) = 0;
    // The revive effect on a character.
    virtual void PlayRevive(BaseCharacter& target) = 0;
    // An emotion above `target`, `offset` from its position (the emotion manager draws whether it shows).
    virtual void ShowEmotion(BaseCharacter& target, const qb::Vector3& offset, Personality personality,
                             EmotionCase emotionCase) = 0;
    // The player's ball knocked `target` away: the HUD's knock-away panel.
    virtual void ShowBlowState(BaseCharacter& target) = 0;

    // --- The movement input: subscribe returns a token (0: not subscribed) that unsubscribe takes back. Values
    // are x to the screen's right, y to its top, length 0..1.
    virtual int SubscribeMove(std::function<void(const qb::Vector2& moveInput)> listener) = 0;
    virtual void UnsubscribeMove(int token) = 0;

    // --- The NPCs' questions
    virtual PlayerControl* Player() const = 0;
    // A first name of a random sex, a blank and a last name.
    virtual std::string GetRandomName() = 0;
    // TargetQueries (TargetQueries.h) over the match's characters with the match's line-of-fire layers.
    virtual bool IsAcceptableTarget(eTeam targetTeam, const BaseCharacter& shooter, const BaseCharacter* target,
                                    float range) const = 0;
    virtual BaseCharacter* FindTargetInRangeWithDir(eTeam targetTeam, const BaseCharacter& shooter, float angleRange,
                                                    float findRange, float minRange) const = 0;

    // --- The finishing order: the characters in order of elimination (last place first) and the places.
    virtual const std::vector<qb::Ref<BaseCharacter>>& LeaderBoard() const = 0;
    virtual int TotalPlayer() const = 0;

    // --- The operations on pooled effect objects that skills and mines use.
    virtual SkillEffects& Effects() = 0;
};

class MatchServices {
public:
    // The current engine's match manager, or the null manager (see above).
    static IMatchManager& Manager();
    // `manager` answers from now on (replacing an earlier one); it must unregister before it goes.
    static void Register(IMatchManager& manager);
    // Takes `manager` back when it is the registered one; nothing without an engine.
    static void Unregister(const IMatchManager& manager);

    // A character fell into the water: notes the game time (LastFallSeconds), then the manager's RemoveCharacter.
    static void ReportFall(BaseCharacter& character);
    // Game time of the last fall reported in this engine; 0 before the first (NPCs tell a stand-off by it).
    static double LastFallSeconds();
};

}  // namespace quorble
