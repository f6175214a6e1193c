// The character tests' fixture: a small arena (a 12 × 12 floor part on "Battlefield" with its top at y = 0,
// water tagged "DeadArea" 5 below), the shipped tables and skin models through the asset front, the
// battlefield hooks recorded, and helpers that set up fighters and drive them on the manual clock.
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
#include "gameplay/BattlefieldHooks.h"
#include "gameplay/CharacterTemplates.h"
#include "gameplay/GameLayers.h"
#include "gameplay/SkinModels.h"
#include "gameplay/StatSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "support/TestWorld.h"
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

// What the battlefield asked of the match manager, the emotions and the HUD.
struct HookLog {
    std::vector<qb::Ref<BaseCharacter>> removed;
    std::vector<qb::Vector3> ballHits;
    std::vector<std::pair<qb::Vector3, float>> splashes;
    std::vector<qb::Ref<BaseCharacter>> revived;
    std::vector<std::pair<qb::Ref<BaseCharacter>, EmotionCase>> emotions;
    std::vector<qb::Ref<BaseCharacter>> blowStates;
    std::function<void(const qb::Vector2&)> moveListener;
    int subscriptions = 0;
    int unsubscriptions = 0;

    int EmotionsOf(const BaseCharacter& c, EmotionCase emotionCase) const {
        int n = 0;
        for (const auto& [who, e] : emotions) n += (who.Get() == &c && e == emotionCase) ? 1 : 0;
        return n;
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

        auto& hooks = BattlefieldHooks::Current();
        hooks.removeCharacter = [this](BaseCharacter& c) { calls.removed.emplace_back(c); };
        hooks.playBallHit = [this](const qb::Vector3& p) { calls.ballHits.push_back(p); };
        hooks.playWaterSplash = [this](const qb::Vector3& p, float s) { calls.splashes.emplace_back(p, s); };
        hooks.playRevive = [this](BaseCharacter& c) { calls.revived.emplace_back(c); };
        hooks.showEmotion = [this](BaseCharacter& c, const qb::Vector3&, Personality, EmotionCase e) {
            calls.emotions.emplace_back(c, e);
        };
        hooks.showBlowState = [this](BaseCharacter& c) { calls.blowStates.emplace_back(c); };
        hooks.subscribeMove = [this](std::function<void(const qb::Vector2&)> listener) {
            calls.moveListener = std::move(listener);
            return ++calls.subscriptions;
        };
        hooks.unsubscribeMove = [this](int) {
            calls.moveListener = nullptr;
            ++calls.unsubscriptions;
        };
    }

    // The hooks point into this fixture: the engine outlives it and may still call them while it shuts down.
    void TearDown() override { BattlefieldHooks::Current() = BattlefieldHooks{}; }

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

    static Ball* IdleBall() { return ObjectPool::GetPool(Ball::TemplateName)->GetObject<Ball>(); }

    qb::GameObject* floor = nullptr;
    qb::GameObject* water = nullptr;
    HookLog calls;
};

}  // namespace quorble::test
