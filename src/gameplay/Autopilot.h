// Autopilot: an input source that steers the player's character like a reasonable human player, for headless
// runs and whole-match tests: it rolls a ball towards the nearest opponent (circling it while the ball is too
// small), lets go of the stick to throw when the ball is big enough and the opponent close ahead, sidesteps
// balls and bullies heading at it, walks from part to part along the arena's part graph, and keeps off the
// edge, off holes and off breaking parts. It decides a few times a second (with a human's reaction delay),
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

class PlayerControl;

struct AutopilotSettings {
    float reactionSeconds = 0.25f;   // between decisions, ± jitterShare of it
    float jitterShare = 0.4f;
    float throwSize = 1.6f;          // ball size from which it looks for a throw
    float bigBallSize = 4.0f;        // ball size at which it throws at anything roughly ahead
    float throwRange = 7.0f;         // metres to the opponent for a throw
    float aimDegrees = 12.0f;        // the facing must be this close to the opponent for a throw
    float releaseSeconds = 0.12f;    // how long the stick is let go to throw
    float edgeLookAhead = 2.5f;      // metres of whole ground it wants ahead (and half a body to each side)
    float threatRadius = 4.5f;       // metres within which a ball or a bully heading at it is dodged
    float turnRate = 8.0f;           // radians per second the stick glides towards a nearby direction
    float flickDegrees = 60.0f;      // a turn wider than this jumps at once
};

class Autopilot : public qb::Component {
    QB_COMPONENT(Autopilot)
public:
    enum class Intent { Idle, Wander, Chase, Throw, Dodge, AvoidEdge, Recover };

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
    void Decide();
    void Send(const qb::Vector2& value);
    // Whether whole ground lies under the way `direction` (ground plane) for `reach` metres, sampled along it
    // and `lateral` metres to each side.
    bool SafeWay(const qb::Vector3& position, const qb::Vector2& direction, float reach, float lateral) const;
    // Whether the character runs towards an edge along its facing.
    bool HeadingOffEdge(const PlayerControl& p) const;
    // The way towards `point`: straight when it is on this part or the next, else towards the next part on the
    // arena's shortest path (so it never cuts across a hole).
    qb::Vector2 WayTo(const qb::Vector3& position, const qb::Vector3& point) const;
    // The nearest part that is not breaking, or null.
    BattlePlatformPart* NearestWholePart(const qb::Vector3& position) const;
    // The nearest targetable opponent of the player among `characters`, or null.
    BaseCharacter* NearestOpponent(const qb::Vector3& position, const std::vector<BaseCharacter*>& characters) const;
    // A sidestep from the nearest thing heading at the player, or nothing.
    bool FindDodge(const qb::Vector3& position, const std::vector<BaseCharacter*>& characters,
                   qb::Vector2& direction) const;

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
