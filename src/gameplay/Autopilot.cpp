// Autopilot: the headless player's decisions and its stick.
#include "gameplay/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gameplay/ArenaRefuge.h"
#include "gameplay/Ball.h"
#include "gameplay/BattlePlatform.h"
#include "gameplay/CharacterTemplates.h"
#include "gameplay/Enemy.h"
#include "gameplay/GameLayers.h"
#include "gameplay/MapManager.h"
#include "gameplay/Mine.h"
#include "gameplay/PlayerControl.h"
#include "gameplay/StatSystem.h"
#include "platform/input/InputDevices.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace quorble {

namespace {
constexpr float kBodyHalfWidth = 0.35f;  // side margin of the ground test: most of the capsule's radius
constexpr float kGoalReached = 1.5f;     // metres from a roam goal's centre
constexpr float kBodyRadius = 1.1f;      // the character's capsule at its usual scale
constexpr int kWays = 16;                // directions weighed at each decision
constexpr float kDangerWeight = 4.0f;    // how much nearness to a threat outweighs keeping to the goal
constexpr float kCalm = 0.05f;           // danger below this is none
constexpr float kLookReach = 100.0f;     // metres around it that it watches: every arena lies within
constexpr float kFacingDot = 0.7f;       // an opponent within ~45° of the line to the player faces it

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
float CarriedSize(const BaseCharacter& c) { return c.RollingBall() ? c.RollingBall()->CurrentSize() : 0.0f; }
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
    if (thinkTimer > 0 && intent != Intent::Recover && intent != Intent::Flee && HeadingOffEdge(*p)) thinkTimer = 0;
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

Autopilot::View Autopilot::Look() const {
    // Through the physics world, not a search of the scene (which is the costly part of a decision): every
    // character, ball and mine has a collider, and the arenas lie well within the reach.
    View view;
    const PlayerControl* p = player.Get();
    const qb::QueryFilter filter{.layerMask = qb::LayerMask::Bit(GameLayers::Player) | qb::LayerMask::Bit(0)};
    for (qb::Collider* collider : qb::Physics::OverlapSphere(p->transform().Position(), kLookReach, filter)) {
        qb::GameObject& object = collider->gameObject();
        if (!object.ActiveInHierarchy() || object.IsDestroyRequested()) continue;
        if (auto* character = object.GetComponent<BaseCharacter>()) {
            if (character != p && character->IsReady() && character->IsTargetable())
                view.opponents.push_back(character);
        } else if (auto* ball = object.GetComponent<Ball>()) {
            if (ball->Owner() != p && (ball->IsThrowing() || ball->IsRolling())) view.balls.push_back(ball);
        } else if (auto* mine = object.GetComponent<Mine>()) {
            if (!mine->IsHit()) view.mines.push_back(mine);
        }
    }
    return view;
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

    const View view = Look();
    qb::Vector2 goal{0, 0};
    bool fleeing = false;
    // Breaking ground, or an island its bridges no longer join: run for the refuge first.
    if (BattlePlatform* arena = map->CurrentBattlefield()) {
        if (ArenaRefuge::Way way = ArenaRefuge::From(*arena, map->GetStandingZone(position)); way.fleeing && way.next) {
            intent = Intent::Flee;
            target = {};
            goal = Towards(position, way.next->GetCenter());
            fleeing = true;
        }
    }
    if (!fleeing) {
        if (BaseCharacter* opponent = ChooseOpponent(position, view)) {
            target = opponent;
            // The last duel of a match: no one else to wait for, so a smaller ball will do.
            const bool duel = view.opponents.size() == 1;
            const float throwSize = duel ? std::min(settings.duelThrowSize, settings.throwSize) : settings.throwSize;
            const qb::Vector2 offset = Ground(opponent->transform().Position() - position);
            const float distance = glm::length(offset);
            const float size = CarriedSize(p);
            const float angle = AngleBetween(facing, offset);
            const bool aimed = size >= throwSize && distance <= settings.throwRange && angle <= settings.aimDegrees;
            const bool bigShot = size >= settings.bigBallSize && distance <= settings.throwRange * 1.5f &&
                                 angle <= settings.aimDegrees * 2.0f;
            if ((aimed || bigShot) && (duel || Danger(position, facing, view) < kCalm)) {
                intent = Intent::Throw;
                releaseTimer = settings.releaseSeconds;
                return;
            }
            intent = Intent::Chase;
            goal = WayTo(position, opponent->transform().Position());
            if (size < throwSize && distance < settings.throwRange) {
                // Too small a ball yet: circle the opponent at a distance while it grows.
                if (opponent != orbitTarget.Get()) {
                    orbitTarget = opponent;
                    orbitSign = qb::Random::Value() < 0.5f ? -1.0f : 1.0f;
                }
                const qb::Vector2 inwards = Enemy::Normalized(offset);
                const qb::Vector2 tangent = orbitSign * qb::Vector2{-inwards.y, inwards.x};
                const float away = distance < settings.throwRange * 0.6f ? 0.7f : 0.0f;
                goal = Enemy::Normalized(tangent - away * inwards);
            }
        } else {
            target = {};
            intent = Intent::Wander;
            BattlePlatformPart* roam = wanderGoal.Get();
            const bool reached = roam && glm::length(Ground(roam->GetCenter() - position)) < kGoalReached;
            if (!roam || roam->IsBreaking() || reached) {
                wanderGoal = DrawRoamGoal(position, view);
                roam = wanderGoal.Get();
            }
            goal = roam ? WayTo(position, roam->GetCenter()) : towardsSafety();
        }
    }
    if (glm::length(goal) < 1e-5f) goal = glm::length(facing) > 0 ? facing : qb::Vector2{0, 1};
    goal = Enemy::Normalized(goal);

    // Of the ways around, the one nearest the goal that keeps clear of what comes at it and of lying mines,
    // on whole ground (a flight over breaking parts is still a way while they stand).
    struct Option {
        qb::Vector2 way;
        float score;
        float danger;
    };
    std::vector<Option> options;
    options.reserve(kWays + 1);
    auto add = [&](const qb::Vector2& way) {
        const float danger = Danger(position, way, view);
        options.push_back({way, danger * kDangerWeight - glm::dot(way, goal), danger});
    };
    add(goal);
    for (int i = 0; i < kWays; ++i) add(Rotate(goal, glm::two_pi<float>() * static_cast<float>(i) / kWays));
    std::stable_sort(options.begin(), options.end(),
                     [](const Option& a, const Option& b) { return a.score < b.score; });
    auto safe = [&](const qb::Vector2& way) {
        if (!fleeing) return SafeWay(position, way, settings.edgeLookAhead, kBodyHalfWidth, view.mines);
        // Fleeing: the ground ahead may be breaking, but not missing.
        for (float share : {0.3f, 0.6f}) {
            const qb::Vector3 ahead = position + qb::Vector3(way.x, 0, way.y) * (settings.edgeLookAhead * share);
            if (!map->CheckIfGrounded(ahead, false)) return false;
        }
        return true;
    };
    qb::Vector2 choice{0, 0};
    for (const Option& option : options) {
        if (!safe(option.way)) continue;
        choice = option.way;
        if (!fleeing && option.danger >= kCalm) intent = Intent::Dodge;
        break;
    }
    if (glm::length(choice) < 1e-5f) {
        // Nowhere safe to go: back towards whole ground.
        if (!fleeing) intent = Intent::AvoidEdge;
        choice = fleeing ? goal : towardsSafety();
        if (glm::length(choice) < 1e-5f) choice = goal;
    } else if (!fleeing && intent != Intent::Dodge && glm::dot(choice, goal) < 0.97f) {
        intent = Intent::AvoidEdge;
    }
    desired = Enemy::Normalized(choice);
}

float Autopilot::Danger(const qb::Vector3& position, const qb::Vector2& way, const View& view) const {
    // Where it would be over the next second along `way`, against where each threat would be: the nearer
    // they come, the worse. Threats: thrown balls, carried balls that beat its own, opponents it stands in
    // front of (their next ball starts in its face), and the blasts of lying mines.
    const PlayerControl* p = player.Get();
    SimpleMovement* mover = p->MoveController();
    const float speed = mover ? mover->CurrentSpeed() : 5.0f;
    const float ownSize = CarriedSize(*p);
    const qb::Vector2 here = Ground(position);
    const qb::Vector2 step = Enemy::Normalized(way) * speed;
    float danger = 0;
    auto threat = [&](const qb::Vector2& at, const qb::Vector2& velocity, float radius) {
        for (float t : {0.25f, 0.5f, 0.8f}) {
            const float gap = glm::length((here + step * t) - (at + velocity * t));
            if (gap < radius) danger += (radius - gap) / radius;
        }
    };
    for (const Ball* ball : view.balls) {
        const qb::Vector2 at = Ground(ball->transform().Position());
        if (glm::length(at - here) > settings.thrownThreatRadius + 4) continue;
        const float reach = kBodyRadius + ball->CurrentSize() * 0.5f + 0.5f;
        if (ball->IsThrowing()) {
            threat(at, Enemy::Flatten(ball->transform().Forward()) * ball->CurrentSpeed(), reach);
        } else if (ownSize <= 0 || ball->CurrentSize() >= ownSize * Ball::PowerRatio) {
            const BaseCharacter* owner = ball->Owner();
            SimpleMovement* theirs = owner ? owner->MoveController() : nullptr;
            const float ownerSpeed = theirs && theirs->Moving() ? theirs->CurrentSpeed() : 0.0f;
            threat(at, Enemy::Flatten(ball->transform().Forward()) * ownerSpeed, reach);
        }
    }
    for (const BaseCharacter* c : view.opponents) {
        const qb::Vector2 at = Ground(c->transform().Position());
        const qb::Vector2 offset = here - at;
        const float distance = glm::length(offset);
        if (distance > settings.dangerRadius + 4 || distance < 1e-4f) continue;
        const qb::Vector2 heading = Enemy::Flatten(c->transform().Forward());
        if (glm::dot(heading, offset / distance) < kFacingDot) continue;
        // In its way: the ball it starts next appears a couple of metres in front of it.
        const float holder = CharacterTemplates::BallHolderDistance * c->transform().LocalScale().x;
        SimpleMovement* theirs = c->MoveController();
        const float theirSpeed = theirs && theirs->Moving() ? theirs->CurrentSpeed() : 0.0f;
        threat(at + heading * holder, heading * theirSpeed, settings.crowdRadius * 0.6f);
    }
    for (const Mine* mine : view.mines) {
        const qb::Vector2 at = Ground(mine->transform().Position());
        if (glm::length(at - here) > mine->influenceRange + settings.mineClearance + 5) continue;
        threat(at, {0, 0}, mine->influenceRange + settings.mineClearance + kBodyRadius);
    }
    return danger;
}

bool Autopilot::SafeWay(const qb::Vector3& position, const qb::Vector2& direction, float reach, float lateral,
                        const std::vector<Mine*>& mines) const {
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
        for (const Mine* mine : mines) {
            // Walking into a mine's blast is walking off the arena.
            const float keep = mine->influenceRange + settings.mineClearance;
            if (glm::length(Ground(mine->transform().Position() - point)) < keep &&
                glm::length(Ground(mine->transform().Position() - position)) >
                    glm::length(Ground(mine->transform().Position() - point)))
                return false;
        }
    }
    return true;
}

bool Autopilot::HeadingOffEdge(const PlayerControl& p) const {
    if (!p.IsStatus(CharacterStatus::Grounding) || !p.IsStatus(CharacterStatus::Moving)) return false;
    // Every frame, so one ground ray at the end of the short look ahead (the decisions look farther).
    const qb::Vector2 d = Enemy::Flatten(p.transform().Forward());
    const qb::Vector3 ahead = p.transform().Position() + qb::Vector3(d.x, 0, d.y) * (settings.edgeLookAhead * 0.6f);
    return !MapManager::I()->CheckIfGrounded(ahead, true);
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

bool Autopilot::Dangerous(const qb::Vector3& position, const BaseCharacter& opponent) const {
    const PlayerControl* p = player.Get();
    const float theirs = CarriedSize(opponent);
    if (theirs <= 0) return false;
    const float mine = p ? CarriedSize(*p) : 0.0f;
    if (mine > 0 && mine >= theirs * Ball::PowerRatio) return false;  // ours would end theirs first
    const qb::Vector2 offset = Ground(position - opponent.transform().Position());
    const float distance = glm::length(offset);
    if (distance >= settings.dangerRadius || distance < 1e-4f) return false;
    return glm::dot(Enemy::Flatten(opponent.transform().Forward()), offset / distance) > kFacingDot;
}

BaseCharacter* Autopilot::ChooseOpponent(const qb::Vector3& position, const View& view) const {
    const PlayerControl* p = player.Get();
    if (!p) return nullptr;
    // The last one left is fought wherever it is: waiting would last for ever.
    if (view.opponents.size() == 1) return view.opponents.front();
    // With a ball too small to knock anyone off it keeps its distance while the ball grows.
    if (CarriedSize(*p) < settings.throwSize) return nullptr;
    BaseCharacter* best = nullptr;
    float bestDistance = settings.huntRadius;
    for (BaseCharacter* c : view.opponents) {
        const float d = glm::distance(Ground(c->transform().Position()), Ground(position));
        if (d >= bestDistance || Dangerous(position, *c)) continue;
        bestDistance = d;
        best = c;
    }
    return best;
}

BattlePlatformPart* Autopilot::DrawRoamGoal(const qb::Vector3& position, const View& view) const {
    BattlePlatform* arena = MapManager::I()->CurrentBattlefield();
    if (!arena) return nullptr;
    // The inner parts of the refuge: those with the most whole neighbours (a hit there is less likely to end
    // in the water), not the one it stands on.
    const std::vector<BattlePlatformPart*> refuge = ArenaRefuge::RefugeParts(*arena);
    std::vector<BattlePlatformPart*> inner;
    int most = -1;
    for (BattlePlatformPart* part : refuge) {
        if (glm::length(Ground(part->GetCenter() - position)) < kGoalReached) continue;
        int whole = 0;
        for (const auto& n : part->ConnectPart())
            if (n && !n->IsBreaking()) ++whole;
        if (whole > most) {
            most = whole;
            inner.clear();
        }
        if (whole == most) inner.push_back(part);
    }
    if (inner.empty()) return refuge.empty() ? nullptr : refuge.front();
    // Of a few drawn at random, the one farthest from everybody else.
    BattlePlatformPart* best = nullptr;
    float bestRoom = -1;
    for (int draw = 0; draw < 3; ++draw) {
        const int drawn = qb::Random::Range(0, static_cast<int>(inner.size()));
        BattlePlatformPart* part = inner[static_cast<std::size_t>(drawn)];
        float room = std::numeric_limits<float>::max();
        for (const BaseCharacter* c : view.opponents)
            room = std::min(room, glm::length(Ground(c->transform().Position() - part->GetCenter())));
        if (room > bestRoom) {
            bestRoom = room;
            best = part;
        }
    }
    return best;
}

}  // namespace quorble
