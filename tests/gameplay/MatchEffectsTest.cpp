// The match's pooled effects on their own: the pools made in order with their sizes, plays that go back after
// their duration in real time, the revive effect bound with its template's pose and its sound, the warm-up, and
// a template nobody registered.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/ObjectPool.h"
#include "core/SoundManager.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/EffectTemplates.h"
#include "gameplay/MatchEffects.h"
#include "gameplay/ParticleEffect.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "support/TestWorld.h"

namespace quorble {
namespace {

// Shared by all three effects, so one wait of kDuration + 0.2, which is 0.7 s, outlasts any play
// in these tests.
constexpr float kDuration = 0.5f;

// SetUp registers the templates and fills `def`, but builds nothing: a test may still change `def`
// before it calls Make().
class MatchEffectsTest : public qb::test::EngineTest {
protected:
    void SetUp() override {
        for (const char* name : {"TestHit", "TestSplash", "TestRevive"}) {
            EffectDefinition effect;
            effect.name = name;
            effect.duration = kDuration;
            // Only the revive template is turned, by 30 degrees about y, so that the revive test
            // can tell the template's own pose from the default one.
            if (effect.name == "TestRevive") effect.rotation = {0, 30, 0};
            EffectTemplates::Register(effect);
        }
        def.hitEffectPrefab = "TestHit";
        def.waterSplashEffectPrefab = "TestSplash";
        def.reviveEffectPrefab = "TestRevive";
        // Three different sizes, so pools that got each other's size would show.
        def.hitEffectPoolSize = 3;
        def.waterSplashPoolSize = 2;
        def.reviveEffectPoolSize = 1;
        SoundConfig table;
        AudioConfig revive;
        // A hundred silent samples are enough: the test counts the sound sources in use and
        // listens to nothing.
        revive.audioClip = std::make_shared<qb::AudioClip>("revive", 1, 1000, std::vector<std::int16_t>(100, 0));
        table.sounds["revive"] = revive;
        SoundManager::I()->SetConfig(std::move(table));
    }
    // The time scale is shared by the whole engine and one test sets it to 0; without the reset
    // later tests would start with stopped game time.
    void TearDown() override { qb::Time::SetTimeScale(1); }

    MatchEffects& Make() { return qb::GameObject::Create("Effects").AddComponent<MatchEffects>(def); }
    // CacheNum() counts the instances a pool has made and IdleCount() those waiting in it, so the
    // difference is what is out playing. Comparing the two also covers a pool that has grown past
    // its starting size.
    static bool AllIdle(const ObjectPool* pool) { return pool->IdleCount() == pool->CacheNum(); }

    MatchEffectsDef def;
};

// Four hits from a pool of three force it to make a fourth instance, so CacheNum() reads 4 with
// none idle. After the wait all four must be back, not just the first three.
TEST_F(MatchEffectsTest, PoolsStartAtTheirSizesAndPlaysGoBackAfterTheirDurationInRealTime) {
    MatchEffects& effects = Make();
    ObjectPool* hits = effects.HitEffectPool();
    ObjectPool* splashes = effects.WaterSplashPool();
    ASSERT_EQ(hits, ObjectPool::GetPool("TestHit"));
    EXPECT_EQ(hits->IdleCount(), 3);
    EXPECT_EQ(splashes->IdleCount(), 2);
    EXPECT_EQ(effects.ReviveEffectPool()->IdleCount(), 1) << "the pose sample went back";

    // With the scale at 0 scaled time stands still, so effects that come back after the wait can
    // only have been counting real time.
    qb::Time::SetTimeScale(0);  // real time only
    for (int i = 0; i < 4; ++i) effects.PlayBallHit({1, 2, 3});
    effects.PlayWaterSplash({0, -1, 0}, 2.5f);
    EXPECT_EQ(hits->CacheNum(), 4) << "a dry pool grows";
    EXPECT_EQ(hits->IdleCount(), 0);
    ASSERT_EQ(splashes->IdleCount(), 1);
    std::vector<ParticleEffect*> out;
    // Idle instances are children of the pool as well, so the active one has to be picked out to
    // read the place and scale of the splash.
    for (qb::Transform* child : splashes->transform().Children())
        if (auto* fx = child->gameObject().GetComponent<ParticleEffect>(); fx && fx->gameObject().ActiveSelf())
            out.push_back(fx);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.front()->transform().Position(), qb::Vector3(0, -1, 0));
    EXPECT_EQ(out.front()->transform().LocalScale(), qb::Vector3(2.5f));

    world.StepSeconds(kDuration + 0.2f);
    EXPECT_TRUE(AllIdle(hits));
    EXPECT_TRUE(AllIdle(splashes));
}

TEST_F(MatchEffectsTest, TheReviveEffectFollowsItsTargetWithTheTemplatesPoseAndPlaysItsSound) {
    MatchEffects& effects = Make();
    BaseCharacter& target = qb::GameObject::Create("Target").AddComponent<BaseCharacter>();
    target.transform().SetPosition({4, 0, -2});
    target.transform().SetLocalScale(qb::Vector3(1.5f));
    ObjectPool* sounds = SoundManager::I()->audioSources();
    // Taken before the play, so that sources already in use do not count; the effect has to add
    // exactly one.
    const int playingBefore = sounds->CacheNum() - sounds->IdleCount();

    effects.PlayRevive(target);
    ObjectPool* revives = effects.ReviveEffectPool();
    EXPECT_EQ(revives->IdleCount(), 0);
    ASSERT_EQ(target.transform().ChildCount(), 1u) << "bound to the target";
    const qb::Transform& bound = *target.transform().Children().front();
    // Compared with a tolerance because the angle is read back from a rotation and may carry
    // rounding.
    EXPECT_NEAR(bound.LocalEulerAngles().y, 30.0f, 1e-3f) << "the template's own rotation";
    EXPECT_EQ(bound.LocalScale(), qb::Vector3(1.5f)) << "the target's scale";
    EXPECT_EQ(sounds->CacheNum() - sounds->IdleCount(), playingBefore + 1) << "the sound \"revive\"";

    // The effect leaves the target again after its duration and is idle in its own pool, ready for
    // the next revive.
    world.StepSeconds(kDuration + 0.2f);
    EXPECT_TRUE(AllIdle(revives));
}

// Exactly one instance of each pool is out after the warm-up. The revive pool holds only one, so a
// revive during that time would find it dry.
TEST_F(MatchEffectsTest, TheWarmUpPlaysOneOfEachAndReturnsIt) {
    MatchEffects& effects = Make();
    effects.WarmUp();
    for (ObjectPool* pool : {effects.HitEffectPool(), effects.WaterSplashPool(), effects.ReviveEffectPool()})
        EXPECT_EQ(pool->CacheNum() - pool->IdleCount(), 1) << pool->PoolTemplate();
    world.StepSeconds(kDuration + 0.2f);
    for (ObjectPool* pool : {effects.HitEffectPool(), effects.WaterSplashPool(), effects.ReviveEffectPool()})
        EXPECT_TRUE(AllIdle(pool)) << pool->PoolTemplate();
}

// The name is changed before Make(), because the pools are made from `def`. Making the pool with
// an unknown template only logs a warning; the error comes from the play, which tries to
// instantiate it.
TEST_F(MatchEffectsTest, ATemplateNobodyRegisteredGivesAnEmptyPoolThatPlaysNothing) {
    def.hitEffectPrefab = "NoSuchEffect";
    world.ExpectError("Templates.Instantiate: no template named 'NoSuchEffect'");  // the play that finds none
    MatchEffects& effects = Make();
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "MatchEffects: no template 'NoSuchEffect' yet"));
    ASSERT_NE(effects.HitEffectPool(), nullptr);
    EXPECT_EQ(effects.HitEffectPool()->CacheNum(), 0);
    effects.PlayBallHit({0, 0, 0});
    // Still 0 after the play: the failed attempt leaves no null or half-made instance in the pool.
    EXPECT_EQ(effects.HitEffectPool()->CacheNum(), 0);
    EXPECT_EQ(effects.WaterSplashPool()->IdleCount(), 2) << "the other pools are whole";
}

}  // namespace
}  // namespace quorble
