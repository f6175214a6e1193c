// Autopilot: the headless player's decisions and its stick.
#include "gameplay/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gameplay/Ball.h"
#include "gameplay/BattlePlatform.h"
#include "gameplay/Enemy.h"
#include "gameplay/MapManager.h"
#include "gameplay/PlayerControl.h"
#include "gameplay/StatSystem.h"
#include "platform/input/InputDevices.h"
#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace quorble {

namespace {
constexpr float kBodyHalfWidth = 0.35f;  // side margin of the ground test: most of the capsule's radius
constexpr float kGoalReached = 1.5f;     // metres from a wander goal's centre

qb::Vector2 Rotate(const qb::Vector2& v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float AngleBetween(const qb::Vector2& a, const qb::Vector2& b) {
    const float lengths = glm::length(a) * glm::length(b);
    if (lengths < 1e-12f) return 0;
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)));
}

qb::Vector2 Ground(const qb::Vector3& v) { return {v.x, v.z}; }
qb::Vector2 Towards(const qb::Vector3& from, const qb::Vector3& to) { return Enemy::Flatten(to - from); }
}  // namespace

void Autopilot::Update() {
    PlayerControl* p = player.Get();
    if (!p || !p->IsReady()) {
        intent = Intent::Idle;
        desired = {0, 0};
        if (glm::length(stick) > 0) Send({0, 0});
        return;
    }
    const float dt = qb::Time::DeltaTime();
    if (releaseTimer > 0) {
        // Letting go is the throw; keep the stick released for a few frames so the graph sees it.
        releaseTimer -= dt;
        Send({0, 0});
        return;
    }
    thinkTimer -= dt;
    // The ground ahead is watched all the time, as a person watches it: a run towards the edge is a reason to
    // think now.
    if (thinkTimer > 0 && intent != Intent::Recover && HeadingOffEdge(*p)) thinkTimer = 0;
    if (thinkTimer <= 0) {
        Decide();
        const float jitter = settings.jitterShare * qb::Random::Range(-1.0f, 1.0f);
        thinkTimer = std::max(0.05f, settings.reactionSeconds * (1.0f + jitter));
        if (releaseTimer > 0) {
            Send({0, 0});
            return;
        }
    }
    if (glm::length(desired) < 1e-5f) return;
    // Small corrections glide at turnRate; a new way is a flick of the thumb. The stick stays at full tilt,
    // so it never passes through the centre (which would throw).
    qb::Vector2 current = glm::length(stick) < 1e-5f ? desired : Enemy::Normalized(stick);
    const float angle = std::atan2(current.x * desired.y - current.y * desired.x, glm::dot(current, desired));
    const float step = settings.turnRate * dt;
    if (std::abs(angle) <= step || std::abs(angle) > glm::radians(settings.flickDegrees))
        current = desired;
    else
        current = Rotate(current, angle > 0 ? step : -step);
    Send(Enemy::Normalized(current));
}

void Autopilot::OnDisable() {
    if (glm::length(stick) > 0) Send({0, 0});
}

void Autopilot::Send(const qb::Vector2& value) {
    stick = value;
    if (output)
        output(value);
    else
        qb::InputDevices::Current().SetLeftStick(value);
}

void Autopilot::Decide() {
    PlayerControl& p = *player.Get();
    MapManager* map = MapManager::I();
    const qb::Vector3 position = p.transform().Position();
    const qb::Vector2 facing = Enemy::Flatten(p.transform().Forward());
    auto towardsSafety = [&]() -> qb::Vector2 {
        BattlePlatformPart* part = NearestWholePart(position);
        return Towards(position, part ? part->GetCenter() : map->GetContainer().Position());
    };

    // In the air: steer back over the nearest whole part.
    if (p.IsStatus(CharacterStatus::ThrowingUp) || !p.IsStatus(CharacterStatus::Grounding)) {
        intent = Intent::Recover;
        target = {};
        if (qb::Vector2 back = towardsSafety(); glm::length(back) > 0) desired = back;
        return;
    }

    const std::vector<BaseCharacter*> characters = qb::Engine::Current().scene().FindObjectsOfType<BaseCharacter>();
    qb::Vector2 choice{0, 0};
    if (qb::Vector2 sidestep; FindDodge(position, characters, sidestep)) {
        intent = Intent::Dodge;
        choice = sidestep;
    } else if (BaseCharacter* opponent = NearestOpponent(position, characters)) {
        target = opponent;
        const qb::Vector2 offset = Ground(opponent->transform().Position() - position);
        const float distance = glm::length(offset);
        const Ball* ball = p.RollingBall();
        const float size = ball ? ball->CurrentSize() : 0.0f;
        const float angle = AngleBetween(facing, offset);
        const bool aimed = size >= settings.throwSize && distance <= settings.throwRange && angle <= settings.aimDegrees;
        const bool bigShot = size >= settings.bigBallSize && distance <= settings.throwRange * 1.5f &&
                             angle <= settings.aimDegrees * 2.0f;
        if (aimed || bigShot) {
            intent = Intent::Throw;
            releaseTimer = settings.releaseSeconds;
            return;
        }
        intent = Intent::Chase;
        choice = WayTo(position, opponent->transform().Position());
        if (size < settings.throwSize && distance < settings.throwRange) {
            // Too small a ball to throw and close already: circle the opponent to grow it, backing off when
            // too near, instead of running into it.
            if (opponent != orbitTarget.Get()) {
                orbitTarget = opponent;
                orbitSign = qb::Random::Value() < 0.5f ? -1.0f : 1.0f;
            }
            const qb::Vector2 inwards = Enemy::Normalized(offset);
            const qb::Vector2 tangent = orbitSign * qb::Vector2{-inwards.y, inwards.x};
            const float away = distance < settings.throwRange * 0.6f ? 0.7f : 0.0f;
            choice = Enemy::Normalized(tangent - away * inwards);
        }
    } else {
        target = {};
        intent = Intent::Wander;
        BattlePlatformPart* goal = wanderGoal.Get();
        const bool reached = goal && glm::length(Ground(goal->GetCenter() - position)) < kGoalReached;
        if (!goal || goal->IsBreaking() || reached) {
            wanderGoal = {};
            if (BattlePlatform* arena = map->CurrentBattlefield()) {
                std::vector<BattlePlatformPart*> whole;
                for (const auto& part : arena->BattlefieldParts())
                    if (part && !part->IsBreaking()) whole.push_back(part.Get());
                if (!whole.empty())
                    wanderGoal = whole[static_cast<std::size_t>(qb::Random::Range(0, static_cast<int>(whole.size())))];
            }
            goal = wanderGoal.Get();
        }
        choice = goal ? WayTo(position, goal->GetCenter()) : towardsSafety();
    }
    if (glm::length(choice) < 1e-5f) choice = glm::length(facing) > 0 ? facing : qb::Vector2{0, 1};

    // Off breaking ground first.
    BattlePlatformPart* under = map->GetStandingZone(position);
    if (under && under->IsBreaking()) {
        if (BattlePlatformPart* safe = map->GetSafeZone(position, nullptr); safe && safe != under) {
            intent = Intent::AvoidEdge;
            choice = Towards(position, safe->GetCenter());
        }
    }
    // Never towards an edge or a hole: turn away from the wanted way a bit at a time, else head for safety.
    if (!SafeWay(position, choice, settings.edgeLookAhead, kBodyHalfWidth)) {
        bool found = false;
        for (int i = 1; i <= 6 && !found; ++i) {
            for (float sign : {1.0f, -1.0f}) {
                qb::Vector2 turned = Rotate(choice, sign * glm::radians(30.0f * static_cast<float>(i)));
                if (SafeWay(position, turned, settings.edgeLookAhead, kBodyHalfWidth)) {
                    choice = turned;
                    found = true;
                    break;
                }
            }
        }
        intent = Intent::AvoidEdge;
        if (!found)
            if (qb::Vector2 back = towardsSafety(); glm::length(back) > 0) choice = back;
    }
    desired = Enemy::Normalized(choice);
}

bool Autopilot::SafeWay(const qb::Vector3& position, const qb::Vector2& direction, float reach, float lateral) const {
    MapManager* map = MapManager::I();
    const qb::Vector2 d = Enemy::Normalized(direction);
    const qb::Vector3 forward{d.x, 0, d.y};
    const qb::Vector3 side{-d.y, 0, d.x};
    for (float share : {0.3f, 0.6f, 1.0f}) {
        const qb::Vector3 point = position + forward * (reach * share);
        if (!map->CheckIfGrounded(point, true)) return false;
        if (lateral > 0 && (!map->CheckIfGrounded(point + side * lateral, true) ||
                            !map->CheckIfGrounded(point - side * lateral, true)))
            return false;
    }
    return true;
}

bool Autopilot::HeadingOffEdge(const PlayerControl& p) const {
    if (!p.IsStatus(CharacterStatus::Grounding) || !p.IsStatus(CharacterStatus::Moving)) return false;
    const qb::Vector3 forward = p.transform().Forward();
    return !SafeWay(p.transform().Position(), {forward.x, forward.z}, settings.edgeLookAhead * 0.6f, 0);
}

qb::Vector2 Autopilot::WayTo(const qb::Vector3& position, const qb::Vector3& point) const {
    MapManager* map = MapManager::I();
    BattlePlatformPart* there = map->GetStandingZone(point);
    BattlePlatformPart* here = map->GetStandingZone(position);
    if (!there || !here || there == here) return Towards(position, point);
    std::vector<qb::Ref<BattlePlatformPart>> path = map->GetTargetSafeZonePath(position, nullptr, there);
    if (path.size() <= 1 || !path.front()) return Towards(position, point);
    return Towards(position, path.front()->GetCenter());
}

BattlePlatformPart* Autopilot::NearestWholePart(const qb::Vector3& position) const {
    BattlePlatform* arena = MapManager::I()->CurrentBattlefield();
    if (!arena) return nullptr;
    BattlePlatformPart* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& partRef : arena->BattlefieldParts()) {
        BattlePlatformPart* part = partRef.Get();
        if (!part || part->IsBreaking()) continue;
        const float d = glm::length(Ground(part->GetCenter() - position));
        if (d < bestDistance) {
            bestDistance = d;
            best = part;
        }
    }
    return best;
}

BaseCharacter* Autopilot::NearestOpponent(const qb::Vector3& position,
                                          const std::vector<BaseCharacter*>& characters) const {
    const PlayerControl* p = player.Get();
    BaseCharacter* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (BaseCharacter* c : characters) {
        if (c == p || !c->IsReady() || !c->IsTargetable()) continue;
        const float d = glm::distance(Ground(c->transform().Position()), Ground(position));
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

bool Autopilot::FindDodge(const qb::Vector3& position, const std::vector<BaseCharacter*>& characters,
                          qb::Vector2& direction) const {
    const PlayerControl* p = player.Get();
    const Ball* ownBall = p->RollingBall();
    float nearest = settings.threatRadius;
    bool found = false;
    auto consider = [&](const qb::Transform& mover) {
        const qb::Vector2 offset = Ground(position - mover.Position());
        const float distance = glm::length(offset);
        if (distance >= nearest || distance < 1e-4f) return;
        const qb::Vector2 heading = Enemy::Flatten(mover.Forward());
        if (glm::dot(heading, offset / distance) < 0.85f) return;
        // Step off its line, to the side the player already stands on.
        qb::Vector2 side{-heading.y, heading.x};
        if (glm::dot(side, offset) < 0) side = -side;
        direction = side;
        nearest = distance;
        found = true;
    };
    for (Ball* ball : qb::Engine::Current().scene().FindObjectsOfType<Ball>()) {
        if (ball->Owner() == p) continue;
        // A thrown ball, or a carried one big enough to beat the player's own.
        if (!ball->IsThrowing() &&
            (!ball->IsRolling() || (ownBall && ball->CurrentSize() < ownBall->CurrentSize() * Ball::PowerRatio)))
            continue;
        consider(ball->transform());
    }
    for (BaseCharacter* c : characters) {
        if (c == p || !c->IsReady() || !c->IsStatus(CharacterStatus::Moving) || !c->MorePowerful(*p)) continue;
        consider(c->transform());
    }
    return found;
}

}  // namespace quorble
