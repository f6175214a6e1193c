// Enemy: the NPC fighter, a BaseCharacter steered by its behaviour graph. The graph's tasks ask it the
// questions below (shoot now? chase the player? is a threat coming? is the dodge over?) and move it with the
// directions it computes (wander, keep off the edge, chase along the arena's parts, dodge).
//
// Match lifecycle (the match manager's calls; an NPC is lent by its pool):
//   npc.SetPredeterminedSkin(&skin);                 the skin chosen for this NPC (copied)
//   co_await npc.DoInitialize(eTeam::Npc, config);   "EnemyCtr" = this, a random name and rank, the decision
//                                                    fields back to their creation values, then the base set-up
//   npc.Ready(); ... npc.Unload(false);              as every character (BaseCharacter.h)
//
// Directions are two floats of the ground plane, x = world x and y = world z, normalised (shorter than 1e-5:
// zero); each direction operation returns what currentDirection holds after the call. "Fall distance" is
// StatSystem::GetCheckFallDistance() (shortened in a stand-off, below); "position" is the NPC's feet.
//   ThinkShoot()          false without speed, a carried ball, RollingBall, or while thinkShootColdown runs;
//                         true for a ball of size 7 or more; else looks for a target (the player while chasing
//                         it, else one of ChooseTarget()'s team: the player, or an NPC within 20° ahead) within
//                         detect radius × [0, 0.4] and, when one is acceptable, restarts the timer with
//                         DelayThink() and says true; otherwise the target is dropped. In a stand-off the
//                         target is looked for afresh at each decision, the player too within 20° ahead (and
//                         beyond half its scale)
//   ThinkChasePlayer()    false while thinkChaseColdown runs; else chasingPlayer becomes false when the drawn
//                         team is not Human, the player is not targetable or the match is in a stand-off, true
//                         when the player is within the detect radius (kept otherwise); timer restarted;
//                         returns chasingPlayer
//   CanChaseCurrent()     a target exists and is targetable, and the match is in no stand-off
//   ThinkDodge()          skipped (false) when dodgeRate > a draw from 0..99 (the dodge rate is the chance of
//                         skipping the threat search); else the threats near it; some: 2 s of dodge, directions
//                         reshuffled, true
//   IsDodgeComplete()     the dodge time is over, or at most half (rounded down) of its threats are left
//   GetRandomDirection()  the edge avoidance when it turned the NPC or while it flees, else a random unit
//                         direction (up to three draws, the first two checked against the edge)
//   AvoidFalling()        on breaking ground, or on whole parts cut off from the arena's refuge (ArenaRefuge.h,
//                         looked at every FleeCheckSeconds once something breaks): towards the next part on the
//                         way to the refuge; else towards a safe part (or the arena's centre) when the step
//                         ahead would leave safe ground or the part it heads for is breaking, but within
//                         CentreCalmRadius of a whole part's centre it keeps its way while CentreStep of ground
//                         ahead holds; else unchanged
//   ChaseTarget()         towards the target, along the arena's parts when it stands on another part; a
//                         target standing on it is not walked at (AvoidFalling(): it walks on, the rider
//                         slides off)
//   Dodge()               the least threatened of the four directions that keeps to safe ground, else
//                         AvoidFalling()
// Stand-off (InStandOff(), looked at every StandOffCheckSeconds while ready): nobody has fallen
// (MatchServices::LastFallSeconds) and no part has begun to break for StandOffSeconds, so the arena is down
// to what stays, or never breaks, and the ones left do not get each other off. The fall distance is then
// StandOffFallShare of the stat. After HoldGroundSeconds, with the player its only opponent left, it holds its
// ground (HoldsGround(): every direction operation gives zero and it stands, its ball growing).
// Every random draw comes from the shared seeded generator (qb::Random). Calls into the match manager go
// through MatchServices.h. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/PriorityQueue.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/BattlePlatformPart.h"
#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"

namespace quorble {

class Enemy : public BaseCharacter {
    QB_COMPONENT(Enemy)
public:
    enum class Direction : std::int32_t { Forward = 0, Backward = 1, Left = 2, Right = 3 };

    // The template the match manager pools NPCs from: a character body with an Enemy running the NPC graph.
    static constexpr const char* TemplateName = "Enemy";
    static constexpr std::string_view FootStepSound = "foot_step_npc";
    static constexpr float BigBallSize = 7.0f;        // a carried ball this big is thrown without a target
    static constexpr float ShootRangeShare = 0.4f;    // shoot range: detect radius × [0, 0.4]
    static constexpr float ShootAngle = 20.0f;        // degrees either side of the facing
    static constexpr float ThreatRadiusShare = 0.1f;  // threats are sought within detect radius × 0.1
    static constexpr float ThreatBallRatio = 1.2f;    // a ball this many times larger than its own is a threat
    static constexpr float HeadingDot = 0.9f;         // "heading towards": dot of facing and offset above this
    static constexpr float DodgeSeconds = 2.0f;
    static constexpr int RankSpread = 6;              // NPC ranks are drawn from 0 to the player's rank + 6
    static constexpr float FleeCheckSeconds = 0.25f;  // how often it looks whether its ground is doomed
    static constexpr float CentreCalmRadius = 0.75f;  // this near a whole part's centre it keeps its way...
    static constexpr float CentreStep = 1.0f;         // ...while this much ground ahead holds
    // A stand-off: nobody has fallen and no part has begun to break for StandOffSeconds (the arena is down
    // to what stays, or never breaks). Looked at every StandOffCheckSeconds.
    static constexpr float StandOffSeconds = 20.0f;
    static constexpr float StandOffCheckSeconds = 0.5f;
    static constexpr float StandOffFallShare = 0.5f;   // in a stand-off the edge check looks this far
    static constexpr float HoldGroundSeconds = 60.0f;  // this long, with the player its only opponent: it stands

    // Registers TemplateName (idempotent).
    static void RegisterTemplate();

    // --- Decision state (the tasks go through the operations below; reset at every set-up) ---
    qb::Vector2 currentDirection{0, 0};
    qb::Ref<BattlePlatformPart> lookingSafeZone;  // the part it heads for
    qb::Ref<BaseCharacter> currentTarget;
    float thinkShootColdown = 0;  // seconds to the next target-based shoot decision
    float thinkChaseColdown = 0;  // seconds to the next chase decision
    float totalDodgeTime = 0;     // seconds left of the current dodge
    bool chasingPlayer = false;
    std::vector<qb::Ref<BattlePlatformPart>> chasePlayerPath;  // parts still to cross towards the target
    std::vector<qb::Ref<qb::GameObject>> currentThreats;       // threats found when the dodge began
    std::vector<std::int32_t> shuffleDirection{0, 1, 2, 3};    // Direction codes, reshuffled at each dodge
    qb::Ref<BattlePlatformPart> fleeStep;  // while fleeing breaking ground: the next part on the way
    float fleeCheckTimer = 0;              // seconds to the next look at the ground it stands on
    float standOffCheckTimer = 0;          // seconds to the next look for a stand-off
    bool standOff = false;                 // as last looked
    bool holdingGround = false;            // in a long stand-off with the player alone: it stands
    int breakingParts = -1;                // parts breaking at the last look (-1: not looked yet)
    double arenaChangedSeconds = 0;        // game time the arena was last seen to change

    bool IsChasingPlayer() const { return chasingPlayer; }
    // Whether it is running off breaking ground towards the arena's refuge (ArenaRefuge.h).
    bool IsFleeing() const { return static_cast<bool>(fleeStep); }
    // Whether the match stands still around it (see StandOffSeconds): then it chases nobody, shoots at whoever
    // is ahead of it (the player only so too), and goes nearer the edge.
    bool InStandOff() const { return standOff; }
    bool HoldsGround() const { return holdingGround; }
    // The preset skin, or null.
    const SkinData* PresetSkin() const { return _presetSkin ? &*_presetSkin : nullptr; }
    // Puts the decision state back to its creation values (done by DoInitialize).
    void ResetDecisions();
    // A displayed rank for an NPC of a player at `savedRank`: an integer drawn from 0 to savedRank + 6,
    // clamped to the ranks that exist.
    static eRank DrawRank(eRank savedRank);

    // --- Overrides ---
    qb::Task<void> DoInitialize(eTeam team, const quorble::CharacterConfig& config) override;
    // A random library skill at level 1 (SkillLibraryConfig::RentRandomSkill(1)), or none.
    std::shared_ptr<SkillConfig> GetSkill() override;
    // The preset skin; without one "[Enemy] no skin preset" is logged and the base choice is used.
    const SkinData* GetSkin() override;
    void SetPredeterminedSkin(const SkinData* skinData) override;
    void PlayFootStep() override;

    // --- Decisions ---
    bool ThinkShoot();
    bool ThinkChasePlayer();
    bool CanChaseCurrent() const;
    bool ThinkDodge();
    bool IsDodgeComplete();

    // --- Directions ---
    qb::Vector2 GetRandomDirection();
    qb::Vector2 AvoidFalling();
    qb::Vector2 ChaseTarget();
    qb::Vector2 Dodge();

    // --- Helpers ---
    // Objects within detect radius × 0.1 that threaten it (moving, more powerful characters heading at it;
    // thrown or owned balls at least 1.2 times its own ball heading at it), in the physics query's order.
    std::vector<qb::Ref<qb::GameObject>> GetThreats() const;
    // Whether `mover` faces `target`: unit offset · mover's forward > 0.9.
    static bool IsHeadingTowards(const qb::Transform& mover, const qb::Transform& target);
    // Four sums by Direction: each threat adds 1 − angle/180 to the sectors its angle from the facing falls in
    // (Forward < 60, Backward > 120, Left in (90, 150), Right in (30, 90); bounds excluded).
    static std::array<float, 4> EvaluateThreatIntensity(const qb::Transform& self,
                                                        const std::vector<qb::Ref<qb::GameObject>>& threats);
    using DodgeOption = std::pair<float, qb::Vector3>;  // (intensity, world direction)
    // The four directions in shuffleDirection's order, queued by intensity, least first.
    PriorityQueue<DodgeOption> CalculateDodgeDirection(const qb::Transform& self,
                                                       const std::vector<qb::Ref<qb::GameObject>>& threats) const;
    // A Direction as a world vector of `self`: forward, −forward, −right, right.
    static qb::Vector3 DirectionVector(const qb::Transform& self, Direction direction);
    // (x, z) normalised; zero when shorter than 1e-5.
    static qb::Vector2 Flatten(const qb::Vector3& v);
    static qb::Vector2 Normalized(const qb::Vector2& v);

protected:
    void Update() override;

private:
    // Aims currentDirection from the position at `aim` (ground plane).
    qb::Vector2 AimAt(const qb::Vector3& aim);
    float FallDistance() const;
    // Looks whether the match stands still around it (every StandOffCheckSeconds, from the per-frame step).
    void LookForStandOff();
    // Whether anyone of `team` is left to target (itself aside).
    bool AnyLeft(eTeam team);
    // Ground-plane distance from `position` to the part's centre.
    static float CentreDistance(const BattlePlatformPart& part, const qb::Vector3& position);
    // Looks at the ground it stands on (every FleeCheckSeconds, or on reaching the part it runs to) and
    // returns the part to run to while that ground breaks or is cut off from the refuge, else null.
    BattlePlatformPart* FleeTarget(const qb::Vector3& position);

    std::optional<SkinData> _presetSkin;
};

}  // namespace quorble
