// Autopilot: an input source that steers the player's character like a reasonable human player, for headless
// runs and whole-match tests: it rolls a ball towards the nearest opponent, lets go of the stick to throw when
// the ball is big enough and the opponent is close ahead, sidesteps balls and bullies heading at it, and
// keeps off the edge and off breaking parts. It decides a few times a second (with a human's reaction delay)
// and eases the stick towards its choice; every random draw comes from the shared seeded generator, so the
// same seed gives the same run.
//
//   auto& pilot = someObject.AddComponent<Autopilot>();
//   pilot.player = playerControl;                  the character it steers (it only reads it)
//   pilot.output = {};                             default: the gamepad's left stick (qb::InputDevices), the
//                                                  path a person's input takes; or a function taking the value
//   pilot.settings.throwSize = 2.0f;               see AutopilotSettings
//
// The stick value is x to the screen's right and y to its top, length 0..1; with the battlefield camera
// looking along world +z that is world (x, z). Nothing is sent while the component is disabled; disabling
// it releases the stick once. Main thread only.
#pragma once

#include <functional>

#include "gameplay/BaseCharacter.h"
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
    float edgeLookAhead = 2.5f;      // metres of ground it wants ahead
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
    // The nearest targetable opponent of the player, or null.
    BaseCharacter* NearestOpponent(const qb::Vector3& position) const;
    // Whether the character runs towards the edge (within 0.6 × edgeLookAhead along its facing).
    bool HeadingOffEdge(const PlayerControl& p) const;
    // A sidestep from the nearest thing heading at the player, or nothing.
    bool FindDodge(const qb::Vector3& position, qb::Vector2& direction) const;

    qb::Ref<BaseCharacter> target;
    qb::Ref<BaseCharacter> orbitTarget;
    float orbitSign = 1;
    qb::Vector2 stick{0, 0};
    qb::Vector2 desired{0, 0};
    float thinkTimer = 0;
    float releaseTimer = 0;
    qb::Vector2 wanderDirection{0, 0};
    Intent intent = Intent::Idle;
};

}  // namespace quorble
