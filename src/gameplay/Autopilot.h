// Autopilot: an input source that steers the player's character like a reasonable human player, for headless
// runs and whole-match tests. Four times a second or so (with a human's reaction delay) it picks a goal: run
// for the arena's refuge when its ground breaks or is cut off (ArenaRefuge.h); go for the nearest opponent
// within huntRadius once its ball is big enough to throw, circling while it is not yet and never walking at one
// that faces it with a bigger ball; fight the last one left wherever it is; else roam the refuge's inner parts,
// away from the others. Then of sixteen ways around it takes the one nearest the goal that keeps clear of what
// would come at it over the next second (thrown balls, bigger carried balls, the fronts of opponents, the
// blasts of lying mines) on whole ground. It throws by letting go of the stick when the opponent is close ahead,
// watches the ground ahead every frame, and moves the stick like a thumb; every random draw comes from the
// shared seeded generator, so the same seed gives the same run.
//
//   auto& pilot = someObject.AddComponent<Autopilot>();
//   pilot.player = playerControl;                  the character it steers (it only reads it)
//   pilot.output = {};                             default: the gamepad's left stick (qb::InputDevices), the
//                                                  path a person's input takes; or a function taking the value
//   pilot.settings.throwSize = 2.0f;               see AutopilotSettings
//
// The stick value is x to the screen's right and y to its top, length 0..1; with the battlefield camera
// looking along world +z that is world (x, z). Nothing is sent while the character is not ready (a zero once
// when it stops being ready); disabling the component releases the stick once. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "gameplay/BaseCharacter.h"
#include "gameplay/BattlePlatformPart.h"
#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace quorble {

class Ball;
class Mine;
class PlayerControl;

struct AutopilotSettings {
    float reactionSeconds = 0.25f;  // between decisions, ± jitterShare of it
    float jitterShare = 0.4f;
    float throwSize = 1.6f;           // ball size from which it looks for a throw
    float duelThrowSize = 1.0f;       // the same when one opponent is left (it is fought wherever it is)
    float bigBallSize = 4.0f;         // ball size at which it throws at anything roughly ahead
    float throwRange = 7.0f;          // metres to the opponent for a throw
    float aimDegrees = 12.0f;         // the facing must be this close to the opponent for a throw
    float releaseSeconds = 0.12f;     // how long the stick is let go to throw
    float huntRadius = 11.0f;         // metres within which it goes for an opponent; farther ones are left
    float edgeLookAhead = 2.5f;       // metres of whole ground it wants ahead (and half a body to each side)
    float thrownThreatRadius = 7.0f;  // metres within which balls are weighed
    float dangerRadius = 6.0f;        // an opponent facing it with a bigger ball this near is not walked at
    float crowdRadius = 4.0f;         // metres it keeps from the front of anyone facing it
    float mineClearance = 1.2f;       // metres kept beyond a lying mine's blast range
    float turnRate = 8.0f;            // radians per second the stick glides towards a nearby direction
    float flickDegrees = 60.0f;       // a turn wider than this jumps at once
};

class Autopilot : public qb::Component {
    QB_COMPONENT(Autopilot)
public:
    enum class Intent { Idle, Wander, Chase, Throw, Dodge, AvoidEdge, Recover, Flee };

    qb::Ref<PlayerControl> player;
    std::function<void(const qb::Vector2& stick)> output;
    AutopilotSettings settings;

    // The value sent last, and what it is doing.
    const qb::Vector2& Stick() const { return stick; }
    Intent CurrentIntent() const { return intent; }
    // The opponent it goes for, or null.
    BaseCharacter* Target() const { return target.Get(); }

protected:
    void Update() override;
    void OnDisable() override;

private:
    // What it sees at a decision: the other characters that play, the balls that roll and the armed mines.
    struct View {
        std::vector<BaseCharacter*> opponents;
        std::vector<Ball*> balls;
        std::vector<Mine*> mines;
    };

    void Decide();
    void Send(const qb::Vector2& value);
    // What is in view, through one physics query around it.
    View Look() const;
    // Whether whole ground lies under the way `direction` (ground plane) for `reach` metres, sampled along it
    // and `lateral` metres to each side, and no lying mine's blast reaches it.
    bool SafeWay(const qb::Vector3& position, const qb::Vector2& direction, float reach, float lateral,
                 const std::vector<Mine*>& mines) const;
    // Whether the character runs towards an edge along its facing.
    bool HeadingOffEdge(const PlayerControl& p) const;
    // The way towards `point`: straight when it is on this part or the next, else towards the next part on the
    // arena's shortest path (so it never cuts across a hole).
    qb::Vector2 WayTo(const qb::Vector3& position, const qb::Vector3& point) const;
    // The nearest part that is not breaking, or null.
    BattlePlatformPart* NearestWholePart(const qb::Vector3& position) const;
    // The opponent to go for: the last one left wherever it is; else, once its ball is big enough to throw,
    // the nearest within huntRadius that it may walk at; or null.
    BaseCharacter* ChooseOpponent(const qb::Vector3& position, const View& view) const;
    // Whether `opponent` faces the player from within dangerRadius with a ball the player's cannot beat.
    bool Dangerous(const qb::Vector3& position, const BaseCharacter& opponent) const;
    // How close the threats in view would come over the next second if it ran along `way` (0: none).
    float Danger(const qb::Vector3& position, const qb::Vector2& way, const View& view) const;
    // A part to roam to: of the refuge's inner parts (most whole neighbours), the one farthest from the
    // opponents among a few drawn at random.
    BattlePlatformPart* DrawRoamGoal(const qb::Vector3& position, const View& view) const;

    qb::Ref<BaseCharacter> target;
    qb::Ref<BaseCharacter> orbitTarget;
    float orbitSign = 1;
    qb::Ref<BattlePlatformPart> wanderGoal;
    qb::Vector2 stick{0, 0};
    qb::Vector2 desired{0, 0};
    float thinkTimer = 0;
    float releaseTimer = 0;
    Intent intent = Intent::Idle;
};

}  // namespace quorble
