// Enemy: the NPC's set-up, its decisions and the directions it steers by.
#include "gameplay/Enemy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/GraphTaskDefine.h"
#include "core/SoundManager.h"
#include "data/DataTableManager.h"
#include "data/GameSave.h"
#include "gameplay/ArenaRefuge.h"
#include "gameplay/Ball.h"
#include "gameplay/BattlePlatform.h"
#include "gameplay/CharacterGraphs.h"
#include "gameplay/CharacterTemplates.h"
#include "gameplay/GameLayers.h"
#include "gameplay/MapManager.h"
#include "gameplay/MatchServices.h"
#include "gameplay/PlayerControl.h"
#include "gameplay/SkillConfigLibrary.h"
#include "gameplay/StatSystem.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/scene/Templates.h"
#include "platform/time/Time.h"

namespace quorble {

namespace {
// Drives an NPC: it sets the character up for a match, decides when to shoot, chase or dodge, and
// turns each decision into a flat steering direction. The Think methods are gated by timers that
// Update counts down, and they leave their results in shared members such as currentTarget,
// chasingPlayer and currentThreats. The direction methods read those members and write
// currentDirection, which also serves as the memory of the last heading. DoInitialize must run
// before each match, because pooled NPCs would otherwise keep old decisions.
constexpr float kNormaliseEpsilon = 0.00001f;
constexpr float kAngleEpsilon = 1e-15f;
// Compared with a squared distance, so 1e-10 stands for directions less than 0.00001 apart.
constexpr float kSameDirection = 1e-10f;

float SquaredDistance(const qb::Vector2& a, const qb::Vector2& b) {
    qb::Vector2 d = a - b;
    return d.x * d.x + d.y * d.y;
}
}  // namespace

void Enemy::RegisterTemplate() {
    // Makes repeated calls harmless: the first registration stays in place.
    if (qb::Templates::Has(TemplateName)) return;
    qb::Templates::Register(TemplateName, [](qb::Scene&) -> qb::GameObject& {
        qb::GameObject& root = CharacterTemplates::BuildCharacter<Enemy>(TemplateName);
        CharacterGraphs::Apply(*root.GetComponent<Enemy>(), CharacterGraphs::EnemyGraph);
        return root;
    });
}

void Enemy::ResetDecisions() {
    currentDirection = {0, 0};
    lookingSafeZone = {};
    currentTarget = {};
    thinkShootColdown = 0;
    thinkChaseColdown = 0;
    totalDodgeTime = 0;
    chasingPlayer = false;
    chasePlayerPath.clear();
    currentThreats.clear();
    shuffleDirection = {0, 1, 2, 3};
    fleeStep = {};
    fleeCheckTimer = 0;
    standOffCheckTimer = 0;
    standOff = false;
    holdingGround = false;
    breakingParts = -1;
    arenaChangedSeconds = qb::Time::TimeSinceStart();
}

// The upper bound of the draw is exclusive, hence the + 1: the highest draw is the saved rank plus
// RankSpread. Draws beyond LastRank are clamped onto it, so a saved rank near the top makes the
// top rank more likely.
eRank Enemy::DrawRank(eRank savedRank) {
    const int drawn = qb::Random::Range(0, static_cast<int>(savedRank) + RankSpread + 1);
    return static_cast<eRank>(std::clamp(drawn, static_cast<int>(FirstRank), static_cast<int>(LastRank)));
}

// --- Overrides ---

qb::Task<void> Enemy::DoInitialize(eTeam team, const quorble::CharacterConfig& config) {
    // Kept in this frame: the caller's record need not outlive the first suspension.
    quorble::CharacterConfig configCopy = config;
    // A pooled NPC must not carry a target or a path from its last match.
    ResetDecisions();
    SetBlackboard(GraphTaskDefine::ENEMY_CTR, this);
    SetName(MatchServices::Manager().GetRandomName());
    SetRank(DrawRank(GameSave::I()->Rank()));
    co_await BaseCharacter::DoInitialize(team, configCopy);
}

std::shared_ptr<SkillConfig> Enemy::GetSkill() {
    const SkillInfo* info = DataTableManager::I()->SkillLibraryConfig().RentRandomSkill(1);
    if (!info) return nullptr;
    return SkillConfigLibrary::Shipped().Resolve(info);
}

// The returned pointer refers to the preset held in this object, so it is valid only until
// SetPredeterminedSkin changes or clears it.
const SkinData* Enemy::GetSkin() {
    if (_presetSkin) return &*_presetSkin;
    qb::Log::Warning("[Enemy] no skin preset");
    return BaseCharacter::GetSkin();
}

void Enemy::SetPredeterminedSkin(const SkinData* skinData) {
    if (skinData)
        _presetSkin = *skinData;
    else
        _presetSkin.reset();
}

void Enemy::PlayFootStep() {
    // While a footstep sound is still held, another is not started, so calls on consecutive steps
    // do not stack sounds.
    if (footStepAudio) return;
    footStepAudio = SoundManager::I()->PlaySound(FootStepSound, transform());
}

void Enemy::Update() {
    BaseCharacter::Update();
    const float dt = qb::Time::DeltaTime();
    if (thinkShootColdown > 0) thinkShootColdown -= dt;
    if (thinkChaseColdown > 0) thinkChaseColdown -= dt;
    if (totalDodgeTime > 0) totalDodgeTime -= dt;
    if (fleeCheckTimer > 0) fleeCheckTimer -= dt;
    if (standOffCheckTimer > 0) standOffCheckTimer -= dt;
    if (standOffCheckTimer <= 0 && IsReady()) LookForStandOff();
}

void Enemy::LookForStandOff() {
    standOffCheckTimer = StandOffCheckSeconds;
    const double now = qb::Time::TimeSinceStart();
    int breaking = 0;
    if (BattlePlatform* arena = MapManager::I()->CurrentBattlefield())
        for (const auto& part : arena->BattlefieldParts())
            if (part && part->IsBreaking()) ++breaking;
    if (breaking != breakingParts) {
        breakingParts = breaking;
        arenaChangedSeconds = now;
    }
    const double quiet = now - std::max(arenaChangedSeconds, MatchServices::LastFallSeconds());
    standOff = quiet >= StandOffSeconds;
    // Alone with the player on ground too small to keep apart, the two stay in each other's way however
    // either runs; standing, it can be pushed off, or its growing ball hits whoever runs into it.
    holdingGround = standOff && quiet >= HoldGroundSeconds && !AnyLeft(eTeam::Npc) && AnyLeft(eTeam::Human);
}

// --- Decisions ---

bool Enemy::AnyLeft(eTeam team) {
    return MatchServices::Manager().FindTargetInRangeWithDir(team, *this, 180.0f, std::numeric_limits<float>::max(),
                                                             -1.0f) != nullptr;
}

bool Enemy::ThinkShoot() {
    StatSystem* stats = GetStatSystem();
    Ball* ball = RollingBall();
    if (!stats || stats->GetSpeed() <= 0 || !IsStatus(CharacterStatus::RollingBall) || !ball || thinkShootColdown > 0)
        return false;
    if (ball->CurrentSize() >= BigBallSize) return true;

    const float range = stats->GetDetectRadius() * qb::Random::Range(0.0f, ShootRangeShare);
    const eTeam team = chasingPlayer ? eTeam::Human : stats->ChooseTarget();
    // A target is kept and chased, and the player is taken wherever it is: on the small ground of a stand-off
    // the two stay pressed together, and every ball either starts is spent on the other at once. There a
    // target is looked for afresh each time, ahead, the player as any other.
    if (standOff) currentTarget = {};
    if (!currentTarget) {
        if (team == eTeam::Human && !standOff)
            currentTarget = static_cast<BaseCharacter*>(MatchServices::Manager().Player());
        else
            currentTarget = MatchServices::Manager().FindTargetInRangeWithDir(team, *this, ShootAngle, range,
                                                                              stats->GetScaleSize() * 0.5f);
    }
    if (BaseCharacter* target = currentTarget.Get();
        target && MatchServices::Manager().IsAcceptableTarget(team, *this, target, range)) {
        thinkShootColdown = stats->DelayThink();
        return true;
    }
    currentTarget = {};
    return false;
}

bool Enemy::ThinkChasePlayer() {
    StatSystem* stats = GetStatSystem();
    if (thinkChaseColdown > 0 || !stats) return false;
    PlayerControl* player = MatchServices::Manager().Player();
    if (standOff || stats->ChooseTarget() != eTeam::Human || !player || !player->IsTargetable()) {
        chasingPlayer = false;
    } else {
        const qb::Vector3 offset = player->transform().Position() - transform().Position();
        const float radius = stats->GetDetectRadius();
        if (glm::dot(offset, offset) <= radius * radius) chasingPlayer = true;
    }
    thinkChaseColdown = stats->DelayThink();
    return chasingPlayer;
}

bool Enemy::CanChaseCurrent() const {
    const BaseCharacter* target = currentTarget.Get();
    // In a stand-off a target is shot at, not chased (see ThinkShoot).
    return target && target->IsTargetable() && !standOff;
}

bool Enemy::ThinkDodge() {
    const int draw = qb::Random::Range(0, 100);
    StatSystem* stats = GetStatSystem();
    if (stats && stats->GetDodgeRate() > static_cast<float>(draw)) return false;
    // This list stays fixed for the whole dodge: Dodge steers by it, and IsDodgeComplete uses its
    // size as the starting count.
    currentThreats = GetThreats();
    if (currentThreats.empty()) return false;
    totalDodgeTime = DodgeSeconds;
    // A Fisher-Yates shuffle: each step swaps the last open slot with a random one at or before
    // it, so all 24 orders of the four directions are equally likely.
    for (std::size_t i = shuffleDirection.size(); i > 1; --i) {
        const int j = qb::Random::Range(0, static_cast<int>(i));
        std::swap(shuffleDirection[i - 1], shuffleDirection[static_cast<std::size_t>(j)]);
    }
    return true;
}

bool Enemy::IsDodgeComplete() {
    if (totalDodgeTime <= 0) return true;
    // The halving is integer division: a dodge begun with 5 threats ends at 2 or fewer, while one
    // begun with a single threat ends only when none is left.
    return GetThreats().size() <= currentThreats.size() / 2;
}

// --- Directions ---

qb::Vector2 Enemy::Normalized(const qb::Vector2& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length < kNormaliseEpsilon) return {0, 0};
    return v / length;
}

// Drops the height, so a direction's y holds the world z. That is why ground checks rebuild the
// vector as x, 0, y.
qb::Vector2 Enemy::Flatten(const qb::Vector3& v) { return Normalized({v.x, v.z}); }

float Enemy::FallDistance() const {
    StatSystem* stats = GetStatSystem();
    const float distance = stats ? stats->GetCheckFallDistance() : 0.0f;
    // On the last part the ones left stand in its middle, each turning a check's length from the edge, and
    // every ball is spent on a neighbour as it starts: in a stand-off they spread over the whole part.
    return standOff ? distance * StandOffFallShare : distance;
}

// Besides returning the direction it stores it as the current heading. Standing right on the aim
// gives a zero direction, because Normalized does not divide by a tiny length.
qb::Vector2 Enemy::AimAt(const qb::Vector3& aim) {
    currentDirection = Flatten(aim - transform().Position());
    return currentDirection;
}

float Enemy::CentreDistance(const BattlePlatformPart& part, const qb::Vector3& position) {
    const qb::Vector3 centre = part.GetCenter();
    return glm::length(qb::Vector2(centre.x - position.x, centre.z - position.z));
}

BattlePlatformPart* Enemy::FleeTarget(const qb::Vector3& position) {
    BattlePlatformPart* step = fleeStep.Get();
    const bool arrived =
        step && glm::length(qb::Vector2(step->GetCenter().x - position.x, step->GetCenter().z - position.z)) < 1.0f;
    if (fleeCheckTimer > 0 && !arrived) return step;
    fleeCheckTimer = FleeCheckSeconds;
    fleeStep = {};
    MapManager* map = MapManager::I();
    BattlePlatform* arena = map->CurrentBattlefield();
    // While nothing breaks there is no refuge to run for (and no ground ray to cast).
    if (!arena || !ArenaRefuge::AnyBreaking(*arena)) return nullptr;
    if (ArenaRefuge::Way way = ArenaRefuge::From(*arena, map->GetStandingZone(position)); way.fleeing)
        fleeStep = way.next;
    return fleeStep.Get();
}

qb::Vector2 Enemy::AvoidFalling() {
    if (holdingGround) return currentDirection = {0, 0};
    MapManager* map = MapManager::I();
    const qb::Vector3 position = transform().Position();
    // Breaking ground, or an island cut off by it: run for the refuge along the parts between, not just to
    // a whole neighbour (which may be doomed too).
    if (BattlePlatformPart* flee = FleeTarget(position)) {
        lookingSafeZone = flee;
        return AimAt(flee->GetCenter());
    }
    BattlePlatformPart* heading = lookingSafeZone.Get();
    if (!map->CheckFallDistance(position, transform().Forward(), FallDistance()) ||
        (heading && heading->IsBreaking())) {
        BattlePlatformPart* safe = map->GetSafeZone(position, heading);
        lookingSafeZone = safe;
        // At the centre of a whole part already, the centre is no way to go: on the last small part of an
        // arena every NPC would stand on the same spot, each ball it starts knocking the next at once. It
        // keeps its way while the ground just ahead holds.
        if (safe && !safe->IsBreaking() && CentreDistance(*safe, position) < CentreCalmRadius &&
            map->CheckFallDistance(position, {currentDirection.x, 0, currentDirection.y}, CentreStep) &&
            glm::length(currentDirection) > 0)
            return currentDirection;
        AimAt(safe ? safe->GetCenter() : map->GetContainer().Position());
    }
    return currentDirection;
}

qb::Vector2 Enemy::GetRandomDirection() {
    if (holdingGround) return currentDirection = {0, 0};
    const qb::Vector2 remembered = currentDirection;
    const qb::Vector2 avoided = AvoidFalling();
    if (IsFleeing() || SquaredDistance(avoided, remembered) >= kSameDirection) return avoided;

    MapManager* map = MapManager::I();
    const qb::Vector3 position = transform().Position();
    for (int draw = 0; draw < 3; ++draw) {
        currentDirection = Normalized(qb::Random::InsideUnitCircle());
        // The third draw is taken as it comes.
        if (draw < 2 && map->CheckFallDistance(position, {currentDirection.x, 0, currentDirection.y}, FallDistance()))
            break;
    }
    return currentDirection;
}

qb::Vector2 Enemy::ChaseTarget() {
    if (holdingGround) return currentDirection = {0, 0};
    BaseCharacter* target = currentTarget.Get();
    if (!target) return currentDirection;
    MapManager* map = MapManager::I();
    const qb::Vector3 position = transform().Position();
    const qb::Vector3 targetPosition = target->transform().Position();
    BattlePlatformPart* targetZone = map->GetStandingZone(targetPosition);
    if (!targetZone) return GetRandomDirection();

    // A target standing on it is carried wherever it walks at it: it walks on, and the other slides off.
    if (target->StandsOn(*this)) return AvoidFalling();
    if (lookingSafeZone.Get() == targetZone) return AimAt(targetPosition);

    if (chasePlayerPath.empty() || chasePlayerPath.back().Get() != targetZone)
        chasePlayerPath = map->GetTargetSafeZonePath(position, lookingSafeZone.Get(), targetZone);
    // Parts gone with an old arena are no way to walk.
    std::erase_if(chasePlayerPath, [](const qb::Ref<BattlePlatformPart>& part) { return !part; });
    if (!chasePlayerPath.empty() && chasePlayerPath.front().Get() == map->GetStandingZone(position))
        chasePlayerPath.erase(chasePlayerPath.begin());
    if (chasePlayerPath.empty()) return GetRandomDirection();
    lookingSafeZone = chasePlayerPath.front();
    return AimAt(chasePlayerPath.front()->GetCenter());
}

qb::Vector2 Enemy::Dodge() {
    if (holdingGround) return currentDirection = {0, 0};
    PriorityQueue<DodgeOption> options = CalculateDodgeDirection(transform(), currentThreats);
    MapManager* map = MapManager::I();
    const qb::Vector3 position = transform().Position();
    const float fallDistance = FallDistance();
    while (options.Count() > 0) {
        const DodgeOption option = options.Dequeue();
        if (map->CheckFallDistance(position, option.second, fallDistance)) {
            currentDirection = Flatten(option.second);
            return currentDirection;
        }
    }
    return AvoidFalling();
}

// --- Helpers ---

std::vector<qb::Ref<qb::GameObject>> Enemy::GetThreats() const {
    std::vector<qb::Ref<qb::GameObject>> threats;
    StatSystem* stats = GetStatSystem();
    if (!stats) return threats;
    const qb::Transform& self = transform();
    const Ball* ownBall = RollingBall();
    // Arena parts carry neither characters nor balls; leaving their layer out spares the narrow phase
    // against their meshes and finds the same threats.
    const qb::QueryFilter filter{.layerMask =
                                     qb::LayerMask::kEverything & ~qb::LayerMask::Bit(GameLayers::Battlefield)};
    for (qb::Collider* collider :
         qb::Physics::OverlapSphere(self.Position(), stats->GetDetectRadius() * ThreatRadiusShare, filter)) {
        if (!collider || collider->gameObject().IsDestroyRequested()) break;
        qb::GameObject& object = collider->gameObject();
        if (BaseCharacter* character = object.GetComponent<BaseCharacter>()) {
            if (character != this && character->IsTargetable() && character->IsStatus(CharacterStatus::Moving) &&
                IsHeadingTowards(character->transform(), self) && character->MorePowerful(*this))
                threats.emplace_back(&object);
        } else if (Ball* ball = object.GetComponent<Ball>()) {
            const BaseCharacter* owner = ball->Owner();
            const bool live = ball->IsThrowing() || (owner && owner->IsTargetable());
            const bool bigger = !ownBall || ball->CurrentSize() >= ThreatBallRatio * ownBall->CurrentSize();
            if (live && bigger && IsHeadingTowards(ball->transform(), self)) threats.emplace_back(&object);
        }
    }
    return threats;
}

bool Enemy::IsHeadingTowards(const qb::Transform& mover, const qb::Transform& target) {
    qb::Vector3 offset = target.Position() - mover.Position();
    const float length = glm::length(offset);
    // Two objects at the same point give a zero offset and a dot product of 0, where dividing
    // would give NaN.
    offset = length < kNormaliseEpsilon ? qb::Vector3(0) : offset / length;
    return glm::dot(offset, mover.Forward()) > HeadingDot;
}

std::array<float, 4> Enemy::EvaluateThreatIntensity(const qb::Transform& self,
                                                    const std::vector<qb::Ref<qb::GameObject>>& threats) {
    std::array<float, 4> sums{0, 0, 0, 0};
    const qb::Vector3 forward3 = self.Forward();
    const qb::Vector2 forward{forward3.x, forward3.z};
    const qb::Vector3 origin = self.Position();
    for (const qb::Ref<qb::GameObject>& threatRef : threats) {
        const qb::GameObject* threat = threatRef.Get();
        // Threats may be destroyed after the list was taken, so dead references are skipped.
        if (!threat) continue;
        const qb::Vector3 offset3 = threat->transform().Position() - origin;
        const qb::Vector2 offset{offset3.x, offset3.z};
        const float lengths = glm::length(offset) * glm::length(forward);
        float angle = 0;
        // Rounding can push the cosine slightly past 1, for which acos returns NaN, hence the
        // clamp. A threat directly above or below has no flat offset and keeps angle 0.
        if (lengths >= kAngleEpsilon)
            angle = glm::degrees(std::acos(std::clamp(glm::dot(offset, forward) / lengths, -1.0f, 1.0f)));
        const float weight = 1.0f - angle / 180.0f;
        if (angle < 60) sums[static_cast<int>(Direction::Forward)] += weight;
        if (angle > 120) sums[static_cast<int>(Direction::Backward)] += weight;
        if (angle > 90 && angle < 150) sums[static_cast<int>(Direction::Left)] += weight;
        if (angle > 30 && angle < 90) sums[static_cast<int>(Direction::Right)] += weight;
    }
    return sums;
}

PriorityQueue<Enemy::DodgeOption> Enemy::CalculateDodgeDirection(
    const qb::Transform& self, const std::vector<qb::Ref<qb::GameObject>>& threats) const {
    // Equal scores compare as 0, which leaves only the shuffled enqueue order to tell them apart.
    PriorityQueue<DodgeOption> queue([](const DodgeOption& a, const DodgeOption& b) {
        return a.first < b.first ? -1 : (b.first < a.first ? 1 : 0);
    });
    const std::array<float, 4> intensity = EvaluateThreatIntensity(self, threats);
    for (std::int32_t code : shuffleDirection) {
        // The code indexes the sums and is also cast to Direction, so the enumerators must stay
        // within 0 to 3.
        if (code < 0 || code > 3) continue;
        queue.Enqueue({intensity[static_cast<std::size_t>(code)], DirectionVector(self, static_cast<Direction>(code))});
    }
    return queue;
}

qb::Vector3 Enemy::DirectionVector(const qb::Transform& self, Direction direction) {
    switch (direction) {
        case Direction::Forward: return self.Forward();
        case Direction::Backward: return -self.Forward();
        case Direction::Left: return -self.Right();
        case Direction::Right: return self.Right();
    }
    return qb::Vector3(0);
}

}  // namespace quorble
