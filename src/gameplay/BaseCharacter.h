// BaseCharacter: a fighter of the match, the player's character (PlayerControl) or an NPC (Enemy). It owns
// the character's stats and flags (StatSystem), its mover (SimpleMovement), its skin model (BaseAvatar), its
// behaviour graph, the ball it rolls and the record of who knocked it last; it decides when a ball may start,
// how a bump pushes another character, how a knock-up lands on it, what the water does, who gets the kill and
// how a revive brings it back. A pooled object: NPCs are lent by the match manager's pool, the player's
// character is a scene object that is never returned. The origin is at the character's feet.
//
// Match lifecycle (the match manager's calls):
//   co_await character.DoInitialize(team, config);   set-up: stats, scale, skin, flags (Grounding only, killer
//                                                    cleared), mover; IsInitialized() after one more frame
//   character.Ready();                               at the end of the countdown: Ready, skill on, graph on
//   ... per-frame and physics steps, contacts, knock-ups, OnDead → MatchServices::ReportFall ...
//   character.Revive();                              3 s of knock-up protection (where it stands is the caller's)
//   character.Unload(isPlayer);                      not ready, skill off, ball and pending ball start gone;
//                                                    NPCs back to the pool
//
// Knock-ups: ThrowUp(force, mode, killer, case) → false when a shield absorbs it or the revive protection
// refuses it; a ball hit or an explosion sets ThrowingUp (no ball can start; cleared on the first frame the
// character's height falls, and on touching ground again at the latest, so no knock-up leaves it stuck) and
// disables movement (the behaviour graph gives it back once the character has landed). Bumps: on a contact, a grounded character pushes another with
// Force = (s·d.x·F, share·F, s·d.z·F), F = MovementForce() × 9.8, share = 0.5 when s·d.y > 2, else s·d.y + 0.25
// (BumpForce). Kill credit: the last knocker, unless it is dead itself, gains 0.2 × the victim's mass.
// Main thread only; Refs across frames.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/PooledAudioSource.h"
#include "core/PooledObject.h"
#include "data/CharacterConfig.h"
#include "data/EmotionConfig.h"
#include "data/RankData.h"
#include "data/SkinData.h"
#include "gameplay/BaseAvatar.h"
#include "gameplay/CharacterStatus.h"
#include "gameplay/ParticleEffect.h"
#include "gameplay/SimpleMovement.h"
#include "gameplay/SkillTrigger.h"
#include "platform/base/Event.h"
#include "platform/graph/Blackboard.h"
#include "platform/graph/GraphOwner.h"
#include "platform/physics/Physics.h"
#include "platform/tasks/Tasks.h"

namespace quorble {

class Ball;
class SkillConfig;
class StatSystem;

class BaseCharacter : public PooledObject, public qb::PhysicsListener {
    QB_COMPONENT(BaseCharacter)
public:
    enum class ThrowCase { Punch = 0, BallHit = 1, Explosion = 2 };

    static constexpr float ReviveSeconds = 3.0f;
    static constexpr float ExtraGravityFactor = 2.5f;  // airborne characters fall with 1 + 2.5 gravities
    static constexpr float PunchForceFactor = 9.8f;
    static constexpr float PunchHeightThreshold = 2.0f;  // above it the upward share is 0.5
    static constexpr float MorePowerfulRatio = 1.2f;
    static constexpr float KillMassShare = 0.2f;
    static constexpr float DefaultBallSize = 0.5f;
    static constexpr float DefaultBallDelay = 0.5f;

    BaseCharacter();
    ~BaseCharacter() override;

    // Template-set references.
    qb::Ref<qb::GraphOwner> fsm;
    qb::Ref<qb::Blackboard> blackboard;
    qb::Ref<SimpleMovement> moveController;
    qb::Ref<qb::GameObject> modelHolder;
    qb::Ref<qb::GameObject> ballHolder;
    qb::Ref<ParticleEffect> blowParticle;  // shown while knocked away

    // --- Queries ---
    bool IsInitialized() const { return isInitialized; }
    // The display name (not the object's name, which is gameObject().Name()).
    const std::string& Name() const { return displayName; }
    void SetName(std::string_view name) { displayName = name; }
    eRank Rank() const { return rank; }
    void SetRank(eRank value) { rank = value; }
    // Null before the first set-up.
    quorble::StatSystem* GetStatSystem() const { return statSystem.get(); }
    const quorble::CharacterConfig& GetCharacterConfig() const { return characterConfig; }
    qb::Blackboard* BlackBoard() const { return blackboard.Get(); }
    SimpleMovement* MoveController() const { return moveController.Get(); }
    BaseAvatar* Avatar() const { return avatar.Get(); }
    Ball* RollingBall() const;
    BaseCharacter* Killer() const { return killer.Get(); }
    float ReviveTime() const { return reviveTime; }
    bool IsBlowEffectShown() const;
    // Where emotions show: the mover's height plus 1, straight up from the character.
    qb::Vector3 EmotionOffset() const;

    // OnScaleUp: raised whenever the character grows (the name tag listens). A new set-up drops listeners.
    qb::ListenerId AddScaleUpListener(std::function<void()> listener);
    void RemoveScaleUpListener(qb::ListenerId id);

    // --- Virtual operations (the derived classes override some) ---
    virtual qb::Task<void> DoInitialize(eTeam team, const quorble::CharacterConfig& config);
    // New StatSystem from the config's stats, GetSkill() and the team.
    virtual void InitStatSystem(eTeam team);
    virtual std::shared_ptr<SkillConfig> GetSkill();
    // A random row of the skin table; null when the table is empty.
    virtual const SkinData* GetSkin();
    virtual void SetPredeterminedSkin(const SkinData* skinData);
    virtual void PlayFootStep();
    // Throws a present ball; false when it is missing.
    virtual bool ThrowBall(Ball* ball);
    // Negative emotion on landing (none while Invisible).
    virtual void ShowGroundingEmotion();
    virtual bool ThrowUp(const qb::Vector3& throwForce, qb::ForceMode mode, BaseCharacter* killer, ThrowCase throwCase);
    virtual void KillNewEnemy(float enemyMass);

    // --- Interfaces ---
    // Deletes the old model, instantiates the skin's prefabName under modelHolder, sets up the avatar, adds
    // the skin bonus. Throws std::runtime_error when the skin or its template cannot be loaded.
    qb::Task<void> LoadSkin();
    void Ready();
    void Unload(bool isPlayer);
    bool IsReady() const;
    void EnableMovement(bool isActived);
    void StopFootStep();
    void CreateBall() { CreateBall(DefaultBallSize, DefaultBallDelay); }
    void CreateBall(float size, float delay);
    void ThrowBall();
    void OnBallHit(Ball& ball);
    bool IsTargetable() const;
    bool MorePowerful(const BaseCharacter& opponent) const;
    // Whether it stands on `other`'s body: the two overlap on the ground plane and its feet are above the
    // other's middle (a rider is carried about and is not on the ground).
    bool StandsOn(const BaseCharacter& other) const;
    void MassUp(float addAmount);
    void ScaleUp(float addAmount);
    void Revive();

    void SetStatus(CharacterStatus flags);
    void RemoveStatus(CharacterStatus flags);
    void ClearStatus();
    bool IsStatus(CharacterStatus flag) const;
    bool IsStatus(std::span<const CharacterStatus> flags) const;
    bool IsStatus(std::initializer_list<CharacterStatus> flags) const {
        return IsStatus(std::span<const CharacterStatus>(flags.begin(), flags.size()));
    }
    void TriggerEvent(SkillTrigger trigger);

    // Behaviour-graph helpers (open to graph content).
    void FinishCurrentState(std::string_view stateName);
    void ChangeState(std::string_view stateName);
    void ManualCheckCondition();
    template <typename T>
    void SetBlackboard(std::string_view name, const T& value) {
        if (qb::Blackboard* bb = blackboard.Get()) bb->SetVariable(name, value);
    }

    // The bump push this character gives: scale s (local x), offset d to the other, movement force F.
    static qb::Vector3 BumpForce(float scale, const qb::Vector3& offset, float movementForce);
    // The upward share of a bump at height h = s × d.y.
    static float BumpUpwardShare(float h);

protected:
    void Awake() override;
    // The per-frame step; derived classes run it first.
    void Update() override;
    // The physics step.
    void FixedUpdate() override;
    void OnCollisionEnter(const qb::Collision& collision) override;

    void OnDead();
    void LoseBall(bool destroy);
    void PlayBlowEffect();
    void HideBlowEffect();
    void ShowEmotion(EmotionCase emotionCase);

    qb::Ref<PooledAudioSource> footStepAudio;
    quorble::CharacterConfig characterConfig;
    std::unique_ptr<quorble::StatSystem> statSystem;

private:
    qb::Task<void> DelayedBallStart(float size, float delay);
    // The body moves up (a knock-up still lifting it).
    bool IsRising() const;

    qb::Ref<BaseAvatar> avatar;
    qb::Ref<Ball> rollingBall;
    qb::RoutineHandle createBall;
    qb::Ref<BaseCharacter> killer;
    float previousPositionY = 0;
    int throwUpSteps = 0;  // physics steps since the last knock-up (its force has been applied once it is 1)
    float reviveTime = 0;
    bool isInitialized = false;
    std::string displayName;
    eRank rank{};
    // A raise calls every listener it began with, also one removed meanwhile; a throwing one stops it.
    qb::Event<> onScaleUp{qb::EventRules{.removedStillCalled = true}};
};

}  // namespace quorble
