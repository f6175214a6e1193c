// The event type: order and tokens, keyed listeners, changes made during a call, the rules for a throwing
// listener and for one removed during a call, copies.
#include "platform/base/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace qb {
namespace {

using Calls = std::vector<std::string>;

// Drives Event with small lambdas that append to a local Calls list, then compares that list with
// the expected order. Listeners that change the event capture it by reference, so they act on it
// while Invoke is still running. EventRules, passed at construction, choose whether a listener
// removed during a call still gets that call, and where exceptions go. The failure sink is a plain
// function, so it writes to a vector at namespace scope that has to be cleared before use.
TEST(EventTest, ListenersRunInTheOrderAddedAndTokensRemoveThem) {
    Event<int> event;
    Calls calls;
    const ListenerId a = event.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
    const ListenerId b = event.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
    event.AddListener([&](int v) { calls.push_back("c" + std::to_string(v)); });
    // Zero is what a refused add returns, so a real token has to differ from it.
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(event.AddListener(nullptr), 0u) << "an empty function is refused";
    EXPECT_EQ(event.AddListener("key", nullptr), 0u);
    EXPECT_EQ(event.ListenerCount(), 3u);

    event.Invoke(1);
    EXPECT_TRUE(event.RemoveListener(b));
    EXPECT_FALSE(event.RemoveListener(b)) << "already gone";
    EXPECT_FALSE(event.RemoveListener(ListenerId{999}));
    event.Invoke(2);
    // Removing b closes the gap without moving the others: the first call gives three entries, the
    // second only a2 and c2.
    EXPECT_EQ(calls, (Calls{"a1", "b1", "c1", "a2", "c2"}));

    event.RemoveAllListeners();
    EXPECT_TRUE(event.Empty());
    event.Invoke(3);
    EXPECT_EQ(calls.size(), 5u);
}

TEST(EventTest, AKeyAddedAgainReplacesItsListenerInPlaceSoRemoveThenAddLeavesOne) {
    Event<int> event;
    Calls calls;
    for (int i = 0; i < 3; ++i) {
        // The first pass removes a key that is not there yet, which must do no harm. Three rounds
        // of remove then add must leave one "a", or a1 would appear more than once below.
        event.RemoveListener("a");
        event.AddListener("a", [&](int v) { calls.push_back("a" + std::to_string(v)); });
    }
    const ListenerId b = event.AddListener("b", [&](int v) { calls.push_back("b" + std::to_string(v)); });
    event.AddListener([&](int v) { calls.push_back("plain" + std::to_string(v)); });
    // The new function takes over the old one's slot, so B1 still comes before plain1, although
    // the plain listener was added earlier than this replacement.
    EXPECT_EQ(event.AddListener("b", [&](int v) { calls.push_back("B" + std::to_string(v)); }), b)
        << "replaced in place: same token";
    event.Invoke(1);
    EXPECT_EQ(calls, (Calls{"a1", "B1", "plain1"}));
    EXPECT_EQ(event.ListenerCount(), 3u);
    EXPECT_TRUE(event.Contains("a"));
    EXPECT_FALSE(event.Contains("missing"));
    EXPECT_FALSE(event.RemoveListener("missing"));
    EXPECT_FALSE(event.Contains("")) << "a plain listener has no key";
    EXPECT_TRUE(event.RemoveListener(b)) << "a keyed listener's token removes it too";
    EXPECT_FALSE(event.Contains("b"));
}

TEST(EventTest, SetListenerReplacesEveryListener) {
    Event<> event;
    Calls calls;
    event.AddListener([&] { calls.push_back("first"); });
    event.AddListener("k", [&] { calls.push_back("keyed"); });
    event.SetListener([&] { calls.push_back("only"); });
    event.Invoke();
    EXPECT_EQ(calls, Calls{"only"});
    // This returns 0 like a refused add, yet it still clears the listeners that were there.
    EXPECT_EQ(event.SetListener(nullptr), 0u);
    EXPECT_TRUE(event.Empty()) << "an empty one leaves none";
}

// What changes made by a listener do to the call under way, under both rules for removed listeners.
TEST(EventTest, ChangesDuringACall) {
    struct Case {
        const char* name;
        // True lets a listener removed during a call still receive that call. Under both rules it
        // is gone from the next one.
        bool removedStillCalled;
        Calls first;   // the call in which the first listener makes its changes
        Calls second;  // the next call
    } cases[] = {
        {"removed ones skipped", false, {"changer", "replaced", "kept"}, {"kept", "added", "readded"}},
        {"removed ones still called",
         true,
         {"changer", "later", "replaced", "kept", "removed"},
         {"kept", "added", "readded"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Event<> event{EventRules{.removedStillCalled = c.removedStillCalled}};
        Calls calls;
        // Captured by reference, because the token is known only once the last listener is added,
        // after the changer itself.
        ListenerId removedLater = 0;
        event.AddListener("changer", [&] {
            calls.push_back("changer");
            event.RemoveListener("changer");                                     // itself
            event.AddListener([&] { calls.push_back("added"); });                // waits
            // The key still exists, so this swaps the function in place: "replaced" shows up in
            // the call under way, and "original" in neither row.
            event.AddListener("replace", [&] { calls.push_back("replaced"); });  // not reached yet: new form
            event.RemoveListener("later");                                       // removed,
            // The removal came first, so this is a new entry at the end and not a replacement.
            // With removedStillCalled the old function still logs "later" in this call; "readded"
            // follows "added" in the next.
            event.AddListener("later", [&] { calls.push_back("readded"); });     // then added again: waits
            event.RemoveListener(removedLater);
        });
        event.AddListener("later", [&] { calls.push_back("later"); });
        event.AddListener("replace", [&] { calls.push_back("original"); });
        event.AddListener([&] { calls.push_back("kept"); });
        removedLater = event.AddListener([&] { calls.push_back("removed"); });

        event.Invoke();
        EXPECT_EQ(calls, c.first);
        calls.clear();
        // Without this the second call would also log "replaced", ahead of "kept".
        event.RemoveListener("replace");
        event.Invoke();
        EXPECT_EQ(calls, c.second);
    }
}

TEST(EventTest, RemovingEveryListenerDuringACall) {
    for (bool stillCalled : {false, true}) {
        SCOPED_TRACE(stillCalled);
        Event<> event{EventRules{.removedStillCalled = stillCalled}};
        int later = 0;
        event.AddListener([&] { event.RemoveAllListeners(); });
        event.AddListener([&] { ++later; });
        event.Invoke();
        // The first listener clears the event before the second is reached, so the rule alone
        // decides whether the second runs once or not at all.
        EXPECT_EQ(later, stillCalled ? 1 : 0);
        EXPECT_TRUE(event.Empty());
    }
}

// Under the sanitizers: a listener's function stays alive while it runs, whatever it does to the event.
TEST(EventTest, AListenerMayRemoveOrReplaceItselfOrDestroyTheEventWhileItRuns) {
    Calls calls;
    Event<> event;
    const std::string big(100, 'x');  // beyond any small-function buffer
    // The string is captured by value and read after the removal. If the removal destroyed the
    // running function, big.size() would read freed memory.
    event.AddListener("self", [&event, &calls, big] {
        event.RemoveListener("self");
        calls.push_back("removed itself " + std::to_string(big.size()));
    });
    event.Invoke();
    event.AddListener("self", [&event, &calls, big] {
        // The replacement does not run in the call that installs it: the next Invoke logs
        // "replaced itself 100" and the one after it "replacement".
        event.AddListener("self", [&calls] { calls.push_back("replacement"); });
        calls.push_back("replaced itself " + std::to_string(big.size()));
    });
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(calls, (Calls{"removed itself 100", "replaced itself 100", "replacement"}));

    auto owned = std::make_unique<Event<>>();
    owned->AddListener([&owned, &calls, big] {
        // Destroys the event inside its own Invoke. The lambda still reads its captures
        // afterwards, and Invoke has to return without using the event's members.
        owned.reset();
        calls.push_back("destroyed it " + std::to_string(big.size()));
    });
    owned->Invoke();
    EXPECT_EQ(calls.back(), "destroyed it 100");
    EXPECT_EQ(owned, nullptr);
}

TEST(EventTest, AListenerMayInvokeTheEventAgain) {
    Event<int> event;
    Calls calls;
    event.AddListener([&](int depth) {
        calls.push_back("a" + std::to_string(depth));
        // The nested call runs to its end before the outer one goes on: a0, then a1 and b1, then
        // b0. The depth check stops further nesting.
        if (depth == 0) event.Invoke(1);
    });
    event.AddListener([&](int depth) { calls.push_back("b" + std::to_string(depth)); });
    event.Invoke(0);
    EXPECT_EQ(calls, (Calls{"a0", "a1", "b1", "b0"}));
}

std::vector<std::string> failures;
// The sink gets a null pointer when the thrown value is not a std::exception, as with the int 42
// below, and records "unknown".
void RecordFailure(const std::exception* error) { failures.push_back(error ? error->what() : "unknown"); }

TEST(EventTest, AThrowingListenerStopsTheCallByDefaultOrIsHandedToTheRules) {
    // Default: the error leaves Invoke; the listeners after it wait for a call that does not throw.
    Event<> plain;
    Calls calls;
    bool broken = true;
    plain.AddListener([&] { calls.push_back("before"); });
    plain.AddListener([&] {
        if (broken) throw std::runtime_error("boom");
    });
    plain.AddListener([&] { calls.push_back("after"); });
    EXPECT_THROW(plain.Invoke(), std::runtime_error);
    EXPECT_EQ(calls, Calls{"before"});
    // The listener reads this flag by reference, so the same listener throws in the first call and
    // passes in the second.
    broken = false;
    plain.Invoke();
    EXPECT_EQ(calls, (Calls{"before", "before", "after"}));

    // With a failure sink: every error is handed to it and the others still run.
    failures.clear();
    Event<int> caught{EventRules{.listenerFailed = &RecordFailure}};
    int ran = 0;
    caught.AddListener([](int) { throw std::runtime_error("first broke"); });
    caught.AddListener([&](int) { ++ran; });
    caught.AddListener([](int) { throw 42; });
    caught.AddListener([&](int) { ++ran; });
    EXPECT_NO_THROW(caught.Invoke(7));
    // Throwing and counting listeners alternate, so a count of 2 shows that the call went on after
    // each error.
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(failures, (std::vector<std::string>{"first broke", "unknown"}));
}

TEST(EventTest, CopiesStartWithNoListenersAndKeepTheRules) {
    Event<> original{EventRules{.listenerFailed = &RecordFailure}};
    int calls = 0;
    original.AddListener([&] { ++calls; });
    Event<> copy = original;
    EXPECT_TRUE(copy.Empty());
    EXPECT_TRUE(copy.Rules().listenerFailed == &RecordFailure);
    copy.Invoke();
    EXPECT_EQ(calls, 0);

    Event<> target;
    target.AddListener([&] { calls += 10; });
    target = original;
    target.Invoke();
    // Only the target's own listener ran. Had the original's been copied in as well, the sum would
    // be 11; had it replaced the target's, 1.
    EXPECT_EQ(calls, 10) << "assigning leaves the target's own listeners";
}

}  // namespace
}  // namespace qb
