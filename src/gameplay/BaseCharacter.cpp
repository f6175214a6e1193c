// A fighter of the match: set-up, steps, ball carrying, bumps, knock-ups, death, kill credit, growth, revive.
#include "gameplay/BaseCharacter.h"

#include <cmath>
#include <stdexcept>

#include "core/AddressablesManager.h"
#include "core/SoundManager.h"
#include "core/TransformExtensions.h"
#include "data/DataTableManager.h"
#include "gameplay/Ball.h"
#include "gameplay/CharacterTemplates.h"
#include "gameplay/GameLayers.h"
#include "gameplay/MapManager.h"
#include "gameplay/MatchServices.h"
#include "gameplay/StatSystem.h"
#include "platform/log/Log.h"
#include "platform/physics/LayerMask.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"

namespace quorble {

// Constructor and destructor are defined here, where StatSystem is a complete type: destroying the
// unique_ptr that holds it requires that.
BaseCharacter::BaseCharacter() = default;
BaseCharacter::~BaseCharacter() = default;

void BaseCharacter::Awake() {
    // Templates set these; a hand-built character finds them by the template's names.
    if (!moveController) moveController = GetComponent<SimpleMovement>();
    if (!fsm) fsm = GetComponent<qb::GraphOwner>();
    if (!blackboard) blackboard = GetComponent<qb::Blackboard>();
    qb::Transform& t = transform();
    if (!modelHolder)
        if (qb::Transform* c = t.Find("ModelHolder")) modelHolder = &c->gameObject();
    if (!ballHolder)
        if (qb::Transform* c = t.Find("BallHolder")) ballHolder = &c->gameObject();
    if (!blowParticle)
        if (qb::Transform* c = t.Find("BlowEffect")) blowParticle = c->gameObject().GetComponent<ParticleEffect>();
}

// --- Queries ---------------------------------------------------------------------------------------------

Ball* BaseCharacter::RollingBall() const { return rollingBall.Get(); }

bool BaseCharacter::IsBlowEffectShown() const {
    ParticleEffect* effect = blowParticle.Get();
    return effect && effect->gameObject().ActiveSelf();
}

qb::ListenerId BaseCharacter::AddScaleUpListener(std::function<void()> listener) {
    return onScaleUp.AddListener(std::move(listener));
}

void BaseCharacter::RemoveScaleUpListener(qb::ListenerId id) { onScaleUp.RemoveListener(id); }

// --- Set-up ----------------------------------------------------------------------------------------------

qb::Task<void> BaseCharacter::DoInitialize(eTeam team, const quorble::CharacterConfig& config) {
    // The character can be destroyed while this coroutine waits. This reference is tested after
    // each wait, before any member is touched again.
    qb::Ref<BaseCharacter> self = this;
    // Drops listeners left from an earlier use, so anyone interested in growth has to subscribe
    // again after this point.
    onScaleUp.RemoveAllListeners();
    characterConfig = config;
    // Kills are never credited from an earlier match.
    killer.Reset();
    // Has to come before everything below: the status flags live in the stat system, and LoadSkin
    // adds the skin's bonus stats to it.
    InitStatSystem(team);
    float scale = statSystem->GetScaleSize();
    transform().SetLocalScale(qb::Vector3(scale));
    transform().SetLocalEulerAngles(qb::Vector3(0, 180, 0));

    co_await LoadSkin();
    if (!self) co_return;

    ClearStatus();
    // Starting as grounded keeps Update from treating the first frame on the floor as a landing,
    // with its emotion.
    SetStatus(CharacterStatus::Grounding);
    // Mass and speed are handed over only after LoadSkin, so that whatever the skin's bonus stats
    // change reaches the mover.
    if (SimpleMovement* mover = moveController.Get()) {
        mover->DoInitialize();
        mover->SetMass(statSystem->GetMass());
        mover->SetSpeed(statSystem->GetSpeed());
    }
    co_await qb::Tasks::NextFrame();
    if (!self) co_return;
    // Set last, so on a first set-up IsReady stays false until the skin, stats and mover are in
    // place, even if Ready was called earlier.
    isInitialized = true;
}

void BaseCharacter::InitStatSystem(eTeam team) {
    // Builds a new stat system each time, which also discards the flags and values of the previous
    // one.
    statSystem = std::make_unique<quorble::StatSystem>(this, characterConfig.characterStats, GetSkill(), team);
}

std::shared_ptr<SkillConfig> BaseCharacter::GetSkill() { return nullptr; }

// Picks a random row and returns a pointer into the table, or null when the table is empty. The
// index relies on Range leaving out its upper bound: with 3 records it must yield 0, 1 or 2.
const SkinData* BaseCharacter::GetSkin() {
    const auto& records = DataTableManager::I()->SkinConfig().records;
    if (records.empty()) return nullptr;
    return &records[static_cast<std::size_t>(qb::Random::Range(0, static_cast<int>(records.size())))];
}

void BaseCharacter::SetPredeterminedSkin(const SkinData* /*skinData*/) {}

// Replaces the model under the holder with a newly loaded one. An empty skin table, a failed load
// or a model without BaseAvatar throws. The exception passes through the awaiting DoInitialize,
// which then does not reach its last steps.
qb::Task<void> BaseCharacter::LoadSkin() {
    qb::Ref<BaseCharacter> self = this;
    // Old models go first, so a character that is set up again does not carry two skins.
    if (qb::GameObject* holder = modelHolder.Get()) TransformExtensions::DeleteAllChild(holder->transform());
    const SkinData* chosen = GetSkin();
    if (!chosen) {
        qb::Log::Error("{0}: no skin to load (the skin table is empty)", gameObject().Name());
        throw std::runtime_error("no skin to load");
    }
    SkinData skinData = *chosen;  // the table row outlives this, but a copy keeps the coroutine plain

    qb::Ref<qb::GameObject> model = co_await AddressablesManager::I()->Load<qb::GameObject>(skinData.prefabName, true);
    // The character vanished during the load. Nobody else would own the new model, so it is
    // destroyed here.
    if (!self) {
        if (qb::GameObject* m = model.Get()) qb::Destroy(*m);
        co_return;
    }
    qb::GameObject* instance = model.Get();
    if (!instance) throw std::runtime_error("skin model '" + skinData.prefabName + "' did not load");
    qb::Transform* holder = modelHolder ? &modelHolder->transform() : &transform();
    instance->transform().SetParent(holder, false);
    instance->transform().SetLocalPosition(qb::Vector3(0));
    instance->transform().SetLocalRotation(qb::math::Identity());

    BaseAvatar* newAvatar = instance->GetComponent<BaseAvatar>();
    if (!newAvatar) {
        // The model is already attached by now, so it has to be removed before the throw or it
        // would stay visible on the character.
        qb::Destroy(*instance);
        throw std::runtime_error("skin model '" + skinData.prefabName + "' has no BaseAvatar");
    }
    avatar = newAvatar;
    newAvatar->DoInitialize(skinData);
    newAvatar->EnableTrail(true);
    SetBlackboard("Animator", newAvatar->Animator());
    statSystem->AddBonusStats(skinData.bonusStats);
}

// --- Match lifecycle -------------------------------------------------------------------------------------

void BaseCharacter::Ready() {
    SetStatus(CharacterStatus::Ready);
    // The skill is attached before the graph starts, so the first graph state already finds it in
    // place.
    if (statSystem) statSystem->AttachSkill();
    // Until graph content is attached a character has no graph; nothing to start then.
    if (qb::GraphOwner* graph = fsm.Get(); graph && graph->Graph()) graph->StartBehaviour();
}

void BaseCharacter::Unload(bool isPlayer) {
    if (statSystem) statSystem->Reset();
    // Sends a carried ball back to its pool; it would otherwise go on following this character's
    // anchor.
    LoseBall(true);
    // An unloaded character must not pick up a ball its pending start would still fetch.
    qb::Tasks::StopRoutine(createBall);
    createBall = {};
    if (!isPlayer) ReturnToPool();
    StopFootStep();
}

// Gates Update and FixedUpdate: a character that is dead or not yet set up gets no ticks, timers
// or extra gravity.
bool BaseCharacter::IsReady() const {
    return isInitialized && IsStatus(CharacterStatus::Ready) && !IsStatus(CharacterStatus::Dead);
}

// Keeps the status flag and the mover in step. Ball creation tests the flag, so switching the
// mover alone would leave the two in disagreement.
void BaseCharacter::EnableMovement(bool isActived) {
    if (isActived)
        SetStatus(CharacterStatus::Moving);
    else
        RemoveStatus(CharacterStatus::Moving);
    if (SimpleMovement* mover = moveController.Get()) mover->EnableMovement(isActived);
}

void BaseCharacter::PlayFootStep() {}

// Update calls this in each frame without footsteps. The reference is cleared after the first
// call, so repeated calls do nothing.
void BaseCharacter::StopFootStep() {
    if (PooledAudioSource* audio = footStepAudio.Get()) audio->StopUse();
    footStepAudio.Reset();
}

// --- Steps -----------------------------------------------------------------------------------------------

void BaseCharacter::Update() {
    if (!IsReady()) return;
    float dt = qb::Time::DeltaTime();
    // Counts down the protection set by Revive. While the flag is on, ThrowUp refuses every
    // knock-up.
    if (reviveTime > 0) {
        reviveTime -= dt;
        if (reviveTime <= 0) RemoveStatus(CharacterStatus::Revive);
    }
    statSystem->OnTick(dt);
    // The skill may have ended the match for this character.
    if (!IsReady()) return;

    SimpleMovement* mover = moveController.Get();
    float y = transform().Position().y;
    // The knock-up lasts until the character starts to fall, found by comparing its height with
    // that of the last frame. With heights 1.0, 1.4 and 1.3 it ends at 1.3, and flying is then
    // enabled until the ground test below succeeds.
    if (IsStatus(CharacterStatus::ThrowingUp)) {
        RemoveStatus(CharacterStatus::Grounding);
        if (y < previousPositionY) {
            RemoveStatus(CharacterStatus::ThrowingUp);
            if (mover) mover->EnableFly(true);
        } else if (throwUpSteps > 0 && !IsRising() && MapManager::I()->CheckIfGrounded(transform().Position(), false)) {
            // A knock-up too weak to lift the character (a ball thrown before it rolled, a mine underfoot):
            // it has landed without ever falling, so the knock-up ends here instead of for ever.
            RemoveStatus(CharacterStatus::ThrowingUp);
        }
        // Stored after the comparison, since the next frame needs this height as its reference.
        previousPositionY = y;
        StopFootStep();
    } else {
        if (MapManager::I()->CheckIfGrounded(transform().Position(), false)) {
            // The emotion belongs to the moment of landing, so it is shown only when the flag
            // changes and not in each frame on the ground.
            if (!IsStatus(CharacterStatus::Grounding)) {
                SetStatus(CharacterStatus::Grounding);
                ShowGroundingEmotion();
            }
            if (mover) mover->EnableFly(false);
        } else {
            RemoveStatus(CharacterStatus::Grounding);
        }
        if (mover && mover->Moving() && IsStatus(CharacterStatus::Grounding))
            PlayFootStep();
        else
            StopFootStep();
    }
    if (BaseAvatar* a = avatar.Get()) a->EnableTrail(IsStatus(CharacterStatus::Grounding));
}

// The small threshold keeps slight jitter of a resting body from counting as a climb. Without a
// body the answer is false, so a knock-up can still end on the ground.
bool BaseCharacter::IsRising() const {
    SimpleMovement* mover = moveController.Get();
    qb::Rigidbody* body = mover ? mover->Rigidbody() : nullptr;
    return body && body->Velocity().y > 0.05f;
}

void BaseCharacter::FixedUpdate() {
    if (!IsReady()) return;
    // Update waits for at least one counted step before it ends a weak knock-up. Before that, the
    // physics has not yet applied the force, and a character that is about to rise would look as
    // if it stood still.
    if (IsStatus(CharacterStatus::ThrowingUp)) ++throwUpSteps;
    statSystem->OnFixedTick(qb::Time::FixedDeltaTime());
    // Airborne characters get additional gravity. Acceleration mode leaves mass out of it, so
    // heavy and light ones are pulled down equally.
    if (!IsStatus(CharacterStatus::Grounding)) {
        SimpleMovement* mover = moveController.Get();
        if (qb::Rigidbody* body = mover ? mover->Rigidbody() : nullptr)
            body->AddForce(ExtraGravityFactor * qb::Physics::Gravity(), qb::ForceMode::Acceleration);
    }
}

// --- Contacts --------------------------------------------------------------------------------------------

float BaseCharacter::BumpUpwardShare(float h) { return h > PunchHeightThreshold ? 0.5f : h + 0.25f; }

// The offset is not normalized, so the horizontal push grows with the distance between the two
// characters and with the scale. If f is 100, scale 2 and the offset (1, 0, 0.5), x becomes 200
// and z 100. The upward part is a share of f alone: 50 when the scaled height is above the
// threshold, otherwise f times that height plus 0.25, here 25.
qb::Vector3 BaseCharacter::BumpForce(float scale, const qb::Vector3& offset, float movementForce) {
    float f = movementForce * PunchForceFactor;
    float share = BumpUpwardShare(scale * offset.y);
    return qb::Vector3(scale * offset.x * f, share * f, scale * offset.z * f);
}

void BaseCharacter::OnCollisionEnter(const qb::Collision& collision) {
    if (!IsStatus(CharacterStatus::Ready) || IsStatus(CharacterStatus::Dead)) return;
    // OnDead and ThrowUp run code outside this class that may remove the character, hence the test
    // before the last step.
    qb::Ref<BaseCharacter> self = this;
    if (collision.CompareTag(GameLayers::DeadAreaTag)) {
        OnDead();
    } else if (collision.Layer() != qb::LayerMask::NameToLayer(GameLayers::BattlefieldName) &&
               IsStatus(CharacterStatus::Grounding)) {
        // Only a grounded character punches. The other one handles the contact in its own
        // callback, so two grounded characters push each other.
        if (BaseCharacter* other = collision.GetComponent<BaseCharacter>(); other && other != this) {
            SimpleMovement* mover = moveController.Get();
            float force = mover ? mover->MovementForce() : 0.0f;
            qb::Vector3 d = other->transform().Position() - transform().Position();
            other->ThrowUp(BumpForce(transform().LocalScale().x, d, force), qb::ForceMode::Force, this,
                           ThrowCase::Punch);
            SoundManager::I()->PlaySound("character_punch", collision.contact.point);
        }
    }
    if (!self) return;
    // The blow effect outlasts the rise and ends at the first contact after it. Touching a ball
    // does not count as such a contact.
    if (!IsStatus(CharacterStatus::ThrowingUp) && !collision.CompareTag(GameLayers::BallTag)) HideBlowEffect();
}

// --- Knock-ups, death, kills -----------------------------------------------------------------------------

bool BaseCharacter::ThrowUp(const qb::Vector3& throwForce, qb::ForceMode mode, BaseCharacter* killerCharacter,
                            ThrowCase throwCase) {
    // A shield blocks the hit completely: the ball is kept, the killer stays as it was, and the
    // skill is told through OnHit.
    if (IsStatus(CharacterStatus::Shield)) {
        TriggerEvent(SkillTrigger::OnHit);
        return false;
    }
    if (IsStatus(CharacterStatus::Revive)) return false;
    // Remembers who gets the credit if this character falls into the water. A null attacker clears
    // an earlier credit, while a knock-up caused by the character itself leaves it unchanged.
    if (killerCharacter != this) killer = killerCharacter;

    qb::Vector3 force = throwForce;
    // An explosion ignores the attacker's power-up. Apart from that it acts like a ball hit: the
    // ball is lost, movement stops and the blow effect plays.
    if (throwCase == ThrowCase::Explosion) {
        LoseBall(true);
        SetStatus(CharacterStatus::ThrowingUp);
        PlayBlowEffect();
        EnableMovement(false);
    } else {
        if (killerCharacter && killerCharacter->IsStatus(CharacterStatus::PowerUp)) {
            // Only the horizontal part is strengthened. With a multiplier of 2, the force (12, 20,
            // 16) becomes (24, 20, 32), so the target is thrown farther but launched no harder
            // upward.
            float multiplier = killerCharacter->GetStatSystem()->GetPowerMultiplier();
            force.x *= multiplier;
            force.z *= multiplier;
            killerCharacter->TriggerEvent(SkillTrigger::OnAttack);
        }
        LoseBall(true);
        // A punch stops here: the target loses its ball and gets the push, but it keeps its
        // movement and does not enter the ThrowingUp state.
        if (throwCase == ThrowCase::BallHit) {
            SetStatus(CharacterStatus::ThrowingUp);
            PlayBlowEffect();
            EnableMovement(false);
        }
    }
    if (SimpleMovement* mover = moveController.Get()) mover->ThrowUp(force, mode);
    // Update compares heights against this value. A leftover from an earlier knock-up could make
    // it see a fall at once.
    previousPositionY = transform().Position().y;
    throwUpSteps = 0;
    return true;
}

// The Dead flag goes first: it makes further contacts return early, so one fall is not counted
// twice. The report comes last, after the body is off and the kill has been credited.
void BaseCharacter::OnDead() {
    SetStatus(CharacterStatus::Dead);
    LoseBall(true);
    EnableMovement(false);
    if (SimpleMovement* mover = moveController.Get()) mover->EnableRigidbody(false);
    BaseCharacter* knocker = killer.Get();
    // The knocker earns nothing if it is dead itself by now, or no longer exists.
    if (knocker && !knocker->IsStatus(CharacterStatus::Dead)) knocker->KillNewEnemy(statSystem->GetMass());
    MatchServices::Manager().PlayWaterSplash(transform().Position(), transform().LocalScale().x);
    MatchServices::ReportFall(*this);
}

void BaseCharacter::KillNewEnemy(float enemyMass) {
    // The winner gains a fixed share of the victim's mass and grows in size with it.
    MassUp(KillMassShare * enemyMass);
    statSystem->AddKill(1);
    // An emotion above a hidden character would reveal where it is.
    if (!IsStatus(CharacterStatus::Invisible)) ShowEmotion(EmotionCase::Positive);
}

void BaseCharacter::ShowGroundingEmotion() {
    if (!IsStatus(CharacterStatus::Invisible)) ShowEmotion(EmotionCase::Nagative);
}

// Places the emotion one unit above the character's height: a height of 2 gives (0, 3, 0). Without
// a mover it is (0, 1, 0).
qb::Vector3 BaseCharacter::EmotionOffset() const {
    SimpleMovement* mover = moveController.Get();
    return qb::Vector3(0, (mover ? mover->Height() : 0.0f) + 1.0f, 0);
}

void BaseCharacter::ShowEmotion(EmotionCase emotionCase) {
    MatchServices::Manager().ShowEmotion(*this, EmotionOffset(), Personality::Normal, emotionCase);
}

void BaseCharacter::PlayBlowEffect() {
    if (ParticleEffect* effect = blowParticle.Get()) effect->Play(false, false);
}

void BaseCharacter::HideBlowEffect() {
    if (ParticleEffect* effect = blowParticle.Get()) effect->Hide();
}

// --- Growth ----------------------------------------------------------------------------------------------

void BaseCharacter::MassUp(float addAmount) {
    // The old mass is read before it is changed, because the growth factor below is relative to
    // it.
    float m = statSystem->GetMass();
    // The mover gets the value SetMass returns, not the plain sum, so both sides hold the same
    // mass.
    float mass = statSystem->SetMass(m + addAmount);
    if (SimpleMovement* mover = moveController.Get()) mover->SetMass(mass);
    // Size grows with the cube root of the mass, as for a solid body of constant density. Going
    // from mass 10 to 20 scales the character by about 1.26, not by 2.
    float f = std::pow(addAmount / m + 1.0f, 0.33333334f);
    transform().SetLocalScale(transform().LocalScale() * f);
    statSystem->SetScaleSize(f * statSystem->GetScaleSize());
    onScaleUp.Invoke();
}

void BaseCharacter::ScaleUp(float addAmount) {
    float s = statSystem->GetScaleSize();
    statSystem->SetScaleSize(s + addAmount);
    // The growth ratio, taken from the scale size before the change. Mass is multiplied by the
    // whole ratio and the transform by its cube root. With s = 1 and addAmount = 1 the mass
    // doubles and the model grows by about 1.26.
    float g = addAmount / s + 1.0f;
    transform().SetLocalScale(transform().LocalScale() * std::pow(g, 0.33333334f));
    float mass = statSystem->SetMass(g * statSystem->GetMass());
    if (SimpleMovement* mover = moveController.Get()) mover->SetMass(mass);
    onScaleUp.Invoke();
}

void BaseCharacter::Revive() {
    // OnDead does not clear Ready, so removing Dead is enough for IsReady to hold again and for
    // Update to run the countdown started here.
    RemoveStatus(CharacterStatus::Dead);
    reviveTime = ReviveSeconds;
    SetStatus(CharacterStatus::Revive);
    EnableMovement(true);
    if (SimpleMovement* mover = moveController.Get()) mover->EnableRigidbody(true);
    MatchServices::Manager().PlayRevive(*this);
}

// --- Balls -----------------------------------------------------------------------------------------------

void BaseCharacter::CreateBall(float size, float delay) {
    if (!IsStatus({CharacterStatus::Moving, CharacterStatus::Grounding})) return;
    if (IsStatus(CharacterStatus::RollingBall) || IsStatus(CharacterStatus::ThrowingUp) || rollingBall) return;
    // Claimed before the delay, so that a second request during the wait is refused.
    SetStatus(CharacterStatus::RollingBall);
    qb::Tasks::StopRoutine(createBall);
    createBall = qb::Tasks::StartRoutine(*this, DelayedBallStart(size, delay));
}

qb::Task<void> BaseCharacter::DelayedBallStart(float size, float delay) {
    co_await qb::Tasks::Delay(delay);
    // A routine bound to this component: it only resumes while the character is alive and enabled.
    if (!IsStatus({CharacterStatus::Moving, CharacterStatus::Grounding}) || IsStatus(CharacterStatus::ThrowingUp)) {
        // Each early exit must give the flag back. If it stayed set, CreateBall would refuse every
        // later request.
        RemoveStatus(CharacterStatus::RollingBall);
        co_return;
    }
    Ball* ball = MatchServices::Manager().GetBall();
    if (!ball) {
        qb::Log::Error("{0}: no ball could be lent", gameObject().Name());
        RemoveStatus(CharacterStatus::RollingBall);
        co_return;
    }
    // Stored before the ball starts, so that LoseBall and OnBallHit can already find it.
    rollingBall = ball;
    ball->DoInitialize(*this, ballHolder ? ballHolder->transform() : transform(), size);
}

// Cancels a pending start first, or a new ball could still appear after the throw. The flag is
// cleared even if there was no ball to release.
void BaseCharacter::ThrowBall() {
    qb::Tasks::StopRoutine(createBall);
    createBall = {};
    ThrowBall(rollingBall.Get());
    LoseBall(false);
}

bool BaseCharacter::ThrowBall(Ball* ball) {
    if (!ball) return false;
    ball->Throw();
    return true;
}

// With destroy set, the ball goes back to its pool without an effect. Without it, the ball lives
// on and is merely forgotten, as after a throw or when it has ended by itself.
void BaseCharacter::LoseBall(bool destroy) {
    RemoveStatus(CharacterStatus::RollingBall);
    if (destroy)
        if (Ball* ball = rollingBall.Get()) ball->Destroy();
    rollingBall.Reset();
}

void BaseCharacter::OnBallHit(Ball& ball) {
    // A thrown ball was forgotten at the throw. When it hits something later, this test keeps the
    // character from dropping the new ball it may already be rolling.
    if (rollingBall.Get() == &ball) LoseBall(false);
}

bool BaseCharacter::IsTargetable() const { return !IsStatus(CharacterStatus::Dead | CharacterStatus::Invisible); }

// True when this character's feet are above the middle of the other's body and the two overlap
// seen from above. With scales 1 and 2, the feet must be more than one BodyHeight above the
// other's feet, and the horizontal distance must be below three BodyRadius.
bool BaseCharacter::StandsOn(const BaseCharacter& other) const {
    if (&other == this) return false;
    const qb::Vector3 feet = transform().Position();
    const qb::Vector3 theirs = other.transform().Position();
    const float reach =
        CharacterTemplates::BodyRadius * (transform().LocalScale().x + other.transform().LocalScale().x);
    const float middle = theirs.y + CharacterTemplates::BodyHeight * 0.5f * other.transform().LocalScale().y;
    return feet.y > middle && glm::length(qb::Vector2(feet.x - theirs.x, feet.z - theirs.z)) < reach;
}

bool BaseCharacter::MorePowerful(const BaseCharacter& opponent) const {
    SimpleMovement* mine = moveController.Get();
    SimpleMovement* theirs = opponent.moveController.Get();
    // Without both movers there is nothing to compare, and the answer is false.
    if (!mine || !theirs) return false;
    return mine->MovementForce() / theirs->MovementForce() >= MorePowerfulRatio;
}

// --- Flags and graph helpers -----------------------------------------------------------------------------

void BaseCharacter::SetStatus(CharacterStatus flags) {
    // The flags are kept in the stat system. Before InitStatSystem has run, changes are dropped
    // silently and IsStatus answers false.
    if (statSystem) statSystem->SetStatus(flags);
}

void BaseCharacter::RemoveStatus(CharacterStatus flags) {
    if (statSystem) statSystem->RemoveStatus(flags);
}

void BaseCharacter::ClearStatus() {
    if (statSystem) statSystem->ClearStatus();
}

bool BaseCharacter::IsStatus(CharacterStatus flag) const { return statSystem && statSystem->IsStatus(flag); }

bool BaseCharacter::IsStatus(std::span<const CharacterStatus> flags) const {
    return statSystem && statSystem->IsStatus(flags);
}

void BaseCharacter::TriggerEvent(SkillTrigger trigger) {
    if (statSystem) statSystem->TriggerEvent(trigger);
}

void BaseCharacter::FinishCurrentState(std::string_view stateName) {
    qb::GraphOwner* graph = fsm.Get();
    if (!graph || graph->CurrentState() < 0) {
        qb::Log::Error("IState null: {0}/{1}", gameObject().Name(), stateName);
        return;
    }
    // An empty name finishes whatever state is current. A given name has to match, so a late call
    // from a state already left does not end the one that followed it.
    if (stateName.empty() || graph->CurrentStateName() == stateName) graph->FinishCurrentState(true);
}

void BaseCharacter::ChangeState(std::string_view stateName) {
    if (qb::GraphOwner* graph = fsm.Get()) graph->TriggerState(stateName);
}

void BaseCharacter::ManualCheckCondition() {
    if (qb::GraphOwner* graph = fsm.Get()) graph->CheckTransitions();
}

}  // namespace quorble
