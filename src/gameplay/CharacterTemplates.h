// CharacterTemplates: the templates of the battlefield's bodies: the ball ("Ball") and the player's character
// ("Player"), and the character body every fighter template is built on (the NPC template adds its own type).
//
//   CharacterTemplates::RegisterTemplates();                       "Ball", "Player" and the skin models
//                                                                  (SkinModels.h); idempotent
//   qb::GameObject& npc = CharacterTemplates::BuildCharacter<Enemy>("Enemy");   a fighter of type T
//
// A character: origin at its feet; layer "Player"; a dynamic Rigidbody (mass 1 until its stats set it, rotation
// frozen on every axis: the mover turns it), a capsule collider (radius 0.5, height 2, centre 1 up, friction
// 0.4), a SimpleMovement, a GraphOwner with its Blackboard, and the children "ModelHolder" (the skin model's
// parent, at the feet), "BallHolder" (1.2 ahead at the feet: where a carried ball's contact point sits) and
// "BlowEffect" (the knock-away trail, off). A ball: origin at its contact point; tag "Quorble"; a dynamic body
// without gravity (mass 1, rotation frozen), a frictionless sphere collider of radius 0.5 centred 0.5 up, and
// the model "Model" (a sphere of diameter 1 centred 0.5 up, spun while rolling).
// Main thread only.
#pragma once

#include <string_view>

#include "gameplay/BaseCharacter.h"
#include "platform/scene/GameObject.h"

namespace quorble {

class CharacterTemplates {
public:
    static constexpr const char* BallTemplate = "Ball";
    static constexpr const char* PlayerTemplate = "Player";
    static constexpr float BallHolderDistance = 1.2f;
    static constexpr float BodyRadius = 0.5f;  // the character's capsule at local scale 1
    static constexpr float BodyHeight = 2.0f;
    static constexpr float BallSpeed = 3.0f;  // the ball template's rolling speed, metres per second

    static void RegisterTemplates();

    // A character body with a T (a BaseCharacter) on its root, references set.
    template <typename T>
    static qb::GameObject& BuildCharacter(std::string_view name) {
        qb::GameObject& root = BuildCharacterBody(name);
        T& character = root.AddComponent<T>();
        WireCharacter(character);
        return root;
    }

    // A ball root (the Ball component is added and wired).
    static qb::GameObject& BuildBall();

private:
    static qb::GameObject& BuildCharacterBody(std::string_view name);
    static void WireCharacter(BaseCharacter& character);
};

}  // namespace quorble
