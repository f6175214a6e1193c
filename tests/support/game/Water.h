// Putting a character into the match's water from a test.
//
//   Teleport(character, {0, 40, 0});                 body and object moved, falling slowly
//   bool dead = DropInWater(world, character);       once into the water: dead, or sent back by a spare life
//   DrownUntilOut(world, character);                 again until it has left the match (expected within 4)
#pragma once

#include <gtest/gtest.h>

#include "flow/LevelManager.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/CharacterStatus.h"
#include "gameplay/SimpleMovement.h"
#include "platform/base/Math.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace quorble::test {

// Moves a character's object and body to `p`, falling slowly.
inline void Teleport(BaseCharacter& c, const qb::Vector3& p) {
    c.transform().SetPosition(p);
    if (SimpleMovement* mover = c.MoveController())
        if (qb::Rigidbody* body = mover->Rigidbody()) {
            body->SetPosition(p);
            body->SetVelocity(qb::Vector3(0, -1, 0));
        }
}

// Drops a character into the water once and steps until the water has taken it (dead, or sent back by a
// spare life). Returns whether it is dead.
inline bool DropInWater(qb::test::TestWorld& world, BaseCharacter& c) {
    const qb::Vector3 at = c.transform().Position();
    // First up in the air for a step, so that any earlier touch of the water has ended.
    Teleport(c, {at.x, 40.0f, at.z});
    world.StepFrames(3);
    Teleport(c, {at.x, -3.0f, at.z});  // inside the water box (its top is at -2)
    for (int i = 0; i < 30; ++i) {
        world.Step();
        if (c.IsStatus(CharacterStatus::Dead) || c.transform().Position().y > -1.0f) break;
    }
    return c.IsStatus(CharacterStatus::Dead);
}

// Whether the character is still one of the running match's characters.
inline bool InMatch(const BaseCharacter& c) {
    for (const auto& ref : LevelManager::I()->EnemyList())
        if (ref.Get() == &c) return true;
    return false;
}

// Drops a character into the water until it has left the match, its spare lives used up; expects that within
// four drops.
inline void DrownUntilOut(qb::test::TestWorld& world, BaseCharacter& c) {
    for (int tries = 0; tries < 4 && InMatch(c); ++tries) DropInWater(world, c);
    EXPECT_FALSE(InMatch(c)) << c.gameObject().Name() << " is still in the match";
}

}  // namespace quorble::test
