// The growing ball: start, growth and rolling, throw, contacts and its end.
#include "gameplay/Ball.h"

#include <algorithm>
#include <cmath>

#include "core/ConstraintExtensions.h"
#include "core/SoundManager.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/GameLayers.h"
#include "gameplay/MapManager.h"
#include "gameplay/MatchServices.h"
#include "gameplay/PlayerControl.h"
#include "gameplay/StatSystem.h"
#include "platform/physics/LayerMask.h"
#include "platform/time/Time.h"

namespace quorble {

namespace {

// Single-precision results of the double-precision maths functions, as the game's maths library gives them.
float Pow(float x, float y) { return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y))); }
float Ln(float x) { return static_cast<float>(std::log(static_cast<double>(x))); }

}  // namespace

// Algebraically this is (size + 1) to the power 2·ln 2, about 1.386, so growth and spin slow down
// smoothly as the ball gets bigger. Size 0 gives 1 and size 1 gives about 2.61. Keep the order of
// the calls: each one rounds to float, and a simplified formula would give slightly different
// sizes.
float Ball::GrowthDivisor(float size) { return Pow(2.0f, Ln(Pow(size + 1.0f, 2.0f))); }

// With both factors at 1, a ball of size 1 gains about 0.38 per second while carried and about
// 0.96 once thrown.
float Ball::GrowthRate(float growthRate, float speedModifying, float size, bool thrown) {
    float rate = growthRate * speedModifying / GrowthDivisor(size);
    if (thrown) rate *= ThrownGrowthFactor;
    return rate;
}

qb::Vector3 Ball::HitForce(const qb::Vector3& ballPosition, const qb::Vector3& targetPosition, float ownerMass,
                           float rolled, float ballSpeed) {
    qb::Vector3 d = targetPosition - ballPosition;
    // The length includes the height difference, but only x and z go into the direction, so a
    // target higher or lower than the ball is pushed less. An offset of (3, 0, 4) gives (0.6,
    // 0.8), while (3, 4, 0) gives only (0.6, 0).
    float n = glm::length(d);
    // Coinciding positions give a zero direction, and so a zero force, instead of a division by
    // zero.
    qb::Vector2 dir = n > 0.00001f ? qb::Vector2(d.x / n, d.z / n) : qb::Vector2(0);
    // With owner mass 10, 2 rolled and ball speed 5, k is 10 × min(2, 30) = 20. The direction
    // (0.6, 0.8) then gives the force (12, 20, 16).
    float k = ownerMass * std::min(rolled, ballSpeed * MaxPushDistance);
    qb::Vector2 horizontal = dir * k;
    return qb::Vector3(horizontal.x, glm::length(horizontal), horizontal.y);
}

void Ball::Awake() {
    if (!rigidbody) rigidbody = GetComponent<qb::Rigidbody>();
    if (!modelTransform)
        if (qb::Transform* model = transform().Find("Model")) modelTransform = &model->gameObject();
    // Needs modelTransform, so the model lookup has to come first.
    if (!modelRenderer)
        if (qb::GameObject* model = modelTransform.Get()) modelRenderer = model->GetComponent<qb::MeshRenderer>();
    switches.SetRenderer(modelRenderer.Get());
}

BaseCharacter* Ball::Owner() const { return owner_.Get(); }

// Falls back to 1 when the owner is gone or has no stats, so a thrown ball that outlives its owner
// still grows.
float Ball::OwnerSpeedModifying() const {
    BaseCharacter* owner = owner_.Get();
    StatSystem* stats = owner ? owner->GetStatSystem() : nullptr;
    return stats ? stats->GetSpeedModifying() : 1.0f;
}

// Two balls of nearly equal size both fail this test: 1.1 against 1.0 is below the ratio either
// way round, so both end. OnHit leaves currentSize untouched, so the comparison still holds if the
// opponent was ended first.
bool Ball::MorePowerful(const Ball& opponent) const { return currentSize / opponent.currentSize >= PowerRatio; }

void Ball::DoInitialize(BaseCharacter& owner, qb::Transform& holder, float size) {
    owner_ = owner;
    distance = 0;
    // A carried ball rolls on the ground in front of its owner: its rolled distance (and so its push) grows
    // at its speed, not at the length of a fall it never makes (grounded is only tested once thrown).
    grounded = true;
    currentSize = size;
    transform().SetLocalScale(qb::Vector3(size));
    // Clears the constraints of an earlier use before new ones are added. Otherwise the ball could
    // be pinned to two anchors.
    ResetBody();

    auto& position = gameObject().AddComponent<qb::PositionConstraint>();
    ConstraintExtensions::AddSource(position, holder, 1);
    position.SetTranslationOffset(qb::Vector3(0));
    position.SetConstraintActive(true);
    positionConstraint = position;
    auto& rotation = gameObject().AddComponent<qb::RotationConstraint>();
    ConstraintExtensions::AddSource(rotation, holder, 1);
    rotation.SetRotationOffset(qb::Vector3(0));
    rotation.SetConstraintActive(true);
    rotationConstraint = rotation;
    // The constraints place the ball at the next frame's end; until then it waits at the anchor already.
    transform().SetPositionAndRotation(holder.Position(), holder.Rotation());

    // The carried ball sits against its owner: the two must not push each other.
    qb::Collider* mine = GetComponent<qb::Collider>();
    SimpleMovement* mover = owner.MoveController();
    qb::Collider* theirs = mover ? mover->Collider() : nullptr;
    if (mine && theirs && mine->InWorld() && theirs->InWorld()) qb::Physics::IgnoreCollision(*mine, *theirs);

    switches.SetRenderer(modelRenderer.Get());
    // The ball of a hidden owner copies the look of the owner's avatar and casts no shadow, so it
    // does not give the owner away. The other branch restores the normal look, which a pooled ball
    // may have lost in an earlier use.
    if (owner.IsStatus(CharacterStatus::Invisible)) {
        ChangeRenderMode(BlendMode::Transparent);
        qb::MaterialPropertyBlock ownerBlock;
        if (BaseAvatar* avatar = owner.Avatar())
            if (qb::Renderer* r = avatar->Renderer()) r->GetPropertyBlock(ownerBlock);
        SetPropertyBlock(ownerBlock, qb::MaterialPropertyBlock{});
        CastShadow(false);
    } else {
        ResetOriginRender();
    }
    // Set last: until then OnCollisionEnter ignores contacts, so a half-prepared ball cannot end.
    rolling = true;
}

void Ball::ResetBody() {
    if (qb::Rigidbody* body = rigidbody.Get()) {
        body->SetVelocity(qb::Vector3(0));
        body->SetUseGravity(false);
    }
    for (qb::Constraint* c : {static_cast<qb::Constraint*>(positionConstraint.Get()),
                              static_cast<qb::Constraint*>(rotationConstraint.Get())}) {
        if (!c) continue;
        // Switched off before it is destroyed, so it stops steering the ball at once, whenever the
        // destruction takes effect.
        c->SetConstraintActive(false);
        qb::Destroy(*c);
    }
    positionConstraint.Reset();
    rotationConstraint.Reset();
}

// The constraints are only switched off here; ResetBody removes them when the ball ends. The owner
// reference stays, because growth still reads the owner's speed modifier and a hit is still
// credited to the owner.
void Ball::Throw() {
    throwing = true;
    if (qb::PositionConstraint* c = positionConstraint.Get()) c->SetConstraintActive(false);
    if (qb::RotationConstraint* c = rotationConstraint.Get()) c->SetConstraintActive(false);
    transform().SetParent(&MapManager::I()->GetContainer(), true);
    if (qb::Rigidbody* body = rigidbody.Get()) body->SetUseGravity(false);
    ResetOriginRender();
}

// Unlike OnHit, this does not tell the owner. The caller has to drop its own reference, as
// BaseCharacter::LoseBall does.
void Ball::Destroy() {
    distance = 0;
    rolling = false;
    throwing = false;
    ResetBody();
    ReturnToPool();
}

void Ball::Update() {
    if (throwing) grounded = MapManager::I()->CheckIfGrounded(transform().Position(), false);
}

void Ball::FixedUpdate() {
    float dt = qb::Time::FixedDeltaTime();
    float speedModifying = OwnerSpeedModifying();
    // Tests the speed left by the previous step, because the new speed is set further down. A ball
    // that starts with speed 0 therefore begins to grow one step later.
    if (currentSpeed != 0) {
        currentSize += dt * GrowthRate(baseGrowthRate, speedModifying, currentSize, throwing);
        transform().SetLocalScale(qb::Vector3(currentSize));
    }

    if (!throwing) currentSpeed = speed * speedModifying;
    qb::Vector3 forward = transform().Forward();
    qb::Vector3 direction = glm::length(forward) > 0.00001f ? glm::normalize(forward) : qb::Vector3(0);
    currentVelocity = direction * currentSpeed;
    // The fall speed is assigned afresh in each step and not accumulated, so a thrown ball drops
    // at a constant rate.
    currentVelocity.y = grounded ? 0.0f : qb::Physics::Gravity().y;
    if (qb::Rigidbody* body = rigidbody.Get()) body->SetVelocity(currentVelocity);

    float squared = glm::length2(currentVelocity);
    // A ball that is practically at rest, or has no size, neither spins nor gains distance.
    if (squared < 1e-10f || currentSize <= 0) return;
    float magnitude = std::sqrt(squared);
    // The magnitude includes the fall, so falling adds to spin and distance too. At speed 5, size
    // 1, factor 50 and a step of 0.02 s the model turns by about 1.9 degrees.
    if (qb::GameObject* model = modelTransform.Get())
        model->transform().Rotate(
            qb::Vector3(dt * magnitude * baseAccelationFactor / GrowthDivisor(currentSize), 0, 0));
    distance += magnitude * dt;
}

void Ball::OnCollisionEnter(const qb::Collision& collision) {
    // OnHit clears this flag, so further contacts reported after the ball has ended do nothing.
    if (!rolling) return;
    if (collision.CompareTag(GameLayers::DeadAreaTag)) {
        OnHit(std::nullopt);
        return;
    }
    if (collision.Layer() == qb::LayerMask::NameToLayer(GameLayers::BattlefieldName)) {
        // Rolling on the floor is fine; a wall or a raised part stops the ball.
        if (collision.transform().Position().y > transform().Position().y + 0.1f) OnHit(collision.contact.point);
        return;
    }
    if (BaseCharacter* target = collision.GetComponent<BaseCharacter>()) {
        BaseCharacter* owner = owner_.Get();
        if (target == owner) return;
        // Stays 0 when the owner or its body is gone. The target is then still knocked up, but
        // with zero force.
        float ownerMass = 0;
        if (owner && owner->MoveController())
            if (qb::Rigidbody* body = owner->MoveController()->Rigidbody()) ownerMass = body->Mass();
        // Must be computed before OnHit, which sets distance to 0. It uses the base `speed`, not
        // currentSpeed, so the owner's speed modifier does not raise the cap.
        qb::Vector3 force =
            HitForce(transform().Position(), target->transform().Position(), ownerMass, distance, speed);
        qb::Ref<BaseCharacter> targetRef = target;
        qb::Ref<BaseCharacter> ownerRef = owner;
        // False means that a shield or a fresh revive blocked the knock-up. The ball ends all the
        // same, and the owner shows the angry emotion instead of the positive one.
        bool knocked = target->ThrowUp(force, qb::ForceMode::Impulse, owner, BaseCharacter::ThrowCase::BallHit);
        OnHit(collision.contact.point);
        owner = ownerRef.Get();
        if (owner && !owner->IsStatus(CharacterStatus::Invisible))
            MatchServices::Manager().ShowEmotion(*owner, owner->EmotionOffset(), Personality::Normal,
                                                 knocked ? EmotionCase::Positive : EmotionCase::Angry);
        if (knocked && owner && dynamic_cast<PlayerControl*>(owner))
            if (BaseCharacter* t = targetRef.Get()) MatchServices::Manager().ShowBlowState(*t);
        return;
    }
    if (Ball* other = collision.GetComponent<Ball>()) {
        if (!MorePowerful(*other)) OnHit(collision.contact.point);
    }
}

void Ball::OnHit(std::optional<qb::Vector3> hitPosition) {
    // Read before the ball is reset and returned to the pool, because the splash needs the place
    // and size it had at the end.
    qb::Vector3 position = transform().Position();
    float scale = transform().LocalScale().x;
    // The owner drops its reference without calling Destroy, so the ball goes back to the pool
    // only once, further down.
    if (BaseCharacter* owner = owner_.Get()) owner->OnBallHit(*this);
    distance = 0;
    rolling = false;
    throwing = false;
    ResetBody();
    ReturnToPool();
    if (hitPosition) {
        MatchServices::Manager().PlayBallHit(*hitPosition);
        SoundManager::I()->PlaySound("ball_hit", *hitPosition);
    } else {
        MatchServices::Manager().PlayWaterSplash(position, scale);
    }
}

}  // namespace quorble
