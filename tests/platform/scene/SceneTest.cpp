// Hook order, activity, handles and deferred destruction of the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Templates.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

// Collects the hook calls of recording components as text, in the order they happen, so a test can
// compare a whole sequence at once. The tests build objects, step the engine or change activity,
// and then take the list, which empties it for the next check. Some hooks run directly inside
// calls such as AddComponent, SetActive and SetParent, while others wait for a step, and
// destruction waits for the end of the frame. Most steps are 0.001 s long where fixed steps would
// only clutter the sequence.
std::vector<std::string> gEvents;

// Records every hook it receives as "<name>.<hook>".
class Recorder : public Component {
    QB_COMPONENT(Recorder)
public:
    // The label stands for the object in the event text, so several recorders can be told apart in
    // one list.
    explicit Recorder(std::string label = "r") : label_(std::move(label)) {}
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onAwake;
    std::function<void(Recorder&)> onDestroy;

protected:
    void Awake() override {
        Note("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        // Noted before the callback runs, so the event is in the list even when the callback
        // throws, destroys the object or adds components that note events themselves.
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override {
        Note("OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
    void OnApplicationFocus(bool focus) override { Note(focus ? "Focus" : "Blur"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    // Appends to the one list shared by all recorders, which is what makes the order between
    // different objects visible.
    void Note(const char* hook) { gEvents.push_back(label_ + "." + hook); }
    std::string label_;
};

// Overrides nothing: its hooks must cost nothing and never be listed.
class Quiet : public Component {
    QB_COMPONENT(Quiet)
};

// Counts its updates in itself and leaves the event list alone, for tests that need a number and
// not an order.
class Counter : public Component {
    QB_COMPONENT(Counter)
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

class SceneTest : public test::EngineTest {
protected:
    // The list is global and outlives each fixture, so events of an earlier test are dropped here.
    void SetUp() override { gEvents.clear(); }
    // Moves the events out and leaves an empty list, so each check covers just what happened since
    // the last one. Calling it without using the result skips the events of the setup.
    std::vector<std::string> Take() { return std::exchange(gEvents, {}); }
};

using Events = std::vector<std::string>;

TEST_F(SceneTest, HookOrderFromCreationToDestruction) {
    GameObject& go = GameObject::Create("A");
    go.AddComponent<Recorder>("a");
    EXPECT_EQ(Take(), (Events{"a.Awake", "a.OnEnable"})) << "creation and enable run inside AddComponent";

    // The fixed step is 0.02 s, as the five steps in 0.1 s further down show; FixedUpdate comes
    // after Start and before Update.
    world.Step(0.02f);  // exactly one fixed step is due
    EXPECT_EQ(Take(), (Events{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));

    Destroy(go);
    EXPECT_TRUE(Take().empty()) << "destroy is deferred to the end of the frame";
    // Too short for a fixed step. The sweep at the end of this frame disables the component first
    // and then destroys it.
    world.Step(0.001f);
    EXPECT_EQ(Take(), (Events{"a.OnDisable", "a.OnDestroy"})) << "a destroy-requested object gets no more hooks";
}

TEST_F(SceneTest, ComponentCreatedDuringUpdateStartsNextFrame) {
    GameObject& go = GameObject::Create("A");
    auto& r = go.AddComponent<Recorder>("a");
    bool added = false;
    r.onUpdate = [&](Recorder& self) {
        // The callback runs again in the second frame; without this guard it would add another
        // recorder there.
        if (added) return;
        added = true;
        self.gameObject().AddComponent<Recorder>("b");
    };
    Take();
    world.Step(0.001f);
    // b is awake and enabled at once but waits with the rest: it misses even the LateUpdate of the
    // frame it was made in.
    EXPECT_EQ(Take(), (Events{"a.Start", "a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"}));
    world.Step(0.001f);
    // Start of the newcomer runs before the Update pass, so a component has started before its
    // first Update.
    EXPECT_EQ(Take(), (Events{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(SceneTest, HandlesReadEmptyOnlyAfterTheSweep) {
    GameObject& go = GameObject::Create("A");
    Ref<GameObject> object = go;
    Ref<Recorder> component = go.AddComponent<Recorder>();
    Destroy(go);
    EXPECT_TRUE(object.IsValid()) << "still usable until the end of the frame";
    // The request is already visible on the object while the handles still reach it, so code can
    // tell a doomed object from a live one.
    EXPECT_TRUE(go.IsDestroyRequested());
    world.Step();
    EXPECT_FALSE(object.IsValid());
    EXPECT_FALSE(component.IsValid());
    EXPECT_EQ(component.Get(), nullptr);

    // A slot reused by a new object must not revive the old handle.
    GameObject& other = GameObject::Create("B");
    EXPECT_FALSE(object.IsValid());
    // A handle made from the new object works while the old one stays empty, whether or not both
    // use the same slot.
    EXPECT_EQ(Ref<GameObject>(other).Get(), &other);
}

TEST_F(SceneTest, DestroyRequestedWhileIteratingIsSafe) {
    // Handles instead of pointers, because the objects are gone when the last loop looks at them.
    std::vector<Ref<GameObject>> objects;
    for (int i = 0; i < 6; ++i) objects.push_back(GameObject::Create("o" + std::to_string(i)));
    for (int i = 0; i < 6; ++i) {
        auto& r = objects[i]->AddComponent<Recorder>("o" + std::to_string(i));
        // Each even object destroys the next one and itself in its Update.
        if (i % 2 == 0)
            r.onUpdate = [&objects, i](Recorder&) {
                // The counter is captured by value, since the loop is over when the callback runs.
                // o0 marks o1 and then itself, so o1 is skipped when the pass reaches it; o2 and
                // o4 do the same.
                Destroy(objects[i + 1].Get());
                Destroy(objects[i].Get());
            };
    }
    world.Step(0.001f);
    int updates = 0;
    for (const auto& e : Take())
        if (e.ends_with(".Update")) ++updates;
    // o0, o2 and o4 update, while o1, o3 and o5 were marked before their turn came.
    EXPECT_EQ(updates, 3) << "objects destroyed earlier in the pass are skipped";
    for (const auto& o : objects) EXPECT_FALSE(o.IsValid());
    EXPECT_EQ(world.engine.scene().ObjectCount(), 0u);
}

TEST_F(SceneTest, ChildrenAreDestroyedWithTheirParent) {
    GameObject& parent = GameObject::Create("P");
    GameObject& child = GameObject::Create("C");
    child.transform().SetParent(&parent.transform());
    parent.AddComponent<Recorder>("p");
    child.AddComponent<Recorder>("c");
    Take();
    Ref<GameObject> childRef = child;
    Destroy(parent);
    world.Step(0.001f);
    // Neither component had started when the destroy was requested; both still get Start, but no
    // Update. The sweep disables parent and child first and calls OnDestroy afterwards, so no
    // OnDestroy runs while the other is still enabled.
    EXPECT_EQ(Take(), (Events{"p.Start", "c.Start", "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_FALSE(childRef.IsValid());
}

TEST_F(SceneTest, DestroyFromOnDestroyIsSweptInTheSameFrame) {
    GameObject& a = GameObject::Create("A");
    Ref<GameObject> b = GameObject::Create("B");
    // The handle is captured by value, so the callback holds its own copy when the sweep calls it.
    a.AddComponent<Recorder>("a").onDestroy = [b](Recorder&) { Destroy(b.Get()); };
    Destroy(a);
    // B is requested only while A is being swept, yet one step must be enough for both.
    world.Step();
    EXPECT_FALSE(b.IsValid());
}

TEST_F(SceneTest, SetActiveRunsHooksDownTheHierarchy) {
    GameObject& root = GameObject::Create("Root");
    GameObject& mid = GameObject::Create("Mid");
    GameObject& leaf = GameObject::Create("Leaf");
    mid.transform().SetParent(&root.transform());
    leaf.transform().SetParent(&mid.transform());
    root.AddComponent<Recorder>("root");
    leaf.AddComponent<Recorder>("leaf");
    // Gets both Starts out of the way, so the frame at the end of the test shows updates without
    // them.
    world.Step(0.001f);
    Take();

    leaf.SetActive(false);  // inactive itself: the parent's change must not wake it
    EXPECT_EQ(Take(), (Events{"leaf.OnDisable"}));
    root.SetActive(false);
    EXPECT_EQ(Take(), (Events{"root.OnDisable"}));
    // Mid has no recorder and was never switched off itself; it reads inactive because of Root
    // above it.
    EXPECT_FALSE(mid.ActiveInHierarchy());
    leaf.SetActive(true);
    EXPECT_TRUE(Take().empty()) << "a child of an inactive parent stays inactive";
    EXPECT_FALSE(leaf.ActiveInHierarchy());
    root.SetActive(true);
    // The leaf was switched on while Root was off, and that setting takes effect now, through Mid
    // and after the parent's own hook.
    EXPECT_EQ(Take(), (Events{"root.OnEnable", "leaf.OnEnable"}));

    world.Step(0.001f);
    EXPECT_EQ(Take(), (Events{"root.Update", "leaf.Update", "root.LateUpdate", "leaf.LateUpdate"}));
}

TEST_F(SceneTest, ReparentingUnderAnInactiveParentDisables) {
    GameObject& hidden = GameObject::Create("Hidden");
    hidden.SetActive(false);
    GameObject& go = GameObject::Create("Go");
    go.AddComponent<Recorder>("go");
    Take();
    // The hook runs inside SetParent, without a step. The object's own active flag is untouched,
    // which is why leaving the parent enables it again.
    go.transform().SetParent(&hidden.transform());
    EXPECT_EQ(Take(), (Events{"go.OnDisable"}));
    go.transform().SetParent(nullptr);
    EXPECT_EQ(Take(), (Events{"go.OnEnable"}));
}

TEST_F(SceneTest, StartWaitsUntilTheComponentIsFirstEnabled) {
    GameObject& go = GameObject::Create("A");
    go.SetActive(false);
    go.AddComponent<Recorder>("a");
    // While the object is inactive these frames bring no Start and no updates; Awake had already
    // run when the component was added.
    world.StepFrames(2);
    EXPECT_EQ(Take(), (Events{"a.Awake"}));
    go.SetActive(true);
    world.Step(0.001f);
    // OnEnable comes from SetActive itself, and the Start that was held back follows in the next
    // frame.
    EXPECT_EQ(Take(), (Events{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
    go.SetActive(false);
    go.SetActive(true);
    world.Step(0.001f);
    EXPECT_EQ(Take(), (Events{"a.OnDisable", "a.OnEnable", "a.Update", "a.LateUpdate"})) << "Start runs once";
}

TEST_F(SceneTest, DisabledComponentGetsNoFrameHooks) {
    auto& c = GameObject::Create("A").AddComponent<Counter>();
    world.Step();
    c.SetEnabled(false);
    world.StepFrames(3);
    // One frame before the switch-off counts and the three after it do not; the two after
    // switching on bring the total to 3.
    EXPECT_EQ(c.updates, 1);
    c.SetEnabled(true);
    world.StepFrames(2);
    EXPECT_EQ(c.updates, 3);
}

TEST_F(SceneTest, FixedStepsFollowGameTime) {
    GameObject::Create("A").AddComponent<Recorder>("a");
    Take();
    // Counts the fixed updates since the last call. Taking the list also throws away the other
    // events, so each number belongs to one step of the world.
    auto fixedCount = [&] {
        int n = 0;
        for (const auto& e : Take())
            if (e == "a.FixedUpdate") ++n;
        return n;
    };
    world.Step(0.1f);
    EXPECT_EQ(fixedCount(), 5);
    Time::SetTimeScale(0.5f);
    world.Step(0.1f);
    // 0.05 s holds two fixed steps of 0.02 s, and the remaining 0.01 s is carried over.
    EXPECT_EQ(fixedCount(), 2) << "half speed: 0.05 s of game time";
    Time::SetTimeScale(0);
    world.Step(0.1f);
    EXPECT_EQ(fixedCount(), 0);
    Time::SetTimeScale(1);
    world.Step(5.0f);
    // A third of a second plus the 0.01 s carried over is about 0.343 s, enough for 17 steps;
    // without the carried time it would be 16.
    EXPECT_EQ(fixedCount(), 17) << "a long frame is capped at a third of a second (+0.01 s left from before)";
}

TEST_F(SceneTest, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    world.ExpectError("Recorder.Update on 'Bad' failed: boom");
    auto& r = GameObject::Create("Bad").AddComponent<Recorder>("bad");
    r.onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    // Created after Bad, so its Update comes later in the same pass and would be missed if the
    // exception got out of the failing hook.
    auto& c = GameObject::Create("Good").AddComponent<Counter>();
    world.Step();
    EXPECT_EQ(c.updates, 1);
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "Recorder.Update on 'Bad' failed: boom"));
}

TEST_F(SceneTest, FindObjectsOfTypeSeesOnlyActiveObjects) {
    GameObject::Create("A").AddComponent<Counter>();
    GameObject& b = GameObject::Create("B");
    b.AddComponent<Counter>();
    GameObject::Create("C").AddComponent<Quiet>();
    EXPECT_EQ(world.engine.scene().FindObjectsOfType<Counter>().size(), 2u);
    b.SetActive(false);
    EXPECT_EQ(world.engine.scene().FindObjectsOfType<Counter>().size(), 1u);
    // Asking for the base class finds derived components too: the Counter on A and the Quiet on C,
    // but not the one on the inactive B.
    EXPECT_EQ(world.engine.scene().FindObjectsOfType<Component>().size(), 2u);
}

TEST_F(SceneTest, PersistentObjectsSurviveASceneClear) {
    GameObject& keep = GameObject::Create("Keep");
    GameObject& child = GameObject::Create("Child");
    child.transform().SetParent(&keep.transform());
    DontDestroyOnLoad(child);  // makes its root persistent
    Ref<GameObject> gone = GameObject::Create("Gone");
    world.engine.scene().ClearNonPersistent();
    world.Step();
    EXPECT_FALSE(gone.IsValid());
    // Keep and Child are left. Marking the child protected its parent too, or the clear would have
    // taken the whole tree.
    EXPECT_EQ(world.engine.scene().ObjectCount(), 2u);
}

TEST_F(SceneTest, ApplicationEventsReachLiveComponents) {
    GameObject::Create("A").AddComponent<Recorder>("a");
    GameObject& off = GameObject::Create("B");
    off.AddComponent<Recorder>("b");
    off.SetActive(false);
    Take();
    // Application events are delivered during the call, so no step is needed; the inactive B
    // receives neither of them.
    world.engine.SendFocus(false);
    world.engine.Quit();
    world.engine.Quit();
    EXPECT_EQ(Take(), (Events{"a.Blur", "a.Quit"})) << "quit is sent once";
}

TEST_F(SceneTest, TemplatesBuildFreshTrees) {
    world.ExpectError("Templates.Instantiate: no template named 'Missing'");
    // The builder runs once per Instantiate and returns the root of a new tree. The root is
    // created without a name and ends up with the template's.
    Templates::Register("Pair", [](Scene& scene) -> GameObject& {
        GameObject& root = scene.CreateObject();
        GameObject& child = scene.CreateObject("Child");
        child.transform().SetParent(&root.transform());
        root.AddComponent<Counter>();
        return root;
    });
    GameObject* a = Templates::Instantiate("Pair");
    GameObject* b = Templates::Instantiate("Pair");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Two calls give two separate objects, so changing one instance leaves the other alone.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Name(), "Pair");
    EXPECT_NE(a->transform().Find("Child"), nullptr);
    EXPECT_EQ(Templates::Instantiate("Missing"), nullptr);
    EXPECT_TRUE(world.log.Contains(LogLevel::Error, "no template named 'Missing'"));
    Templates::Unregister("Pair");
}

TEST_F(SceneTest, QuietComponentsLeaveTheFrameLists) {
    for (int i = 0; i < 10; ++i) GameObject::Create().AddComponent<Quiet>();
    world.StepFrames(3);  // nothing to observe but that it runs clean under the sanitizers
    EXPECT_EQ(world.log.Lines().size(), 0u);
}

TEST_F(SceneTest, InvalidLayerIsRefused) {
    world.ExpectError("GameObject.SetLayer: layer -1 of 'A' is outside 0..31");
    world.ExpectError("GameObject.SetLayer: layer 32 of 'A' is outside 0..31");
    world.ExpectError("GameObject.SetLayer: layer 1000 of 'A' is outside 0..31");
    GameObject& go = GameObject::Create("A");
    go.SetLayer(8);
    // -1 and 32 lie just outside the range on both sides and 1000 far beyond it. Each is refused
    // with an error and the layer stays 8; it is not clamped to 31.
    for (int bad : {-1, 32, 1000}) go.SetLayer(bad);
    EXPECT_EQ(go.Layer(), 8);
    EXPECT_EQ(world.log.Count(LogLevel::Error, "outside 0..31"), 3);
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

// Takes the engine it is made for, as Service passes it in. The counters are static so that they
// can still be read when the object itself is gone.
struct CountingService {
    explicit CountingService(Engine& e) : engine(&e) { ++made; }
    ~CountingService() { ++gone; }
    Engine* engine;
    static inline int made = 0, gone = 0;
};

TEST(EngineServices, MadeOnceOnFirstUseAndDestroyedWithTheEngine) {
    {
        test::TestWorld world;
        // Looking for a service does not make one: the result is null and the count of made
        // services is still 1 after the first real use.
        EXPECT_EQ(world.engine.FindService<CountingService>(), nullptr);
        CountingService& a = world.engine.Service<CountingService>();
        // The second call returns the same object, so callers may keep the reference for as long
        // as the engine lives.
        EXPECT_EQ(&world.engine.Service<CountingService>(), &a);
        EXPECT_EQ(a.engine, &world.engine);
        EXPECT_EQ(CountingService::made, 1);
    }
    // Read after the block, because the service is destroyed along with the engine inside the
    // world.
    EXPECT_EQ(CountingService::gone, 1);
}

}  // namespace
}  // namespace qb
