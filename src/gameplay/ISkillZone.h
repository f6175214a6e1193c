// ISkillZone: what a zone skill adds to its SkillConfig: the radius of its trigger sphere and the characters
// that enter and leave it (told by SkillZone).
#pragma once

namespace quorble {

class BaseCharacter;
class Skill;

class ISkillZone {
public:
    virtual ~ISkillZone() = default;
    // Radius of the zone's trigger sphere, in the zone object's local units.
    virtual float GetRadius() const = 0;
    // `other` is never the zone's owner.
    virtual void OnEnter(Skill& holder, BaseCharacter& other) = 0;
    virtual void OnExit(Skill& holder, BaseCharacter& other) = 0;
};

}  // namespace quorble
