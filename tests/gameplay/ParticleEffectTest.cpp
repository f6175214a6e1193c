// Pooled particle effects: timed hides and returns in real and game time, replays, disabling, binding to a
// parent, the effect's own sound; and the effect templates built from content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "core/ObjectPool.h"
#include "core/SoundManager.h"
#include "data/EmotionConfig.h"
#include "gameplay/EffectTemplates.h"
#include "gameplay/ParticleEffect.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/assets/ContentFolder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Templates.h"
#include "support/TestWorld.h"

namespace quorble {
namespace {

// Names both the registered template and the pool, so each copy that Take() lends is built from
// the definition in SetUp().
constexpr const char* kTemplate = "TestEffect";
// Seconds. The steps in the tests are chosen around it: 0.9 s is just before the end and 1.1 s
// just after, which leaves 0.1 s for whole frames.
constexpr float kDuration = 1.0f;

class ParticleEffectTest : public qb::test::EngineTest {
protected:
    // Order matters: the definition is registered before the pool is cached, because the pool
    // finds its template by that name. The sound table then gets a "pop" entry with a clip made in
    // memory, so a play can find its sound without a content file.
    void SetUp() override {
        EffectDefinition def;
        def.name = kTemplate;
        def.duration = kDuration;
        def.sound = "pop";
        EffectTemplates::Register(def);
        // Two copies are made, so an idle count of 2 means the effect came back and 1 means it is
        // still lent.
        pool = ObjectPool::CachePool(kTemplate, 2);
        SoundConfig table;
        AudioConfig pop;
        pop.audioClip = std::make_shared<qb::AudioClip>("pop", 1, 1000, std::vector<std::int16_t>(100, 0));
        table.sounds["pop"] = pop;
        SoundManager::I()->SetConfig(std::move(table));
    }
    // The time scale is global state. A case that ran at 0 or 0.5 would otherwise slow down the
    // tests after it.
    void TearDown() override { qb::Time::SetTimeScale(1); }

    // Lends one copy out of the pool; it stays lent until a play with returnWhenHide ends or
    // ReturnToPool() is called.
    ParticleEffect* Take() { return pool->GetObject<ParticleEffect>(); }
    // Counts the pooled audio players that are lent out, as made minus idle: with 5 made and 4
    // idle, one sound plays. Tests compare it with an earlier reading rather than with a fixed
    // number.
    static int SoundsPlaying() {
        ObjectPool* players = SoundManager::I()->audioSources();
        return players->CacheNum() - players->IdleCount();
    }

    ObjectPool* pool = nullptr;
};

// Where an effect ends after a play of each kind, under a time scale that separates real from game time.
struct EndCase {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* name;
    // Chooses PlayAsync over Play. PlayAsync takes no autoHide argument, so the autoHide value of
    // an async row has no effect.
    bool async;
    bool autoHide;
    bool returnWhenHide;
    // Tells the two clocks apart. A plain play ends after 1.1 real seconds even at scale 0, while
    // an awaited play counts scaled time: at 0.5, its 1 s takes 2 real seconds.
    float timeScale;
    float realSeconds;  // stepped after the play
    bool active;        // then
    // With returnWhenHide the count is back at 2 after the end; a hide without return leaves it at
    // 1, although the effect is inactive.
    int idle;           // idle copies in the pool (2 made; one lent)
};

// Joins the fixture's pool and sound table with the table rows, so each row runs against a freshly
// set up pool.
class ParticleEffectEndTest : public ParticleEffectTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ParticleEffectEndTest, EndsAsItsPlayKindSays) {
    const EndCase& c = GetParam();
    // Set before the play, so the whole wait runs under one scale.
    qb::Time::SetTimeScale(c.timeScale);
    ParticleEffect* effect = Take();
    ASSERT_NE(effect, nullptr);
    qb::Task<void> waiting;
    if (c.async)
        waiting = effect->PlayAsync(c.returnWhenHide);
    else
        effect->Play(c.autoHide, c.returnWhenHide);
    EXPECT_TRUE(effect->gameObject().ActiveSelf());
    EXPECT_TRUE(effect->GetParticleSystem()->IsPlaying());
    // Steps real seconds whatever the scale: 1.5 s at scale 0.5 gives 0.75 s of game time, short
    // of the duration, and 2.2 s gives 1.1 s, past it.
    world.StepSeconds(c.realSeconds);
    EXPECT_EQ(effect->gameObject().ActiveSelf(), c.active);
    EXPECT_EQ(pool->IdleCount(), c.idle);
    // For an awaited play the task and the hide go together: the task is complete exactly when the
    // effect is inactive, whether or not it went back to the pool.
    if (c.async) {
        EXPECT_EQ(waiting.IsCompleted(), !c.active);
    }
}

// The rows pair up around one difference each: 1.1 s against 0.9 s for the duration, return
// against hide only, and 1.5 s against 2.2 s for game time at half speed. NoAutoHidePlaysOn steps
// three durations to show that nothing ends it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ParticleEffectEndTest,
    ::testing::Values(EndCase{"ReturnAfterItsDurationAtTimeScaleZero", false, true, true, 0.0f, 1.1f, false, 2},
                      EndCase{"ReturnNotBeforeItsDuration", false, true, true, 1.0f, 0.9f, true, 1},
                      EndCase{"HideKeepsItLent", false, true, false, 1.0f, 1.1f, false, 1},
                      EndCase{"NoAutoHidePlaysOn", false, false, true, 1.0f, 3.0f, true, 1},
                      EndCase{"AsyncWaitsGameTime", true, false, true, 0.5f, 1.5f, true, 1},
                      EndCase{"AsyncReturnsOnceGameTimeHasPassed", true, false, true, 0.5f, 2.2f, false, 2},
                      EndCase{"AsyncWithoutReturnHides", true, false, false, 1.0f, 1.1f, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers a timer that must die with the disabled object: if it survived, it would hide an effect
// that something else has switched on again.
TEST_F(ParticleEffectTest, DisablingStopsThePendingHideAndAReplayStartsANewOne) {
    ParticleEffect* effect = Take();
    effect->Play(true, true);
    EXPECT_TRUE(effect->IsHidePending());
    // Half the duration, so the hide is still to come when the object is disabled.
    world.StepSeconds(0.5f);
    effect->gameObject().SetActive(false);
    EXPECT_FALSE(effect->IsHidePending());
    effect->gameObject().SetActive(true);
    // By now 1.5 s have passed since the play, so a hide that had only been paused or forgotten
    // would have run.
    world.StepSeconds(1.0f);
    EXPECT_TRUE(effect->gameObject().ActiveSelf()) << "the stopped hide does not run";
    effect->Play(true, true);
    world.StepSeconds(1.1f);
    EXPECT_FALSE(effect->gameObject().ActiveSelf());
    // Both copies idle shows that the replay kept its own returnWhenHide and did not merely hide.
    EXPECT_EQ(pool->IdleCount(), 2);
}

// Each play must replace the timer of the one before. If both ran, the first would end the effect
// 0.4 s into the replay.
TEST_F(ParticleEffectTest, AReplayIsNotCutShortByTheEarlierPlaysTimer) {
    ParticleEffect* effect = Take();
    effect->Play(true, true);
    world.StepSeconds(0.6f);
    effect->Play(true, true);  // replayed before the first hide came
    world.StepSeconds(0.6f);
    EXPECT_TRUE(effect->gameObject().ActiveSelf()) << "1.2 s after the first play, 0.6 s after the second";
    // Now 1.1 s after the second play, so the replay's own timer ends it and returns it.
    world.StepSeconds(0.5f);
    EXPECT_FALSE(effect->gameObject().ActiveSelf());
    EXPECT_EQ(pool->IdleCount(), 2);
}

// The two plays differ in returnWhenHide on purpose. The awaited one would return the effect and
// the replay only hides it, so the idle count at the end tells which of them acted.
TEST_F(ParticleEffectTest, AnAwaitedPlayOvertakenByAReplayCompletesAndLeavesTheEffectToIt) {
    ParticleEffect* effect = Take();
    qb::Task<void> first = effect->PlayAsync(true);
    world.StepSeconds(0.5f);
    effect->Play(true, false);
    // 1.1 s after the awaited play but only 0.6 s after the replay: the task has to complete here
    // without touching the effect.
    world.StepSeconds(0.6f);
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_TRUE(effect->gameObject().ActiveSelf()) << "the replay owns the effect until its own end";
    world.StepSeconds(0.5f);
    EXPECT_FALSE(effect->gameObject().ActiveSelf());
    EXPECT_EQ(pool->IdleCount(), 1) << "the replay hides without returning";
}

// Whoever awaits the play must be let go even if the effect is gone: the task completes without a
// fault once the duration has passed, and does not hang.
TEST_F(ParticleEffectTest, AnAwaitedPlayOfADestroyedEffectStillCompletes) {
    ParticleEffect* effect = Take();
    qb::Task<void> waiting = effect->PlayAsync(true);
    qb::Destroy(effect->gameObject());
    world.StepSeconds(1.2f);
    EXPECT_TRUE(waiting.IsCompleted());
    EXPECT_FALSE(waiting.IsFaulted());
}

// CacheEffect plays the effect to warm it up, and a sound at that moment would be heard for no
// reason the player can see.
TEST_F(ParticleEffectTest, PlaysItsSoundButTheWarmUpIsSilent) {
    ParticleEffect* effect = Take();
    // The baseline is read before the warm-up, so both later checks measure only what this test
    // starts.
    const int before = SoundsPlaying();
    qb::Task<void> warm = effect->CacheEffect(true);
    EXPECT_EQ(SoundsPlaying(), before);
    world.StepSeconds(1.1f);
    EXPECT_TRUE(warm.IsCompleted());
    // Takes a copy again after the warm-up; the normal play lends exactly one more audio player.
    Take()->Play(true, true);
    EXPECT_EQ(SoundsPlaying(), before + 1);
}

// The template has no constraints, so the effect is placed in the parent's space. The unturned,
// unscaled parent at (3, 0, 1) and the offset (0, 2, 0) give the world position (3, 2, 1).
TEST_F(ParticleEffectTest, BindsToAParentByParentingWithoutConstraints) {
    qb::GameObject& parent = qb::GameObject::Create("Parent");
    parent.transform().SetPosition({3, 0, 1});
    ParticleEffect* effect = Take();
    effect->ConstraintParent(parent.transform(), {0, 2, 0}, {0, 90, 0}, qb::Vector3(2));
    EXPECT_EQ(effect->transform().Parent(), &parent.transform());
    EXPECT_NEAR(effect->transform().Position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(effect->transform().Position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(effect->transform().LocalScale().x, 2.0f, 1e-5f);
    EXPECT_NEAR(effect->transform().LocalEulerAngles().y, 90.0f, 1e-3f);
    // The return has to undo the parenting, or the idle copy would go on moving with the parent.
    effect->ReturnToPool();
    EXPECT_EQ(effect->transform().Parent(), &pool->transform()) << "back under its pool";
}

TEST_F(ParticleEffectTest, BindsThroughItsConstraintsWhenItHasThem) {
    qb::GameObject& parent = qb::GameObject::Create("Parent");
    qb::GameObject& other = qb::GameObject::Create("Other");
    ParticleEffect* effect = Take();
    auto& follow = effect->gameObject().AddComponent<qb::PositionConstraint>();
    auto& scale = effect->gameObject().AddComponent<qb::ScaleConstraint>();
    // Wired by hand, since the template has neither constraint; with these fields set,
    // ConstraintParent takes the other branch.
    effect->_positionConstraint = &follow;
    effect->_scaleConstraint = &scale;
    // An earlier source, left as if from a previous use. Were the new parent only appended, the
    // count would be 2 and the effect would be pulled between both objects.
    follow.AddSource({qb::Ref<qb::GameObject>(other), 1});
    effect->ConstraintParent(parent.transform(), {0, 3, 0}, {0, 0, 0}, qb::Vector3(0.5f));
    EXPECT_EQ(effect->transform().Parent(), &pool->transform()) << "not re-parented";
    ASSERT_EQ(follow.SourceCount(), 1) << "earlier sources cleared";
    EXPECT_EQ(follow.GetSource(0).sourceTransform.Get(), &parent);
    EXPECT_FLOAT_EQ(follow.GetSource(0).weight, 1.0f);
    EXPECT_EQ(follow.TranslationOffset(), qb::Vector3(0, 3, 0));
    EXPECT_TRUE(follow.IsConstraintActive());
    EXPECT_EQ(scale.ScaleOffset(), qb::Vector3(0.5f));
    EXPECT_TRUE(scale.IsConstraintActive());
    // A hidden copy may be lent again for another parent, so it must not keep following this one.
    effect->Hide();
    EXPECT_FALSE(follow.IsConstraintActive()) << "disabling deactivates both constraints";
    EXPECT_FALSE(scale.IsConstraintActive());
}

// --- The templates --------------------------------------------------------------------------------------

class EffectTemplatesTest : public qb::test::EngineTest {
protected:
    // The content folder is global, and the last test points it at a folder of its own; this puts
    // the default back.
    void TearDown() override { qb::ContentFolder::Reset(); }
};

// The texts run from broken JSON to well-formed JSON with no array under "effects". Each must give
// a failed result and not an empty list.
TEST_F(EffectTemplatesTest, RefusesFilesThatAreNotAnEffectList) {
    for (const char* text : {"", "{", "[1, 2]", R"({"effects": 3})", R"({"other": []})"})
        EXPECT_FALSE(EffectTemplates::Parse(text)) << text;
}

// One bad member costs only that member: entry A loses its duration, model and scale but keeps its
// rate of 5. An entry without a name is dropped whole, since nothing could ask for it.
TEST_F(EffectTemplatesTest, BadMembersKeepTheirDefaultsAndUnnamedEntriesAreDropped) {
    auto parsed = EffectTemplates::Parse(R"({"effects": [
        {"name": "A", "duration": "long", "model": "Teapot", "scale": [1, 2], "rate": 5},
        {"duration": 2},
        {"name": "B", "duration": -1, "model": "Box", "modelScale": [1, 2, 3]}]})");
    ASSERT_TRUE(parsed);
    // Three entries go in and the nameless one drops out, so B moves up to index 1. The assertion
    // guards the indexing below.
    ASSERT_EQ(parsed.Value().size(), 2u);
    const EffectDefinition& a = parsed.Value()[0];
    // Compared with a fresh definition, so the test still holds if the default changes.
    EXPECT_EQ(a.duration, EffectDefinition{}.duration);
    // An unknown shape gives no model at all, not a substitute shape.
    EXPECT_FALSE(a.hasModel);
    EXPECT_EQ(a.scale, qb::Vector3(1));
    EXPECT_EQ(a.rate, 5.0f);
    const EffectDefinition& b = parsed.Value()[1];
    // A negative number is raised to 0, unlike the text in A, which keeps the default.
    EXPECT_EQ(b.duration, 0.0f);
    EXPECT_TRUE(b.hasModel);
    EXPECT_EQ(b.model, qb::PrimitiveType::Box);
    EXPECT_EQ(b.modelScale, qb::Vector3(1, 2, 3));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "'duration'")) << "each refusal names its member";
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "'model'"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "'scale'"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "no name"));
}

TEST_F(EffectTemplatesTest, EveryEffectTheMatchAndTheEmotionTableNameIsAShippedOneShotEffect) {
    auto text = qb::BuiltInResources::LoadText(EffectTemplates::ContentFile);
    ASSERT_TRUE(text) << text.ErrorMessage();
    auto parsed = EffectTemplates::Parse(text.Value());
    ASSERT_TRUE(parsed) << parsed.ErrorMessage();
    // Checked before the templates are registered, so it counts only what reading the shipped file
    // logs.
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning) + world.log.Count(qb::LogLevel::Error), 0)
        << "the shipped file reads without a refusal";
    std::set<std::string> names;
    for (const EffectDefinition& def : parsed.Value()) {
        // insert() reports false for a name already in the set, which is how a duplicate shows.
        EXPECT_TRUE(names.insert(def.name).second) << def.name << " is listed twice";
        EXPECT_GT(def.duration, 0.0f) << def.name;
    }
    std::vector<std::string> needed(EffectTemplates::RequiredNames().begin(), EffectTemplates::RequiredNames().end());
    auto emotions = qb::BuiltInResources::LoadJson("tables/EmotionConfig.json");
    ASSERT_TRUE(emotions);
    EmotionConfig config = EmotionConfig::FromJson(emotions.Value(), "EmotionConfig");
    for (const auto& [personality, data] : config.emotionOnPersonality)
        for (const auto& [emotionCase, effects] : data.emotionCases)
            for (const std::string& effect : effects) needed.push_back(effect);
    // Makes sure the emotion table added names; an empty table would let the loop below pass
    // without testing any of them.
    EXPECT_GT(needed.size(), EffectTemplates::RequiredNames().size());
    EffectTemplates::RegisterTemplates();
    for (const std::string& name : needed) {
        // Needed beside the instantiation: a required effect that the content lacks is still built
        // from defaults, so only this check sees the gap.
        EXPECT_TRUE(names.count(name)) << name << " is not in the effect content";
        qb::GameObject* built = qb::Templates::Instantiate(name);
        ASSERT_NE(built, nullptr) << name;
        auto* effect = built->GetComponent<ParticleEffect>();
        ASSERT_NE(effect, nullptr) << name;
        ASSERT_NE(effect->GetParticleSystem(), nullptr) << name;
        EXPECT_FALSE(effect->GetParticleSystem()->IsPlaying()) << name << " must not play before it is asked";
        EXPECT_FALSE(effect->GetParticleSystem()->Looping()) << name << " must end, or its pool never gets it back";
    }
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

TEST_F(EffectTemplatesTest, ContentThatIsMissingOrLacksAnEffectOfTheMatchIsLoggedAndDefaultsStandIn) {
    // The first two cases log an Error on purpose, so errors are announced before any of them
    // runs.
    world.ExpectError("Effects");
    struct Case {
        // The text to write into the file, not its path.
        const char* file;  // null: no file
        qb::LogLevel level;
        const char* line;
    };
    int index = 0;
    for (const Case& c :
         {Case{nullptr, qb::LogLevel::Error, "cannot read"}, Case{"{ nope", qb::LogLevel::Error, "built from defaults"},
          Case{R"({"effects": [{"name": "HitEffect", "duration": 0.25}]})", qb::LogLevel::Warning,
               "no effect named 'Confetti'"}}) {
        // Without this, a line logged by an earlier case could satisfy the check of a later one.
        world.log.Clear();
        // Each case gets its own folder, case1 to case3, so the first finds no file and none reads
        // another's.
        const std::filesystem::path folder = world.dataFolder.Path() / ("case" + std::to_string(++index));
        std::filesystem::create_directories(folder / "effects");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // RegisterTemplates() reads it.
        if (c.file) std::ofstream(folder / "effects" / "Effects.json") << c.file;
        qb::ContentFolder::SetPath(folder);
        // Removes what an earlier registration left, so the instantiations below succeed only
        // through this case's RegisterTemplates().
        for (std::string_view name : EffectTemplates::RequiredNames()) qb::Templates::Unregister(name);
        EffectTemplates::RegisterTemplates();
        EXPECT_TRUE(world.log.Contains(c.level, c.line)) << (c.file ? c.file : "(no file)");
        for (std::string_view name : EffectTemplates::RequiredNames()) {
            qb::GameObject* built = qb::Templates::Instantiate(name);
            ASSERT_NE(built, nullptr) << name;
            EXPECT_NE(built->GetComponent<ParticleEffect>(), nullptr) << name;
        }
    }
    // Uses what the last case registered, so that row must stay last: its 0.25 s shows that
    // filling in the missing effects did not replace the one the file holds.
    ASSERT_NE(qb::Templates::Instantiate(EffectTemplates::HitEffect), nullptr);
    EXPECT_FLOAT_EQ(qb::Templates::Instantiate(EffectTemplates::HitEffect)->GetComponent<ParticleEffect>()->Duration(),
                    0.25f)
        << "what the content holds is kept";
}

}  // namespace
}  // namespace quorble
