// The screen manager: push and close order, layers, reuse, unique screens, shared loads, failing screens,
// template loads, the theme and the floating message.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/AddressablesManager.h"
#include "platform/scene/Scene.h"
#include "platform/tasks/Tasks.h"
#include "platform/ui/UI.h"
#include "support/TestWorld.h"
#include "support/ui/UIDriver.h"
#include "ui/CanvasManager.h"
#include "ui/UIFlyText.h"
#include "ui/UITheme.h"

namespace quorble {
namespace {

// Drives CanvasManager through small registered screens and compares the exact order of what
// happens to them. The fixture registers four templates, creates a canvas and installs a template
// source that takes one frame, so a first push stays pending until the world steps. Each
// TestScreen appends its callbacks to this shared list, and the tests empty it before the part
// they want to check. Fields on a cached or idle screen decide whether its next Init waits, throws
// or closes itself. The last tests replace the fake source with the asset front, or exercise the
// theme and the floating message.
std::vector<std::string> gEvents;

// A screen that writes down what happens to it.
class TestScreen : public BaseUIComp {
    QB_COMPONENT(TestScreen)
public:
    // The switches belong to the instance, and CanvasManager reuses idle instances, so a switch
    // left on would also affect the next push. Tests that open the same screen again reset them
    // first.
    bool throwInInit = false;
    bool throwInShow = false;
    int initFrames = 0;
    std::function<void(TestScreen&)> duringInit;  // runs inside Init, after its frames
    std::string lastParameter;

    // Notes the active state before anything can wait or throw, so even a failing Init leaves its
    // line in the event list. The steps after that run in a fixed order: read the parameter,
    // throw, wait, then run the callback.
    qb::Task<void> Init(const UIParameters* parameters) override {
        Note(std::string("Init active=") + (gameObject().ActiveSelf() ? "yes" : "no"));
        // Only the first parameter is read, and it must hold a std::string; any_cast throws
        // std::bad_any_cast for a plain literal, which is why the tests wrap theirs in
        // std::string. A null pointer and an empty list both give "(none)".
        lastParameter = parameters && !parameters->empty() ? std::any_cast<std::string>((*parameters)[0]) : "(none)";
        if (throwInInit) throw std::runtime_error("init failed");
        // The screen may be destroyed while Init waits for frames, so the code after the wait goes
        // through this reference instead of using the this pointer directly.
        qb::Ref<TestScreen> self = this;
        if (initFrames > 0) co_await qb::Tasks::Frames(initFrames);
        // The exchange empties the field before the callback runs, which makes it a one-shot. A
        // callback that pushes the same screen again therefore does not run a second time from the
        // nested Init, and the function object stays alive until its call has returned.
        if (TestScreen* alive = self.Get(); alive && alive->duringInit)
            std::exchange(alive->duringInit, nullptr)(*alive);
    }
    qb::Task<void> Show() override {
        Note("Show");
        if (throwInShow) throw std::runtime_error("show failed");
        co_return;
    }
    // Closes the screen through Pop and notes nothing itself; a close shows up in the list as
    // OnDisable, if the screen was active.
    qb::Task<void> Hide() override {
        Pop();
        co_return;
    }

protected:
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }

private:
    // The identifier is read at the moment of the event. A screen enabled while it is still being
    // built has none yet, so that event is written as ".OnEnable".
    void Note(const std::string& what) { gEvents.push_back(UIIdentifier + "." + what); }
};

// The returned function captures the name by value because it is stored with the template and
// called long after this function has returned.
qb::TemplateBuilder Builder(std::string name) {
    return [name](qb::Scene& scene) -> qb::GameObject& {
        qb::GameObject& go = scene.CreateObject(name);
        go.AddComponent<qb::RectTransform>().SetFullScreen();
        go.AddComponent<TestScreen>();
        return go;
    };
}

class CanvasManagerTest : public qb::test::EngineTest {
protected:
    void SetUp() override {
        // The list is global and outlives the fixture, so events of the previous test would
        // otherwise appear in this one.
        gEvents.clear();
        // The two flags differ only for Toast. The tests expect the first to keep a screen to one
        // open instance, and the second to let DestroyAllUICanDestroy remove it once idle.
        ScreenTemplates::Register("Main", {eUILayer::Menu, true, false}, Builder("Main"));
        ScreenTemplates::Register("Shop", {eUILayer::Popup, true, false}, Builder("Shop"));
        ScreenTemplates::Register("Notice", {eUILayer::Popup, true, false}, Builder("Notice"));
        ScreenTemplates::Register("Toast", {eUILayer::AlwaysOnTop, false, true}, Builder("Toast"));
        canvas = &qb::GameObject::Create("Canvas");
        canvas->AddComponent<qb::Canvas>();
        canvas->AddComponent<CanvasManager>();
        // The asset front as the game has it: a load that takes a frame.
        CanvasManager::SetTemplateSource([this](std::string key) -> qb::Task<ScreenTemplateLoad> {
            // Counted before the wait, so the number tells how often the source was asked, whether
            // or not the load has finished.
            ++loads;
            // This frame is the window in which a second push can arrive while the first load is
            // still running.
            co_await qb::Tasks::NextFrame();
            // A failed load and a successful load without a template are different results: a key
            // listed in failKeys gives the first, an unregistered key the second.
            if (failKeys.count(key)) co_return ScreenTemplateLoad{ScreenTemplateLoad::Status::Failed, nullptr};
            co_return ScreenTemplateLoad{ScreenTemplateLoad::Status::Succeeded, ScreenTemplates::Find(key)};
        });
    }
    // Pushes and runs frames until the push completes.
    qb::Ref<BaseUIComp> Open(const std::string& id, std::optional<UIParameters> parameters = std::nullopt) {
        // The push needs frames to finish, so the world is stepped here, for at most 20 steps. A
        // push that hangs fails the expectation and yields an empty reference instead of blocking
        // the run.
        auto task = CanvasManager::Push(id, std::move(parameters));
        world.StepUntil([&] { return task.IsCompleted(); }, 20);
        EXPECT_TRUE(task.IsCompleted()) << id;
        return task.IsCompleted() ? task.Result() : qb::Ref<BaseUIComp>{};
    }
    // Hands over the events and leaves the list empty, so the next comparison sees only what
    // happened since this call.
    std::vector<std::string> Take() { return std::exchange(gEvents, {}); }
    // Take, keeping one screen's events only.
    std::vector<std::string> TakeOf(const std::string& screen) {
        // The dot is part of the match, so a screen whose name merely begins with the same letters
        // is not kept. Events noted before the identifier was set are dropped as well.
        std::vector<std::string> kept;
        for (std::string& e : Take())
            if (e.starts_with(screen + ".")) kept.push_back(std::move(e));
        return kept;
    }

    qb::GameObject* canvas = nullptr;
    int loads = 0;
    std::set<std::string> failKeys;
};

using Events = std::vector<std::string>;

// Follows one screen through its whole life: first push, close, refused second close and reuse.
// The reference stays usable after Pop because the closed instance is kept idle, not destroyed.
TEST_F(CanvasManagerTest, PushInitsWhileInactiveThenActivatesThenShowsAndPopClosesAtOnce) {
    std::vector<std::string> pushed;
    CanvasManager::EventOnMenuPushed() = [&](BaseUIComp& s) { pushed.push_back(s.UIIdentifier); };
    qb::Ref<BaseUIComp> main = Open("Main");
    ASSERT_TRUE(main);
    // Built active (enabled before it has its identifier), deactivated to idle, initialised inactive,
    // activated, shown.
    EXPECT_EQ(Take(), (Events{".OnEnable", "Main.OnDisable", "Main.Init active=no", "Main.OnEnable", "Main.Show"}));
    EXPECT_EQ(pushed, (std::vector<std::string>{"Main"}));
    EXPECT_EQ(main->transform().Parent()->gameObject().Name(), "Menu") << "built under its layer's container";
    EXPECT_EQ(CanvasManager::GetCurrentMenuByLayer(eUILayer::Menu), main.Get());

    EXPECT_TRUE(CanvasManager::Pop("Main"));
    EXPECT_FALSE(main->gameObject().ActiveSelf()) << "closed within the call";
    EXPECT_EQ(CanvasManager::GetUIStackCount(eUILayer::Menu), 0);
    EXPECT_EQ(CanvasManager::GetIdleCount("Main"), 1);
    EXPECT_FALSE(CanvasManager::Pop("Main")) << "not open any more";
    // Main is already closed here. Pop by identifier answers false for that, while PopSelf answers
    // true because the Menu layer is empty.
    EXPECT_TRUE(CanvasManager::PopSelf(*main, false)) << "a layer with no open screen answers true";

    // The next push reuses the instance and initialises it again with the new parameters.
    Take();
    qb::Ref<BaseUIComp> again = Open("Main", UIParameters{std::string("second")});
    EXPECT_EQ(again.Get(), main.Get());
    EXPECT_EQ(static_cast<TestScreen*>(again.Get())->lastParameter, "second");
    // The reused instance is idle and inactive already, so the build events ".OnEnable" and
    // "Main.OnDisable" do not come again.
    EXPECT_EQ(Take(), (Events{"Main.Init active=no", "Main.OnEnable", "Main.Show"}));
    EXPECT_EQ(loads, 1) << "the template was loaded once";
}

TEST_F(CanvasManagerTest, MenuPushClosesEveryPopupTopFirstAndPopupsStackOnEachOther) {
    Open("Main");
    Open("Shop");
    qb::Ref<BaseUIComp> notice = Open("Notice");
    EXPECT_EQ(CanvasManager::GetUIStackCount(eUILayer::Popup), 2) << "a popup over a popup leaves the lower open";
    EXPECT_TRUE(CanvasManager::IsPopupShown());
    // Asked for the top layer, GetCurrentMenu finds nothing open there and answers with the popup
    // from a layer below. Asked for Menu, it ignores the popups above and gives Main.
    EXPECT_EQ(CanvasManager::GetCurrentMenu(eUILayer::AlwaysOnTop), notice.Get());
    EXPECT_EQ(CanvasManager::GetCurrentMenu(eUILayer::Menu)->UIIdentifier, "Main");

    std::vector<std::string> popped;
    CanvasManager::EventOnMenuPopped() = [&](BaseUIComp& s) { popped.push_back(s.UIIdentifier); };
    CanvasManager::Pop("Main");
    Open("Main");
    // Main comes from the explicit Pop, which leaves both popups open. Opening Main again then
    // closes Notice, the upper popup, before Shop.
    EXPECT_EQ(popped, (std::vector<std::string>{"Main", "Notice", "Shop"})) << "popups closed top first";
    EXPECT_FALSE(CanvasManager::IsPopupShown());
    EXPECT_EQ(CanvasManager::GetAllOpenedUI().size(), 1u);
}

// Opens a unique screen twice and a non-unique one twice. Only the second kind gets another
// instance, and both of its instances count in the layer.
TEST_F(CanvasManagerTest, UniqueScreensAreReturnedAsTheyAreAndOthersGetASecondInstance) {
    qb::Ref<BaseUIComp> shop = Open("Shop");
    Take();
    qb::Ref<BaseUIComp> same = Open("Shop");
    EXPECT_EQ(same.Get(), shop.Get());
    EXPECT_TRUE(Take().empty()) << "not initialised or shown again";

    qb::Ref<BaseUIComp> first = Open("Toast");
    qb::Ref<BaseUIComp> second = Open("Toast");
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(CanvasManager::GetUIStackCount(eUILayer::AlwaysOnTop), 2);
    EXPECT_EQ(CanvasManager::IsSpecificUIShown("Toast"), first.Get()) << "the oldest open one is found first";

    // Destroyable idle instances go; open ones and the others stay.
    CanvasManager::Pop("Toast");
    CanvasManager::Pop("Shop");
    CanvasManager::DestroyAllUICanDestroy();
    // Destruction is checked after a frame has run, when the references to destroyed objects have
    // become invalid.
    world.Step();
    EXPECT_FALSE(first.IsValid());
    // Pop("Toast") closed only the first instance. The second is still open, and an open screen is
    // kept even when its template allows destruction.
    EXPECT_TRUE(second.IsValid());
    EXPECT_EQ(CanvasManager::GetIdleCount("Shop"), 1);
}

// Both pushes start before any frame runs, so the second meets a load still in progress. It must
// join that load and, since Shop is unique, receive the same instance.
TEST_F(CanvasManagerTest, TwoPushesBeforeTheTemplateLoadsShareOneLoadAndOneUniqueInstance) {
    auto a = CanvasManager::Push("Shop");
    auto b = CanvasManager::Push("Shop");
    world.StepFrames(3);
    ASSERT_TRUE(a.IsCompleted() && b.IsCompleted());
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(a.Result().Get(), b.Result().Get());
    // The argument includes inactive objects, so a spare instance built by the second push and
    // left idle would be counted too.
    EXPECT_EQ(canvas->GetComponentsInChildren<TestScreen>(true).size(), 1u);
    EXPECT_EQ(CanvasManager::GetUIStackCount(eUILayer::Popup), 1);
}

// Runs the same failure once in Init and once in Show. In both cases the error reaches the caller
// only after the screen has left the layer and gone back to idle.
TEST_F(CanvasManagerTest, AScreenWhoseInitOrShowThrowsIsClosedBeforeTheErrorGoesOn) {
    for (bool inShow : {false, true}) {
        ASSERT_TRUE(CanvasManager::TryCacheUI("Notice", true, true).IsCompleted() || true);
        world.StepFrames(2);
        // Caching built an idle instance, so the test can set its switches before the push that
        // will use it.
        auto* screen = static_cast<TestScreen*>(CanvasManager::GetMenu("Notice"));
        ASSERT_NE(screen, nullptr);
        screen->throwInInit = !inShow;
        screen->throwInShow = inShow;
        // The template is cached and Init has no frames to wait for, so a single step is enough
        // for the push to fail.
        auto push = CanvasManager::Push("Notice");
        world.Step();
        ASSERT_TRUE(push.IsFaulted()) << (inShow ? "Show" : "Init");
        EXPECT_THROW(push.Result(), std::runtime_error);
        EXPECT_EQ(CanvasManager::GetUIStackCount(eUILayer::Popup), 0) << "not left open for the run";
        EXPECT_EQ(CanvasManager::GetIdleCount("Notice"), 1);
        EXPECT_FALSE(screen->gameObject().ActiveSelf());
        // The next push reuses this very instance, so both switches must be off for it to succeed.
        screen->throwInInit = screen->throwInShow = false;
        EXPECT_TRUE(Open("Notice")) << "and it opens again once it can";
        // Returns Notice to idle, so that the second round starts with an empty Popup layer again.
        CanvasManager::Pop("Notice");
    }
}

// The revive offer's case: the match ends (and closes the offer) while the offer is still opening.
TEST_F(CanvasManagerTest, AScreenClosedWhileItsInitRunsStaysClosedAndOpensAgainLater) {
    struct Case {
        const char* what;
        // With 0 the callback runs without Init having waited at all; with 1 or 2 it runs after
        // Init has resumed from that many frames.
        int initFrames;
        std::function<void(TestScreen&)> close;
    };
    const Case cases[] = {
        {"closes itself at once", 0, [](TestScreen& s) { s.Pop(); }},
        {"closed by identifier while Init waits", 2, [](TestScreen&) { CanvasManager::Pop("Notice"); }},
        {"its layer closed while Init waits", 1, [](TestScreen&) { CanvasManager::PopAllLayer(eUILayer::Popup); }},
    };
    Open("Main");
    for (const Case& c : cases) {
        Open("Shop");  // a popup below, so the layer is not empty when the notice closes
        CanvasManager::TryCacheUI("Notice", true, true).Forget();
        world.StepFrames(2);
        auto* screen = static_cast<TestScreen*>(CanvasManager::GetMenu("Notice"));
        ASSERT_NE(screen, nullptr) << c.what;
        screen->initFrames = c.initFrames;
        // The callback is used up by the first opening, so the second Open of this round is not
        // closed again.
        screen->duringInit = c.close;
        std::vector<std::string> pushed;
        CanvasManager::EventOnMenuPushed() = [&](BaseUIComp& s) { pushed.push_back(s.UIIdentifier); };
        Take();
        // Open still expects the push to complete: a closed opening is a normal end with an empty
        // reference, not an error.
        qb::Ref<BaseUIComp> opened = Open("Notice");
        EXPECT_FALSE(opened) << c.what << ": nothing opened";
        // Only Notice's events are compared, because closing the whole layer in the third case
        // also disables Shop, which adds an event of its own.
        EXPECT_EQ(TakeOf("Notice"), (Events{"Notice.Init active=no"})) << c.what << ": neither activated nor shown";
        EXPECT_FALSE(screen->gameObject().ActiveSelf()) << c.what;
        EXPECT_EQ(CanvasManager::IsSpecificUIShown("Notice"), nullptr) << c.what;
        EXPECT_EQ(CanvasManager::GetIdleCount("Notice"), 1) << c.what << ": idle once, for the next push";
        EXPECT_TRUE(pushed.empty()) << c.what;
        // Extra frames give a push that resumes late the chance to activate the screen by mistake.
        world.StepFrames(3);
        EXPECT_FALSE(screen->gameObject().ActiveSelf()) << c.what << ": still closed frames later";

        screen->initFrames = 0;
        qb::Ref<BaseUIComp> again = Open("Notice");
        EXPECT_EQ(again.Get(), screen) << c.what << ": the next push opens it as usual";
        EXPECT_EQ(Take(), (Events{"Notice.Init active=no", "Notice.OnEnable", "Notice.Show"})) << c.what;
        EXPECT_EQ(CanvasManager::GetCurrentMenuByLayer(eUILayer::Popup), screen) << c.what;
        CanvasManager::Pop("Notice");
        // The handler refers to the local vector of this round, so it is removed before that
        // vector is destroyed.
        CanvasManager::EventOnMenuPushed() = nullptr;
    }
    EXPECT_EQ(CanvasManager::GetCurrentMenuByLayer(eUILayer::Menu)->UIIdentifier, "Main") << "the menu below stays";
}

// The callback closes the screen and pushes it again while the first Init is still running. Two
// openings then work on one instance, and only the later one may show it.
TEST_F(CanvasManagerTest, AScreenClosedAndPushedAgainDuringItsInitIsShownOnceByTheLaterPush) {
    CanvasManager::TryCacheUI("Notice", true, true).Forget();
    world.StepFrames(2);
    auto* screen = static_cast<TestScreen*>(CanvasManager::GetMenu("Notice"));
    ASSERT_NE(screen, nullptr);
    screen->initFrames = 1;
    // Held outside the callback, so the second push's task survives it and can be examined after
    // the frames have run.
    std::optional<qb::Task<qb::Ref<BaseUIComp>>> later;
    screen->duringInit = [&](TestScreen& s) {
        s.Pop();
        // Set before the push, so that the second Init does not wait a frame as the first one did.
        s.initFrames = 0;
        later.emplace(CanvasManager::Push("Notice"));
    };
    auto first = CanvasManager::Push("Notice");
    world.StepFrames(4);
    ASSERT_TRUE(first.IsCompleted());
    ASSERT_TRUE(later && later->IsCompleted());
    EXPECT_FALSE(first.Result()) << "the closed opening shows nothing";
    EXPECT_EQ(later->Result().Get(), screen);
    // The first two events come from caching. Then both pushes initialise the inactive screen, and
    // one OnEnable and one Show follow, both from the later push.
    EXPECT_EQ(Take(), (Events{".OnEnable", "Notice.OnDisable", "Notice.Init active=no", "Notice.Init active=no",
                              "Notice.OnEnable", "Notice.Show"}));
    EXPECT_EQ(CanvasManager::GetUIStackCount(eUILayer::Popup), 1);
    // The instance was idle between the close and the second push; it must not stay listed as idle
    // while it is open.
    EXPECT_EQ(CanvasManager::GetIdleCount("Notice"), 0);
}

// Separates three outcomes: a failed load is tried again at the next push, a load that succeeds
// without a template is remembered, and a push with false as its third argument does not use the
// source.
TEST_F(CanvasManagerTest, TemplateLoadFailuresAreLoggedAndNullTemplatesCached) {
    world.ExpectError("Failed load Missing addressable in device");
    world.ExpectError("Failed load Absent in resources");
    failKeys = {"Missing"};
    EXPECT_FALSE(Open("Missing"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Failed load Missing addressable in device"));
    EXPECT_FALSE(Open("Missing"));
    EXPECT_EQ(loads, 2) << "a failed load is not cached";

    EXPECT_FALSE(Open("Unknown"));  // the source succeeds with nothing
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Info,
                                   "<color=yellow>Completed load Unknown addressable in device but is null</color>"));
    EXPECT_FALSE(Open("Unknown"));
    // The two failed loads of Missing made 2, and the first push of Unknown made 3. The second
    // push of Unknown adds none.
    EXPECT_EQ(loads, 3) << "a null template is cached";

    auto task = CanvasManager::Push("Absent", std::nullopt, false);
    // This push never waits for the source, so it is complete before any frame has run.
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.Result());
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Failed load Absent in resources"));
    auto builtIn = CanvasManager::Push("Main", std::nullopt, false);
    world.Step();
    ASSERT_TRUE(builtIn.IsCompleted());
    EXPECT_TRUE(builtIn.Result()) << "the built-in templates load without the asset front";
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Info,
                                   "<color=yellow>Completed load Shop addressable in device</color>") == false);

    auto missingStack = CanvasManager::PushNoneCache("NeverCached", std::nullopt);
    // The error is held in the task and thrown when the result is read, not by the push itself.
    EXPECT_THROW(missingStack.Result(), std::out_of_range);
}

TEST_F(CanvasManagerTest, AScreenTheAssetFrontCannotLoadGivesOneLineWithItsReasonAtEveryPush) {
    // Takes away the fake source that SetUp installed, so failKeys and loads play no part in this
    // test.
    CanvasManager::SetTemplateSource(nullptr);  // the game's own: through the asset front
    AddressablesManager* assets = AddressablesManager::I();
    // Set before start-up runs, so that the content cache is created inside this test's own data
    // folder.
    assets->storeDef.cacheFolder = world.dataFolder.Path() / "content-cache";
    qb::Task<void> startUp = assets->DoInialize();
    world.StepUntil([&] { return startUp.IsCompleted(); }, 600);
    ASSERT_TRUE(startUp.IsCompleted());
    // The second push shows that the failure is reported anew each time, and not just once.
    for (int push = 1; push <= 2; ++push) {
        SCOPED_TRACE(push);
        // Each push is judged by its own lines; start-up or the previous push may have logged
        // others.
        world.log.Clear();
        EXPECT_FALSE(Open("NoSuchScreen"));
        std::string lines;
        for (const auto& line : world.log.Lines()) lines += line.text + "\n";
        EXPECT_EQ(world.log.Lines().size(), 1u) << lines;
        EXPECT_TRUE(world.log.Contains(
            qb::LogLevel::Warning,
            "<color=red>Failed load NoSuchScreen addressable in device</color>: not in the catalogue"))
            << lines;
    }
}

TEST_F(CanvasManagerTest, InitSetsThePrefixAndTheThemeFallsBackToTheScreenName) {
    ScreenTemplates::Register("ui/MainMenuUI", {eUILayer::Menu, true, false}, Builder("MainMenuUI"));
    // One entry is a valid override, one names an unknown screen, and two have identifiers the
    // theme refuses with a warning. Refused and absent entries fall back to the screen's own name.
    UITheme theme = UITheme::FromJson(nlohmann::ordered_json::parse(
        R"({"popups": {"SkinDialog": "Shop", "Nope": "X", "RatingPopup": 3, "NotifyDialog": ""}})"));
    EXPECT_EQ(theme.GetUIPrefab(eUIID::SkinDialog), "Shop");
    EXPECT_EQ(theme.GetUIPrefab(eUIID::MainMenuUI), "MainMenuUI");
    EXPECT_EQ(theme.GetUIPrefab(eUIID::RatingPopup), "RatingPopup");
    // A value outside the enumeration has no name, so its number is returned as text.
    EXPECT_EQ(theme.GetUIPrefab(static_cast<eUIID>(99)), "99");
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "unknown screen 'Nope' skipped"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "the identifier of 'RatingPopup' is not a text"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "the identifier of 'NotifyDialog' is not a text"));

    // The template is registered as "ui/MainMenuUI" while the theme gives "MainMenuUI", so the
    // load succeeds only if Init puts the prefix in front of the key.
    auto init = CanvasManager::Init("ui/", theme.GetUIPrefab(eUIID::MainMenuUI), true);
    world.StepFrames(3);
    ASSERT_TRUE(init.IsCompleted());
    qb::Ref<BaseUIComp> menu = init.Result();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->UIIdentifier, "MainMenuUI") << "the identifier stays without the prefix";

    // The shipped theme reads cleanly.
    world.log.Clear();
    UITheme shipped = UITheme::Load();
    EXPECT_EQ(shipped.popups.size(), AllUIIDs.size());
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning) + world.log.Count(qb::LogLevel::Error), 0);
}

// Builds the floating message by hand and raises the event twice, the second time while the first
// message is still visible. The same label must start over instead of continuing from where it
// was.
TEST_F(CanvasManagerTest, FlyTextShowsRisesFadesAndRestartsOnANewMessage) {
    qb::GameObject& flyObject = qb::GameObject::Create("Fly");
    flyObject.transform().SetParent(&CanvasManager::UIRectTrans()->transform(), false);
    flyObject.AddComponent<qb::RectTransform>();
    auto makeMark = [&](const char* name, float y) -> qb::RectTransform& {
        qb::GameObject& go = qb::GameObject::Create(name);
        go.transform().SetParent(&flyObject.transform(), false);
        auto& r = go.AddComponent<qb::RectTransform>();
        r.SetAnchoredPosition({0, y});
        return r;
    };
    qb::RectTransform& start = makeMark("Start", 0);
    // The marks are 300 apart. The start lies at a world height of 960, so the risen message is
    // expected at 960 + 300 = 1260.
    qb::RectTransform& end = makeMark("End", 300);
    qb::GameObject& message = qb::GameObject::Create("Message");
    message.transform().SetParent(&flyObject.transform(), false);
    auto& messageRect = message.AddComponent<qb::RectTransform>();
    auto& group = message.AddComponent<qb::CanvasGroup>();
    auto& label = message.AddComponent<qb::Text>();
    auto& fly = flyObject.AddComponent<UIFlyText>();
    // No template fills in these references here, so they are all connected before the first
    // message is raised.
    fly._canvasGroup = group;
    fly._rectTransform = messageRect;
    fly._text = label;
    fly._initialPosition = start;
    fly._targetPosition = end;
    canvas->GetComponent<CanvasManager>()->_flyText = fly;

    CanvasManager::OnShowFlyText().Invoke("No ads available! Please try again later");
    EXPECT_TRUE(message.ActiveSelf());
    EXPECT_EQ(label.GetText(), "No ads available! Please try again later");
    // The message is active at once but still transparent; it fades in while it rises, and half a
    // second later it is opaque at the target.
    EXPECT_EQ(group.Alpha(), 0.0f);
    world.StepSeconds(0.5f);
    EXPECT_NEAR(message.transform().Position().y, 1260, 1.0f) << "risen to the target height";
    EXPECT_NEAR(group.Alpha(), 1.0f, 1e-4f);

    CanvasManager::OnShowFlyText().Invoke("Again");
    EXPECT_NEAR(message.transform().Position().y, 960, 1e-3f) << "restarts at the start position";
    EXPECT_EQ(label.GetText(), "Again");
    world.StepSeconds(2.2f);
    EXPECT_FALSE(message.ActiveSelf()) << "hidden once faded out";

    // Without a canvas the event has no listener: raising it does nothing.
    qb::Destroy(*canvas);
    // Lets the destruction take effect, and with it the removal of the canvas's listener.
    world.Step();
    EXPECT_TRUE(CanvasManager::OnShowFlyText().Empty());
    CanvasManager::OnShowFlyText().Invoke("nobody");
}

}  // namespace
}  // namespace quorble
