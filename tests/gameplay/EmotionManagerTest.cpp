// Emotions above characters: pools per personality, case and template, the show rate, one emotion at a time
// per character, and a failed show that must not leave a character unable to show emotions again.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/ObjectPool.h"
#include "gameplay/EffectTemplates.h"
#include "gameplay/EmotionManager.h"
#include "gameplay/ParticleEffect.h"
#include "platform/random/Random.h"
#include "platform/scene/Templates.h"
#include "support/TestWorld.h"

namespace quorble {
namespace {

// The fixture's definitions and the Flaky builder share this duration, so stepping the world for
// kEmotionSeconds + 0.1 outlasts an effect of any of the three templates.
constexpr float kEmotionSeconds = 0.5f;

// A builder that can be told to fail, as a broken template would.
bool gFlakyThrows = false;

// SetUp builds the config and the target but starts nothing: pools exist only after DoInitialize,
// so a test can swap the config or watch the start-up first. After that, Show puts an emotion on
// the target and Lent tells from the pool whether a copy is out.
class EmotionManagerTest : public qb::test::EngineTest {
protected:
    void SetUp() override {
        // The flag is a global and outlives a test, so it is cleared here; left true, it would
        // break the next test's warm-up of the Flaky pool.
        gFlakyThrows = false;
        for (const char* name : {"Smile", "Frown", "Flaky"}) {
            EffectDefinition def;
            def.name = name;
            def.duration = kEmotionSeconds;
            def.followPosition = true;
            def.scale = qb::Vector3(0.5f);
            def.rotation = {0, 45, 0};
            EffectTemplates::Register(def);
        }
        // Flaky has the same definition as the others, but its copies come from this builder. The
        // flag is read at each build, so setting it affects copies built from then on and leaves
        // existing ones alone.
        qb::Templates::Register("Flaky", [](qb::Scene& scene) -> qb::GameObject& {
            if (gFlakyThrows) throw std::runtime_error("the flaky template broke");
            qb::GameObject& root = scene.CreateObject("Flaky");
            root.AddComponent<qb::ParticleSystem>(
                qb::ParticleSystemDef{.duration = kEmotionSeconds, .looping = false, .playOnAwake = false});
            root.AddComponent<ParticleEffect>();
            return root;
        });
        auto config = std::make_shared<EmotionConfig>();
        EmotionData normal;
        // The two configs name five templates but need four pools: the double Smile counts once,
        // PowerUp adds none, and Gentle's Smile gets a pool of its own because the personality is
        // part of the key.
        normal.emotionCases = {{EmotionCase::Positive, {"Smile", "Smile"}},  // the same template twice
                               {EmotionCase::Nagative, {"Frown"}},
                               {EmotionCase::Angry, {"Flaky"}},
                               {EmotionCase::PowerUp, {}}};
        EmotionData gentle;
        gentle.emotionCases = {{EmotionCase::Positive, {"Smile"}}};
        config->emotionOnPersonality = {{Personality::Normal, normal}, {Personality::Gentle, gentle}};
        emotions = EmotionManager::I();
        emotions->emotionConfig = config;
        target = &qb::GameObject::Create("Character");
        target->transform().SetPosition({2, 0, -1});
    }

    // Start-up spans frames because it waits for warm-up effects, hence the stepping, up to 120
    // frames. A failed ASSERT leaves only this helper, not the test that called it.
    void Initialize() {
        qb::Task<void> init = emotions->DoInitialize();
        world.StepUntil([&] { return init.IsCompleted(); }, 120);
        ASSERT_TRUE(init.IsCompleted());
        init.Result();
    }

    // Seeds the shared generator so that the next draw of 0..99 is `wanted` (or at least its side of the rate).
    static void SeedNextDraw(bool shows) {
        // Tries seeds on a private generator until the first draw falls on the wanted side: 10
        // shows, 11 does not. The shared generator is then seeded but not drawn from, so
        // ShowEmotion must make the next draw; a draw in between would shift the result.
        for (std::uint64_t seed = 1;; ++seed) {
            qb::RandomGenerator probe(seed);
            const int draw = probe.Range(0, 100);
            if ((draw <= EmotionManager::SHOW_RATE) == shows) {
                qb::Random::InitState(seed);
                return;
            }
        }
    }

    // Forces a draw that shows, so when a test then sees no emotion, chance is not the reason.
    void Show(EmotionCase emotionCase, Personality personality = Personality::Normal) {
        SeedNextDraw(true);
        emotions->ShowEmotion(target->transform(), {0, 3, 0}, personality, emotionCase);
    }

    // Copies made minus copies idle gives the copies in use. A missing pool gives -1, so it cannot
    // pass for a pool with everything returned.
    int Lent(std::string_view key) {
        ObjectPool* pool = emotions->FindPool(key);
        return pool ? pool->CacheNum() - pool->IdleCount() : -1;
    }

    EmotionManager* emotions = nullptr;
    qb::GameObject* target = nullptr;
};

TEST_F(EmotionManagerTest, OnePoolPerPersonalityCaseAndTemplateWarmedUpAtStartUp) {
    // Called directly, not through Initialize, which would step past the unfinished state checked
    // next.
    qb::Task<void> init = emotions->DoInitialize();
    world.Step();
    EXPECT_FALSE(init.IsCompleted()) << "start-up waits for the last pool's warm-up effect";
    world.StepSeconds(kEmotionSeconds + 0.1f);
    ASSERT_TRUE(init.IsCompleted());
    EXPECT_EQ(emotions->PoolCount(), 4) << "Smile twice under Normal Positive shares one pool";
    for (const char* key : {"NormalPositiveSmile", "NormalNagativeFrown", "NormalAngryFlaky", "GentlePositiveSmile"}) {
        ObjectPool* pool = emotions->FindPool(key);
        ASSERT_NE(pool, nullptr) << key;
        EXPECT_GE(pool->CacheNum(), EmotionManager::CachedPerPool) << key;
        EXPECT_EQ(Lent(key), 0) << key << ": the warm-up copies went back";
    }
    EXPECT_EQ(EmotionManager::PoolKey(Personality::Arrogant, EmotionCase::Nagative, "Heart"), "ArrogantNagativeHeart");
}

TEST_F(EmotionManagerTest, ShowsOnlyForDrawsUpToTheShowRate) {
    Initialize();
    int shown = 0;
    qb::Random::InitState(99);
    for (int i = 0; i < 2000; ++i) {
        // Each try needs a new character: one already showing an emotion would refuse the next and
        // pull the count down.
        qb::GameObject& someone = qb::GameObject::Create("Someone");
        emotions->ShowEmotion(someone.transform(), {0, 3, 0}, Personality::Normal, EmotionCase::Nagative);
        if (emotions->IsPlaying(someone.transform())) ++shown;
    }
    // The tolerance accepts 170 to 270 shows around the expected 220; the fixed seed makes the
    // count repeatable.
    EXPECT_NEAR(shown / 2000.0, 0.11, 0.025) << "11 draws in 100 (0 to 10) show";
    SeedNextDraw(false);
    emotions->ShowEmotion(target->transform(), {0, 3, 0}, Personality::Normal, EmotionCase::Positive);
    EXPECT_FALSE(emotions->IsPlaying(target->transform()));
}

TEST_F(EmotionManagerTest, TheEffectFollowsAboveTheCharacterAndIsReturnedAfterItsDuration) {
    Initialize();
    Show(EmotionCase::Positive);
    ASSERT_TRUE(emotions->IsPlaying(target->transform()));
    EXPECT_EQ(Lent("NormalPositiveSmile"), 1);
    ObjectPool* pool = emotions->FindPool("NormalPositiveSmile");
    ParticleEffect* effect = nullptr;
    // Just one copy is lent, so the active object under the pool is the effect on show.
    for (PooledObject* object : pool->gameObject().GetComponentsInChildren<PooledObject>())
        if (object->gameObject().ActiveSelf()) effect = dynamic_cast<ParticleEffect*>(object);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->_positionConstraint.Get(), nullptr);
    EXPECT_EQ(effect->_positionConstraint->GetSource(0).sourceTransform.Get(), target);
    EXPECT_EQ(effect->_positionConstraint->TranslationOffset(), qb::Vector3(0, 3, 0));
    EXPECT_NEAR(effect->transform().LocalScale().x, 0.5f, 1e-5f) << "the template's own scale";
    EXPECT_NEAR(effect->transform().LocalEulerAngles().y, 45.0f, 1e-3f) << "and its own rotation";

    // Without this seed, a draw above the rate would also leave Frown unlent, and the check would
    // prove nothing.
    SeedNextDraw(true);
    emotions->ShowEmotion(target->transform(), {0, 3, 0}, Personality::Normal, EmotionCase::Nagative);
    EXPECT_EQ(Lent("NormalNagativeFrown"), 0) << "one emotion at a time per character, whatever the draw";

    world.StepSeconds(kEmotionSeconds + 0.1f);
    EXPECT_FALSE(emotions->IsPlaying(target->transform()));
    EXPECT_EQ(Lent("NormalPositiveSmile"), 0);
    Show(EmotionCase::Nagative);
    EXPECT_EQ(Lent("NormalNagativeFrown"), 1) << "free again once the effect ended";
}

TEST_F(EmotionManagerTest, ACaseWithoutEffectsShowsNothingAndFreesTheCharacterAtOnce) {
    Initialize();
    // Three ways to have no effect: an empty template list, a personality absent from the config,
    // and a case its personality does not list.
    for (auto [personality, emotionCase] :
         {std::pair{Personality::Normal, EmotionCase::PowerUp}, std::pair{Personality::Arrogant, EmotionCase::Positive},
          std::pair{Personality::Gentle, EmotionCase::Angry}}) {
        Show(emotionCase, personality);
        EXPECT_FALSE(emotions->IsPlaying(target->transform()));
    }
    EXPECT_EQ(emotions->PlayingCount(), 0);
}

TEST_F(EmotionManagerTest, AFailedShowDoesNotStopTheCharacterFromShowingEmotionsLater) {
    // The text after the prefix must match the message the Flaky builder throws; change them
    // together.
    world.ExpectError("Task failed: the flaky template broke");
    Initialize();
    // Empty the pool, so the next show must build a copy, and make the build fail.
    ObjectPool* flaky = emotions->FindPool("NormalAngryFlaky");
    std::vector<ParticleEffect*> taken;
    while (flaky->IdleCount() > 0) taken.push_back(flaky->GetObject<ParticleEffect>());
    // Set only now, because the warm-up in Initialize had to build Flaky copies successfully.
    gFlakyThrows = true;
    Show(EmotionCase::Angry);
    world.Step();
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "the flaky template broke")) << "the failure is logged";
    EXPECT_FALSE(emotions->IsPlaying(target->transform()));
    gFlakyThrows = false;
    // Smile comes from another pool, so only a leftover playing mark on the character could block
    // it.
    Show(EmotionCase::Positive);
    EXPECT_TRUE(emotions->IsPlaying(target->transform()));
}

TEST_F(EmotionManagerTest, ACharacterDestroyedDuringItsEmotionIsForgottenAndTheEffectReturns) {
    Initialize();
    Show(EmotionCase::Positive);
    // The effect sits under its pool, not under the character, so it survives this and runs to its
    // end.
    qb::Destroy(*target);
    world.StepSeconds(kEmotionSeconds + 0.1f);
    // Counted over all characters, since the target's transform can no longer be asked about.
    EXPECT_EQ(emotions->PlayingCount(), 0);
    EXPECT_EQ(Lent("NormalPositiveSmile"), 0);
}

TEST_F(EmotionManagerTest, NoEmotionTableMeansNoPoolsAndNoEmotions) {
    // Must replace the config before Initialize, which builds the pools from it.
    emotions->emotionConfig = std::make_shared<EmotionConfig>();
    Initialize();
    EXPECT_EQ(emotions->PoolCount(), 0);
    Show(EmotionCase::Positive);
    EXPECT_FALSE(emotions->IsPlaying(target->transform()));
}

}  // namespace
}  // namespace quorble
