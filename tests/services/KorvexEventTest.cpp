// The change-event lists: order, removal during an invoke, and a throwing listener.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/log/Log.h"
#include "services/KorvexEvent.h"

namespace korvex {
namespace {

TEST(KorvexEventTest, ListenersRunInOrderAndMayRemoveThemselves) {
    qb::CaptureLogSink log;
    qb::Log::AddSink(&log);
    KorvexEvent<int> event;
    std::vector<std::string> calls;
    // Declared before the listener because the lambda captures it by reference: Add assigns the id
    // first, and the listener reads it later, during Invoke.
    int second = 0;
    event.Add([&](int v) { calls.push_back("first " + std::to_string(v)); });
    second = event.Add([&](int v) {
        calls.push_back("second " + std::to_string(v));
        event.Remove(second);
    });
    // The exception must not stop the listeners after it. It is logged at both invokes, hence the
    // count of 2.
    event.Add([&](int) { throw std::runtime_error("boom"); });
    event.Add([&](int v) { calls.push_back("fourth " + std::to_string(v)); });
    EXPECT_EQ(event.Add(nullptr), 0);

    event.Invoke(1);
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "fourth 1", "first 2", "fourth 2"}));
    EXPECT_EQ(log.Count(qb::LogLevel::Error, "boom"), 2);
    // Four listeners were added and one removed itself; the null one was never counted.
    EXPECT_EQ(event.Count(), 3);
    // The sink is a local object, so it must be unregistered before it goes out of scope, or the
    // log would keep a dangling pointer.
    qb::Log::RemoveSink(&log);
}

}  // namespace
}  // namespace korvex
