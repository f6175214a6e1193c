// The character tests' fixture: a small arena (a 12 × 12 floor part on "Battlefield" with its top at y = 0,
// water tagged "DeadArea" 5 below), the shipped tables and skin models through the asset front, the
// calls into the match manager recorded, and helpers that set up fighters and drive them on the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "TestGround.h"
#include "core/ObjectPool.h"
#include "data/DataTableManager.h"
#include "gameplay/Ball.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/CharacterTemplates.h"
#include "gameplay/GameLayers.h"
#include "gameplay/SkinModels.h"
#include "gameplay/StatSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "support/TestWorld.h"
#include "support/game/RecordingMatchManager.h"
#include "support/game/TestContent.h"

namespace quorble::test {

// A fighter that wears a fixed skin and records every knock-up it is given.
class TestCharacter : public BaseCharacter {
    QB_COMPONENT(TestCharacter)
public:
    struct Hit {
        qb::Vector3 force;
        qb::ForceMode mode;
        qb::Ref<BaseCharacter> killer;
        ThrowCase throwCase;
        bool taken;
        qb::Vector3 offsetFromKiller;  // this position minus the killer's when it came
    };

    int skinId = 1;  // Pinky: a bonus record of zeros
    std::vector<Hit> hits;

    const SkinData* GetSkin() override { return DataTableManager::I()->SkinConfig().GetRecord(skinId); }
    bool ThrowUp(const qb::Vector3& force, qb::ForceMode mode, BaseCharacter* killerCharacter,
                 ThrowCase throwCase) override {
        qb::Vector3 offset =
            killerCharacter ? transform().Position() - killerCharacter->transform().Position() : qb::Vector3(0);
        bool taken = BaseCharacter::ThrowUp(force, mode, killerCharacter, throwCase);
        hits.push_back({force, mode, killerCharacter, throwCase, taken, offset});
        return taken;
    }
};

inline CharacterStats Stats(float speed = 5, float mass = 1, float scale = 1) {
    CharacterStats s;
    s.speed = speed;
    s.mass = mass;
    s.scaleSize = scale;
    return s;
}

class CharacterTest : public qb::test::EngineTest {
protected:
    static constexpr float kFloorHalf = 6.0f;

    void SetUp() override {
        GameLayers::EnsureNamed();
        CharacterTemplates::RegisterTemplates();
        SkinModels::RegisterTemplates();
        StartContent(world);

        const TestGround ground = MakeTestGround(kFloorHalf);
        floor = ground.floor;
        water = ground.water;

        calls.lendBall = PooledBall;
    }

    // A fighter of type T set up with `stats` and standing with its feet at `feet`; made ready unless asked.
    template <typename T = TestCharacter>
    T& Spawn(std::string_view name, const qb::Vector3& feet, const CharacterStats& stats = Stats(), bool ready = true,
             eTeam team = eTeam::Npc) {
        qb::GameObject& root = CharacterTemplates::BuildCharacter<T>(name);
        root.transform().SetPosition(feet);
        T& character = *root.GetComponent<T>();
        CharacterConfig config;
        config.characterStats = stats;
        RunToEnd(character.DoInitialize(team, config));
        if (ready) character.Ready();
        return character;
    }

    // Turns the character to face `direction` (x, z) at once and lets it run there.
    static void Drive(BaseCharacter& character, const qb::Vector2& direction) {
        qb::Quaternion facing = qb::math::LookRotation({direction.x, 0, direction.y});
        character.transform().SetRotation(facing);
        if (qb::Rigidbody* body = character.MoveController()->Rigidbody()) body->SetRotation(facing);
        character.EnableMovement(true);
        character.MoveController()->SetMovementInput(direction);
    }

    // Frames of 1/60 s until `steps` more physics steps have run.
    void RunSteps(int steps) {
        float start = qb::Time::FixedTime();
        float target = start + steps * qb::Time::FixedDeltaTime() - 0.001f;
        while (qb::Time::FixedTime() < target) world.Step();
    }

    qb::GameObject* floor = nullptr;
    qb::GameObject* water = nullptr;
    // What the battlefield asked of the match manager.
    RecordingMatchManager calls;
};

}  // namespace quorble::test
