// The event bus: delivery order, misuse lines, throwing callbacks and changes during a post.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/EventDispatcherExtension.h"
#include "support/TestWorld.h"

namespace quorble {
namespace {

// Drives the event bus with small components that write their label into a shared journal, so who
// was called, and in what order, can be read from one vector. The tests register callbacks with
// the dispatcher that bus() returns, post events or misuse calls, and then check the journal, the
// listener count or the captured log. The fixture owns the journal and a Listener holds just a
// pointer to it, so a Listener must come from Make before its callback can run. The sender is a
// Listener without a journal and therefore must not be registered.
class Listener : public qb::Component {
    QB_COMPONENT(Listener)
public:
    std::vector<std::string>* journal = nullptr;
    std::string label = "l";
    // Tells a null parameter array from an empty one. Each call overwrites it, so it describes the
    // latest call.
    bool sawNoArgs = false;
    int lastValue = -1;
    bool throwOnCall = false;

    void OnEvent(qb::Component*, const EventArgs* args) {
        // Written before the throw below, so a callback that fails still leaves its label in the
        // journal.
        journal->push_back(label);
        sawNoArgs = args == nullptr;
        // A first parameter that is not an int would make any_cast throw, and the bus would then
        // handle this listener as a failing one. Tests that pass parameters therefore post plain
        // ints.
        if (args && !args->empty()) lastValue = std::any_cast<int>((*args)[0]);
        if (throwOnCall) throw std::runtime_error("listener broke");
    }
    // Builds a new callback value on each call. Passing a second one to RemoveListener still finds
    // the registered one, because the bus matches by target and method.
    EventCallback Callback() { return EventCallback::Of(this, &Listener::OnEvent); }
};

class EventDispatcherTest : public qb::test::EngineTest {
protected:
    Listener& Make(const std::string& label) {
        auto& l = qb::GameObject::Create(label).AddComponent<Listener>();
        l.journal = &journal;
        l.label = label;
        return l;
    }
    EventDispatcher& bus() { return *EventDispatcher::I(); }
    qb::Component& sender() {
        // Created on first use and then kept as a plain pointer, which is not cleared when the
        // object is destroyed. Don't call sender() again once a frame has swept it.
        if (!sender_) sender_ = &qb::GameObject::Create("Sender").AddComponent<Listener>();
        return *sender_;
    }
    std::vector<std::string> journal;
    Listener* sender_ = nullptr;
};

TEST_F(EventDispatcherTest, DeliversInRegistrationOrderOncePerRegistration) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    bus().RegisterListener(EventID::CoinChanged, a.Callback());
    bus().RegisterListener(EventID::CoinChanged, b.Callback());
    // The second registration of a is kept as an entry of its own, not merged with the first.
    bus().RegisterListener(EventID::CoinChanged, a.Callback());
    EventDispatcherExtension::PostEvent(sender(), EventID::CoinChanged);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_TRUE(a.sawNoArgs) << "a post without parameters passes no array";

    journal.clear();
    // From a, b, a the first a goes, which leaves b, a. Removing the later entry would have left
    // a, b.
    bus().RemoveListener(EventID::CoinChanged, a.Callback());
    EventDispatcherExtension::PostEvent(sender(), EventID::CoinChanged, EventArgs{7});
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "a"})) << "one removal takes the first registration";
    EXPECT_EQ(a.lastValue, 7);
    EXPECT_FALSE(a.sawNoArgs);
}

TEST_F(EventDispatcherTest, ThrowingCallbackIsLoggedAndRemovedForGood) {
    // The line is built from the event's name and the text of the thrown exception.
    world.ExpectError("Error when PostEvent : PlayerKill, message : listener broke");
    Listener& a = Make("a");
    Listener& b = Make("b");
    Listener& c = Make("c");
    b.throwOnCall = true;
    // The failing listener sits in the middle, so the journal shows both that the post goes on to
    // c and that the later removal spares its neighbours.
    for (Listener* l : {&a, &b, &c}) bus().RegisterListener(EventID::PlayerKill, l->Callback());
    EventDispatcherExtension::PostEvent(sender(), EventID::PlayerKill, EventArgs{1});
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error, "Error when PostEvent : PlayerKill, message : listener broke"), 1);
    journal.clear();
    // b would still throw if called, so its absence from the journal shows that the bus dropped it
    // after the first failure.
    EventDispatcherExtension::PostEvent(sender(), EventID::PlayerKill, EventArgs{2});
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "c"}));
}

TEST_F(EventDispatcherTest, DestroyedSenderCallsNobody) {
    Listener& a = Make("a");
    bus().RegisterListener(EventID::CoinChanged, a.Callback());
    // The handle is taken while the sender is alive. It reads empty after the sweep, where a raw
    // pointer would dangle.
    qb::Ref<qb::Component> gone = &sender();
    qb::Destroy(sender().gameObject());
    // Destroy only marks the object; the end of the frame sweeps it.
    world.Step();
    bus().PostEvent(EventID::CoinChanged, gone, nullptr);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Info, "PostEvent, event CoinChanged, sender = null !!"));
}

TEST_F(EventDispatcherTest, RemovingTheLastCallbackDropsTheId) {
    Listener& a = Make("a");
    bus().RegisterListener(EventID::DiamondChanged, a.Callback());
    bus().RegisterListener(EventID::CoinChanged, a.Callback());
    EXPECT_EQ(bus().ListenerCount(), 2);
    bus().RemoveListener(EventID::DiamondChanged, a.Callback());
    EXPECT_EQ(bus().ListenerCount(), 1);
    // The id went away with its last callback, so a second removal meets an unknown id and warns.
    bus().RemoveListener(EventID::DiamondChanged, a.Callback());
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "RemoveListener, event : DiamondChanged, no listener found"));
    // Here the id is still known but holds a different callback, which has to stay.
    bus().RemoveListener(EventID::CoinChanged, Make("b").Callback());
    EXPECT_EQ(bus().ListenerCount(), 1) << "a callback that is not registered is ignored";
}

TEST_F(EventDispatcherTest, MisuseIsOneLineInTheDocumentedOrder) {
    struct Case {
        const char* name;
        std::function<void(EventDispatcher&, qb::Component&)> call;
        qb::LogLevel level;
        const char* line;
    };
    // The rows with two mistakes at once fix the order of the checks: registering reports the
    // missing callback before the None id, while removing reports the None id first.
    const Case cases[] = {
        {"register missing + None", [](EventDispatcher& d, qb::Component&) { d.RegisterListener(EventID::None, {}); },
         qb::LogLevel::Info, "AddListener, event None, callback = null !!"},
        {"register None",
         [this](EventDispatcher& d, qb::Component&) { d.RegisterListener(EventID::None, Make("x").Callback()); },
         qb::LogLevel::Info, "RegisterListener, event = None !!"},
        {"remove missing + None", [](EventDispatcher& d, qb::Component&) { d.RemoveListener(EventID::None, {}); },
         qb::LogLevel::Info, "RemoveListener, event = None !!"},
        {"remove missing", [](EventDispatcher& d, qb::Component&) { d.RemoveListener(EventID::CoinChanged, {}); },
         qb::LogLevel::Info, "RemoveListener, event CoinChanged, callback = null !!"},
        {"post None", [](EventDispatcher& d, qb::Component& s) { d.PostEvent(EventID::None, &s, nullptr); },
         qb::LogLevel::Info, "PostEvent, event = None !!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.log.Clear();
        c.call(bus(), sender());
        // Stops the test here when nothing was logged, since the next lines read the first entry.
        ASSERT_EQ(world.log.Lines().size(), 1u);
        EXPECT_EQ(world.log.Lines()[0].level, c.level);
        EXPECT_EQ(world.log.Lines()[0].text, c.line);
        EXPECT_EQ(bus().ListenerCount(), 0) << "nothing changed";
    }
}

TEST_F(EventDispatcherTest, CallbacksMayChangeTheListDuringAPost) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    Listener& c = Make("c");
    Listener& late = Make("late");
    // a removes itself and b; then registers a newcomer: the post must still reach c, once.
    auto selfRemoving = EventCallback::Lambda(&a, [&](qb::Component*, const EventArgs*) {
        journal.push_back("a");
        // The lambda passed here has another body than the registered one, yet it removes it: a
        // Lambda callback is identified by its key, here &a, not by its code.
        bus().RemoveListener(EventID::CoinChanged, EventCallback::Lambda(&a, [](qb::Component*, const EventArgs*) {}));
        bus().RemoveListener(EventID::CoinChanged, b.Callback());
        // Added while the post is running, so this post does not reach it. The list is then c,
        // late, which is the order the second post follows.
        bus().RegisterListener(EventID::CoinChanged, late.Callback());
    });
    bus().RegisterListener(EventID::CoinChanged, selfRemoving);
    bus().RegisterListener(EventID::CoinChanged, b.Callback());
    bus().RegisterListener(EventID::CoinChanged, c.Callback());
    EventDispatcherExtension::PostEvent(sender(), EventID::CoinChanged);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "c"}));
    journal.clear();
    EventDispatcherExtension::PostEvent(sender(), EventID::CoinChanged);
    EXPECT_EQ(journal, (std::vector<std::string>{"c", "late"}));
}

TEST_F(EventDispatcherTest, ThrowingCallbackThatRemovedItselfRemovesNothingElse) {
    world.ExpectError("Error when PostEvent : CoinChanged, message : after removing itself");
    Listener& b = Make("b");
    // The key is merely an address that identifies the callback. The journal's own address serves,
    // so no component is needed.
    auto key = &journal;
    auto thrower = EventCallback::Lambda(key, [&](qb::Component*, const EventArgs*) {
        bus().RemoveListener(EventID::CoinChanged, EventCallback::Lambda(key, [](qb::Component*, const EventArgs*) {}));
        // At this point b has moved up to the front of the list. If the bus removed the failed
        // callback by its old position, b would be lost and the journal would stay short of its
        // two entries.
        throw std::runtime_error("after removing itself");
    });
    bus().RegisterListener(EventID::CoinChanged, thrower);
    bus().RegisterListener(EventID::CoinChanged, b.Callback());
    EventDispatcherExtension::PostEvent(sender(), EventID::CoinChanged);
    EventDispatcherExtension::PostEvent(sender(), EventID::CoinChanged);
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "b"}));
}

TEST_F(EventDispatcherTest, RemoveRedundanciesDropsCallbacksOfDestroyedObjects) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    bus().RegisterListener(EventID::CoinChanged, a.Callback());
    bus().RegisterListener(EventID::RankChanged, b.Callback());
    qb::Destroy(a.gameObject());
    world.Step();
    // Runs after the sweep, when a's callback points to a destroyed object. Its entry is dropped
    // and b's remains.
    bus().RemoveRedundancies();
    EXPECT_EQ(bus().ListenerCount(), 1);
    bus().ClearAllListener();
    EXPECT_EQ(bus().ListenerCount(), 0);
}

}  // namespace
}  // namespace quorble
