// Engine-object helpers: the state wait of PlayAsync, random colours, child walks and clearing, the hash cache.
#include <gtest/gtest.h>

#include "core/AnimatorExtensions.h"
#include "core/ColorExtensions.h"
#include "core/ConstraintExtensions.h"
#include "core/HashManager.h"
#include "core/MaterialExtensions.h"
#include "core/RectTransformExtensions.h"
#include "core/SpriteManager.h"
#include "core/TransformExtensions.h"
#include "platform/anim/AnimatorControllerBuilder.h"
#include "platform/assets/ContentFolder.h"
#include "platform/assets/GeneratedContent.h"
#include "platform/storage/Files.h"
#include "platform/time/Time.h"
#include "support/TestWorld.h"

namespace quorble {
namespace {

// At this step 1 s of game time is 64 frames, 0.5 s is 32 and 0.25 s is 16; the expected counts
// below are built from these.
constexpr float kDt = 1.0f / 64;  // exact in binary, so frame counts are exact

class PlayAsyncTest : public qb::test::EngineTest {
protected:
    // A Ref and not a plain pointer, because one case destroys the animator and the test then has
    // to see that it is gone.
    qb::Ref<qb::Animator> animator;

    // Also called in the middle of a test, to build a fresh dialog after a case destroyed the last
    // one. Idle is the resting state the cases return to; Show and Hide differ in length, so a
    // wait for the wrong clip gives another frame count.
    void SetUp() override {
        qb::AnimatorControllerBuilder b;
        b.State({.name = "Idle", .length = 1, .loop = true});
        b.State({.name = "Show", .length = 0.5f});
        b.State({.name = "Hide", .length = 0.25f});
        auto controller = b.Build();
        ASSERT_TRUE(controller.Ok()) << controller.ErrorMessage();
        qb::Animator& a = qb::GameObject::Create("Dialog").AddComponent<qb::Animator>();
        a.SetController(controller.Value());
        animator = &a;
        world.Step(kDt);
    }
    // Frames run until the task finished (0: finished inside the call); -1 when not within 400 frames.
    int FramesUntilDone(qb::Task<void>& task, const std::function<void(int)>& eachFrame = {}) {
        // The task is checked first, then the callback runs, then the frame, so the callback
        // receives the number of frames already run. The limit of 400 lies far above the longest
        // wait expected here, 66 frames.
        for (int frames = 0; frames <= 400; ++frames) {
            if (task.IsCompleted()) return frames;
            if (eachFrame) eachFrame(frames);
            world.Step(kDt);
        }
        return -1;
    }
};

TEST_F(PlayAsyncTest, WaitsForTheSwitchThenTheWholeClipLength) {
    // The wait has two parts. The switch to the new state takes two frames whatever the time
    // scale; the clip length is measured in game time. Show lasts 0.5 s: 2 + 32 = 34 frames at
    // scale 1, and 2 + 64 = 66 at scale 0.5, where a frame adds only 1/128 s. Idle is already
    // current, so it has no switch part and takes 64.
    struct Case {
        const char* name;
        const char* state;
        float normalizedTime;
        float timeScale;
        int frames;
    };
    const Case cases[] = {
        // Two frames for the switch (the animator applies Play after the task pass), then 0.5 s.
        {"from the start", "Show", 0, 1, 2 + 32},
        {"from halfway: still the whole length", "Show", 0.5f, 1, 2 + 32},
        {"already current: its full length once", "Idle", 0, 1, 64},
        {"half time scale: game seconds", "Show", 0, 0.5f, 2 + 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qb::Time::SetTimeScale(c.timeScale);
        qb::Task<void> task = AnimatorExtensions::PlayAsync(animator, c.state, 0, c.normalizedTime);
        EXPECT_EQ(FramesUntilDone(task), c.frames);
        EXPECT_TRUE(animator->GetCurrentStateInfo().IsName(c.state));
        // The time scale is global and has to be put back. The two frames let the switch to Idle
        // take effect, as the case that expects Idle to be current already would otherwise get
        // extra frames.
        qb::Time::SetTimeScale(1);
        animator->Play("Idle");
        world.StepFrames(2, kDt);
    }
}

TEST_F(PlayAsyncTest, AnotherStateTakingOverFinishesAtOnce) {
    qb::Task<void> task = AnimatorExtensions::PlayAsync(animator, "Show");
    animator->Play("Hide");  // replaces the pending Show before it becomes current
    // Two frames are the switch alone. Waiting for the length of Hide as well would give 2 + 16 =
    // 18, and for that of Show 34.
    EXPECT_EQ(FramesUntilDone(task), 2);
    EXPECT_TRUE(animator->GetCurrentStateInfo().IsName("Hide"));
}

TEST_F(PlayAsyncTest, ALackingStateOrAStoppedAnimatorNeverLeavesItWaiting) {
    qb::Task<void> unknown = AnimatorExtensions::PlayAsync(animator, "Missing");
    // Checked without stepping a frame, so the task must be finished when the call returns; a wait
    // for a state that can never become current would not end.
    EXPECT_TRUE(unknown.IsCompleted()) << "a state the animator lacks";
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "Missing")) << "the animator names it";

    animator->SetEnabled(false);
    qb::Task<void> disabled = AnimatorExtensions::PlayAsync(animator, "Show");
    EXPECT_TRUE(disabled.IsCompleted()) << "a disabled animator does not advance";
    animator->SetEnabled(true);

    struct Case {
        const char* name;
        // Counted in frames already run. The switch takes two and the whole wait 34, so 1 falls
        // before the switch and 10 well inside the clip.
        int atFrame;  // when the animator stops: before the switch (1) or during the length (10)
        std::function<void(qb::Animator&)> stop;
    };
    const Case cases[] = {
        {"disabled before the switch", 1, [](qb::Animator& a) { a.SetEnabled(false); }},
        {"disabled during the wait", 10, [](qb::Animator& a) { a.SetEnabled(false); }},
        {"object deactivated during the wait", 10, [](qb::Animator& a) { a.gameObject().SetActive(false); }},
        {"destroyed during the wait", 10, [](qb::Animator& a) { qb::Destroy(a.gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // After a case that destroyed the animator the Ref is empty, and SetUp makes a new one;
        // this keeps the cases independent of their order.
        if (!animator) SetUp();
        // Undoes what an earlier case did: a disabled animator or an inactive object would end the
        // next task at once, before its own stop is reached.
        animator->SetEnabled(true);
        animator->gameObject().SetActive(true);
        qb::Task<void> task = AnimatorExtensions::PlayAsync(animator, "Show");
        const int frames = FramesUntilDone(task, [&](int frame) {
            if (frame == c.atFrame) c.stop(*animator);
        });
        // The lower bound shows that the stop ended the task and also rejects the -1 of a task
        // that never finished. The upper bound is 3 or 12 frames, so the undisturbed 34 cannot
        // pass.
        EXPECT_GE(frames, c.atFrame);
        EXPECT_LE(frames, c.atFrame + 2) << "finishes within a frame or two of the stop, not after 0.5 s";
        if (animator) animator->Play("Idle");
        world.StepFrames(2, kDt);
    }
}

using EngineExtensionsTest = qb::test::EngineTest;

TEST_F(EngineExtensionsTest, RandomColorStaysInRangeAndKeepsOpacity) {
    bool sawZero = false, sawOne = false;
    for (int i = 0; i < 2000; ++i) {
        // The colour passed in has alpha 0.5 and the opacity argument is 0.3; the result must
        // carry 0.3, so the argument wins.
        qb::Color c = ColorExtensions::RandomColor({0.5f, 0.5f, 0.5f, 0.5f}, 0.3f);
        for (int ch = 0; ch < 3; ++ch) {
            ASSERT_GE(c[ch], 0.0f);
            ASSERT_LE(c[ch], 1.0f);
            // Scaling back by 255 must give nearly a whole number. The small tolerance covers
            // float rounding, as most multiples of 1/255 are not exact in binary.
            const float steps = c[ch] * 255.0f;
            ASSERT_NEAR(steps, std::round(steps), 1e-3f) << "whole steps of 1/255";
            sawZero |= c[ch] == 0.0f;
            sawOne |= c[ch] == 1.0f;
        }
        ASSERT_EQ(c.a, 0.3f);
    }
    // 2000 rounds with three channels make 6000 draws. If all 256 values are equally likely, the
    // chance of never seeing a given end is about 6 in 100 billion, so this does not fail by bad
    // luck.
    EXPECT_TRUE(sawZero && sawOne) << "both ends of 0..255 are drawn";
}

// Carries no data: the walks select children by component type, and having this one or not is all
// that matters.
class Marker : public qb::Component {
    QB_COMPONENT(Marker)
};

TEST_F(EngineExtensionsTest, ChildWalksKeepChildOrderAndSkipChildrenWithout) {
    qb::GameObject& root = qb::GameObject::Create("Root");
    // Children are attached in the order of the calls, and the expected lists below rely on that
    // order.
    auto child = [](qb::GameObject& parent, const char* name, bool marked) -> qb::GameObject& {
        qb::GameObject& go = qb::GameObject::Create(name);
        go.transform().SetParent(&parent.transform());
        if (marked) go.AddComponent<Marker>();
        return go;
    };
    // The tree is Root with A (A1), B and C (C1, C2). B and C1 have no Marker; C1 and C2 are
    // inactive. C2 must be found and C1 not, so it is the component that decides and not the
    // active state.
    qb::GameObject& a = child(root, "A", true);
    child(a, "A1", true);
    child(root, "B", false);
    qb::GameObject& c = child(root, "C", true);
    child(c, "C1", false).SetActive(false);
    child(c, "C2", true).SetActive(false);

    auto names = [](const std::vector<Marker*>& list) {
        std::vector<std::string> out;
        for (Marker* m : list) out.push_back(m->gameObject().Name());
        return out;
    };
    using Names = std::vector<std::string>;
    // Only direct children count here: A1 and C2 are too deep, and B has no Marker.
    EXPECT_EQ(names(TransformExtensions::GetAllChilds<Marker>(root.transform())), (Names{"A", "C"}));
    EXPECT_EQ(names(TransformExtensions::GetAllChildsRecursively<Marker>(root.transform())),
              (Names{"A", "A1", "C", "C2"}))
        << "a parent before its subtree, inactive ones included";
    // The paths start with the name of the root itself, and at() throws if the key is built in any
    // other way.
    auto paths = TransformExtensions::GetAllChildsAndPathRecursively<Marker>(root.transform());
    EXPECT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths.at("Root/A/A1")->gameObject().Name(), "A1");

    // Taken before the deletion, so that the fate of A1, which is not a direct child of the root,
    // can be followed afterwards.
    qb::Ref<qb::GameObject> grandchild = &a.transform().GetChild(0).gameObject();
    TransformExtensions::DeleteAllChild(root.transform());
    EXPECT_EQ(root.transform().ChildCount(), 3u) << "gone at the end of the frame";
    world.Step();
    EXPECT_EQ(root.transform().ChildCount(), 0u);
    EXPECT_FALSE(grandchild.IsValid()) << "children go with their parent";
    // Only the children go: the object whose transform was passed in must stay alive.
    EXPECT_TRUE(root.IsDestroyRequested() == false);
}

TEST_F(EngineExtensionsTest, HashesAreTheAnimatorsAndCached) {
    EXPECT_EQ(HashManager::MOVE, qb::Animator::StringToHash("Move"));
    EXPECT_NE(HashManager::OPEN, HashManager::CLOSE);
    HashManager* hashes = HashManager::I();
    EXPECT_EQ(hashes->GetAnimationHash("Show"), qb::Animator::StringToHash("Show"));
    // The second name is put together at run time and lies at another address, so the lookup has
    // to go by the characters and not by the pointer.
    EXPECT_EQ(hashes->GetAnimationHash("Show"), hashes->GetAnimationHash(std::string("Sh") + "ow"));
    EXPECT_EQ(hashes->GetShaderHash("_Color"), qb::Animator::StringToHash("_Color"));
}

TEST_F(EngineExtensionsTest, ChangeRenderModeSetsEachModesTableAndUndoesIt) {
    using Mode = MaterialExtensions::BlendMode;
    struct Case {
        Mode mode;
        int src, dst, zwrite;
        const char* keyword;  // the one alpha keyword on, or null
        int queue;
    };
    const Case cases[] = {
        {Mode::Fade, 5, 10, 0, "_ALPHABLEND_ON", 3000}, {Mode::Opaque, 1, 0, 1, nullptr, -1},
        {Mode::Cutout, 1, 0, 1, "_ALPHATEST_ON", 2450}, {Mode::Transparent, 1, 10, 0, "_ALPHAPREMULTIPLY_ON", 3000},
        {Mode::Opaque, 1, 0, 1, nullptr, -1},
    };
    qb::Material material("Skin");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        MaterialExtensions::ChangeRenderMode(material, c.mode);
        EXPECT_EQ(material.GetInt("_SrcBlend"), c.src);
        EXPECT_EQ(material.GetInt("_DstBlend"), c.dst);
        EXPECT_EQ(material.GetInt("_ZWrite"), c.zwrite);
        EXPECT_EQ(material.GetFloat("_Mode"), static_cast<float>(c.mode));
        EXPECT_EQ(material.RenderQueue(), c.queue);
        for (const char* k : {"_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"})
            EXPECT_EQ(material.IsKeywordEnabled(k), c.keyword && std::string_view(k) == c.keyword) << k;
    }
    MaterialExtensions::ChangeRenderMode(material, static_cast<Mode>(7));
    EXPECT_EQ(material.GetFloat("_Mode"), 7.0f);
    EXPECT_EQ(material.RenderQueue(), -1) << "an unknown mode sets only _Mode";
}

TEST_F(EngineExtensionsTest, ConstraintSourcesAreAddedAndClearedLastFirst) {
    qb::GameObject& tag = qb::GameObject::Create("NameTag");
    auto& follow = tag.AddComponent<qb::PositionConstraint>();
    qb::GameObject& a = qb::GameObject::Create("A");
    qb::GameObject& b = qb::GameObject::Create("B");
    ConstraintExtensions::AddSource(follow, a.transform(), 1);
    ConstraintExtensions::AddSource(follow, b.transform(), 0.5f);
    ASSERT_EQ(follow.SourceCount(), 2);
    // Sources keep the order in which they were added, so index 1 is the second one, with its own
    // weight of 0.5.
    EXPECT_EQ(follow.GetSource(1).sourceTransform.Get(), &b);
    EXPECT_EQ(follow.GetSource(1).weight, 0.5f);
    ConstraintExtensions::ClearSource(follow);
    EXPECT_EQ(follow.SourceCount(), 0);
    // Clearing a constraint that has no sources left must do nothing, and the empty log shows that
    // it does so without a warning.
    ConstraintExtensions::ClearSource(follow);
    EXPECT_EQ(world.log.Lines().size(), 0u);
}

class SpriteManagerTest : public qb::test::EngineTest {
protected:
    qb::test::TempFolder content;
    qb::test::TempFolder generated;
    void SetUp() override {
        // Both paths are set through static calls and outlast the fixture, so TearDown resets
        // them. Pointing each at its own temporary folder lets a test choose whether an atlas
        // counts as shipped or as generated.
        qb::ContentFolder::SetPath(content.Path());
        qb::GeneratedContent::SetPath(generated.Path());
    }
    void TearDown() override {
        qb::ContentFolder::Reset();
        qb::GeneratedContent::Reset();
    }
};

TEST_F(SpriteManagerTest, IconsAreLookedUpByNameInTheShippedAtlases) {
    ASSERT_TRUE(qb::files::WriteAllAtomic(content.Path() / SpriteManager::kRankIconAtlasFile,
                                          R"({"texture": "rank_icons.png", "sprites": [
                                              {"name": "Bronze", "x": 0, "y": 0, "width": 64, "height": 64},
                                              {"name": "Gold", "x": 64, "y": 0, "width": 64, "height": 48}]})")
                    .Ok());
    SpriteManager* sprites = SpriteManager::I();
    auto gold = sprites->GetRankIcon("Gold");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->Rect(), (qb::TextureRect{64, 0, 64, 48}));
    // The JSON names only "rank_icons.png"; the key has the atlases folder in front, so textures
    // are not looked up by the bare name.
    EXPECT_EQ(gold->TextureKey(), "atlases/rank_icons.png");
    EXPECT_EQ(sprites->rankIconAtlas->SpriteCount(), 2);

    EXPECT_EQ(sprites->GetRankIcon("Diamond"), nullptr);
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "no icon 'Diamond' in atlas RankIcons"));

    // The skill atlas is not shipped here: empty, one warning for the file, one per missing icon.
    EXPECT_EQ(sprites->GetSkillIcon("Shield"), nullptr);
    EXPECT_EQ(sprites->GetSkillIcon("Shield"), nullptr);
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning, "atlas SkillIcons is empty"), 1);

    auto set = std::make_shared<qb::SpriteAtlas>("Custom");
    set->Add({.name = "Shield", .rect = {1, 2, 3, 4}});
    // The earlier lookups have already ended with the empty atlas. The assigned one must still
    // take effect on the next call, with no reload from a file replacing it.
    sprites->skillIconAtlas = set;
    ASSERT_NE(sprites->GetSkillIcon("Shield"), nullptr) << "an atlas set on the manager is used as it is";
}

TEST_F(SpriteManagerTest, AnAtlasTheBuildGeneratedIsFoundWhenNoneIsShipped) {
    // The file has the same relative path as a shipped atlas but lies in the generated folder,
    // while the content folder stays empty. The texture key must come out the same as for a
    // shipped one.
    ASSERT_TRUE(qb::files::WriteAllAtomic(generated.Path() / SpriteManager::kRankIconAtlasFile,
                                          R"({"texture": "rank_icons.png", "sprites": [
                                              {"name": "Silver", "x": 0, "y": 64, "width": 64, "height": 64}]})")
                    .Ok());
    auto silver = SpriteManager::I()->GetRankIcon("Silver");
    ASSERT_NE(silver, nullptr);
    EXPECT_EQ(silver->Rect(), (qb::TextureRect{0, 64, 64, 64}));
    EXPECT_EQ(silver->TextureKey(), "atlases/rank_icons.png");
    // Falling back to the generated atlas is a normal case, so the absent shipped file must not be
    // reported.
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning, "SpriteManager"), 0);
}

TEST_F(EngineExtensionsTest, SetFullScreenFillsTheParent) {
    qb::GameObject& go = qb::GameObject::Create("Panel");
    qb::RectTransform& rect = go.AddComponent<qb::RectTransform>();
    // Anchors, size, position and scale all start away from the expected result, so a value that
    // SetFullScreen forgot to reset would show.
    rect.SetAnchors({0.2f, 0.3f}, {0.4f, 0.5f});
    rect.SetSizeDelta({10, 20});
    go.transform().SetLocalPosition({1, 2, 3});
    go.transform().SetLocalScale({2, 2, 2});
    RectTransformExtensions::SetFullScreen(rect);
    EXPECT_EQ(rect.AnchorMin(), qb::Vector2(0, 0));
    // With anchors from 0 to 1 on both axes and a size delta of 0, the panel spans its parent and
    // adds nothing to it.
    EXPECT_EQ(rect.AnchorMax(), qb::Vector2(1, 1));
    EXPECT_EQ(rect.SizeDelta(), qb::Vector2(0, 0));
    EXPECT_EQ(rect.AnchoredPosition(), qb::Vector2(0, 0));
    // Vector3(0) also covers the depth, which was set to 3: resetting only the two screen axes
    // would not be enough.
    EXPECT_EQ(go.transform().LocalPosition(), qb::Vector3(0));
    EXPECT_EQ(go.transform().LocalScale(), qb::Vector3(1));
}

}  // namespace
}  // namespace quorble
