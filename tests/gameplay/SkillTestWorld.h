// The skill tests' fixture: a 16 × 16 floor on "Battlefield" (top at y = 0) over water tagged "DeadArea", the
// shipped tables and skin models through the asset front, the skill templates, the calls into the match manager
// recorded, and fighters set up with a chosen skill configuration and driven on the manual clock (60 frames, 50
// physics steps a second).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "TestGround.h"
#include "core/ObjectPool.h"
#include "data/DataTableManager.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/CharacterTemplates.h"
#include "gameplay/GameLayers.h"
#include "gameplay/Skill.h"
#include "gameplay/SkillConfig.h"
#include "gameplay/SkillTemplates.h"
#include "gameplay/SkinModels.h"
#include "gameplay/StatSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "support/TestWorld.h"
#include "support/game/RecordingMatchManager.h"
#include "support/game/TestContent.h"

namespace quorble::test {

// A fighter wearing the zero-bonus skin (Pinky) and carrying the configuration it is given.
class SkillFighter : public BaseCharacter {
    QB_COMPONENT(SkillFighter)
public:
    struct KnockUp {
        qb::Vector3 force;
        qb::ForceMode mode;
        qb::Ref<BaseCharacter> killer;
        ThrowCase throwCase;
        bool taken;
    };

    std::shared_ptr<SkillConfig> skillConfig;
    std::vector<KnockUp> knockUps;  // every ThrowUp it was given, in order

    std::shared_ptr<SkillConfig> GetSkill() override { return skillConfig; }
    const SkinData* GetSkin() override { return DataTableManager::I()->SkinConfig().GetRecord(1); }
    bool ThrowUp(const qb::Vector3& force, qb::ForceMode mode, BaseCharacter* killerCharacter,
                 ThrowCase throwCase) override {
        bool taken = BaseCharacter::ThrowUp(force, mode, killerCharacter, throwCase);
        knockUps.push_back({force, mode, killerCharacter, throwCase, taken});
        return taken;
    }

    StatSystem& Stats() const { return *GetStatSystem(); }
    Skill& Holder() const { return *GetStatSystem()->skill; }
    float MoverSpeed() const { return MoveController()->CurrentSpeed(); }
    qb::Rigidbody& Body() const { return *MoveController()->Rigidbody(); }
};

inline CharacterStats FighterStats(float speed = 5, float mass = 1) {
    CharacterStats stats;
    stats.speed = speed;
    stats.mass = mass;
    stats.scaleSize = 1;
    return stats;
}

class SkillTest : public qb::test::EngineTest {
protected:
    static constexpr float kFloorHalf = 8.0f;
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        GameLayers::EnsureNamed();
        CharacterTemplates::RegisterTemplates();
        SkinModels::RegisterTemplates();
        SkillTemplates::RegisterTemplates();
        StartContent(world);

        const TestGround ground = MakeTestGround(kFloorHalf);
        floor = ground.floor;
        water = ground.water;

        match.lendBall = PooledBall;
    }

    // A fighter with `config` standing at `feet` (facing -z, as set-up turns it), made ready unless asked.
    SkillFighter& Spawn(std::string_view name, const qb::Vector3& feet, std::shared_ptr<SkillConfig> config,
                        bool ready = true, eTeam team = eTeam::Npc, const CharacterStats& stats = FighterStats()) {
        qb::GameObject& root = CharacterTemplates::BuildCharacter<SkillFighter>(name);
        root.transform().SetPosition(feet);
        SkillFighter& fighter = *root.GetComponent<SkillFighter>();
        fighter.skillConfig = std::move(config);
        CharacterConfig characterConfig;
        characterConfig.characterStats = stats;
        RunToEnd(fighter.DoInitialize(team, characterConfig));
        if (ready) fighter.Ready();
        return fighter;
    }

    // Teleports a fighter (body and transform) and stops it.
    static void Place(SkillFighter& fighter, const qb::Vector3& feet) {
        fighter.Body().SetPosition(feet);
        fighter.Body().SetVelocity(qb::Vector3(0));
    }

    // Frames of 1/60 s until `steps` more physics steps have run.
    void RunSteps(int steps) {
        float target = qb::Time::FixedTime() + steps * qb::Time::FixedDeltaTime() - 0.001f;
        while (qb::Time::FixedTime() < target) world.Step();
    }

    // Frames until `seconds` of game time have passed.
    void RunSeconds(float seconds) {
        float target = qb::Time::TimeSinceStart() + seconds - 0.0001f;
        while (qb::Time::TimeSinceStart() < target) world.Step(kFrame);
    }

    int EmotionsOf(const BaseCharacter& c, EmotionCase emotionCase) const { return match.EmotionsOf(c, emotionCase); }

    qb::GameObject* floor = nullptr;
    qb::GameObject* water = nullptr;
    // The match manager: balls lent, emotions recorded, skill effects carried out by BasicSkillEffects.
    RecordingMatchManager match;
};

}  // namespace quorble::test
