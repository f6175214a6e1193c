// The change events' rules: order, removal during an invoke, and a throwing listener logged.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/log/Log.h"
#include "services/KorvexEvent.h"

namespace korvex {
namespace {

TEST(KorvexEventTest, ListenersRunInOrderAndMayRemoveThemselves) {
    qb::CaptureLogSink log;
    // The sink is a local registered by address, so it must be removed before the test returns.
    // The checks in between are EXPECT and not ASSERT, which would return early and skip the
    // removal.
    qb::Log::AddSink(&log);
    qb::Event<int> event{kKorvexEventRules};
    std::vector<std::string> calls;
    // Declared ahead of its listener because the lambda reads the id by reference when invoked,
    // after AddListener has returned it.
    qb::ListenerId second = 0;
    event.AddListener([&](int v) { calls.push_back("first " + std::to_string(v)); });
    second = event.AddListener([&](int v) {
        calls.push_back("second " + std::to_string(v));
        event.RemoveListener(second);
    });
    event.AddListener([&](int) { throw std::runtime_error("boom"); });
    event.AddListener([&](int v) { calls.push_back("fourth " + std::to_string(v)); });
    EXPECT_EQ(event.AddListener(nullptr), 0u);

    event.Invoke(1);
    event.Invoke(2);
    // The second listener runs once and is gone for Invoke(2). The throwing one stops neither the
    // fourth nor its own next call, hence two errors and 4 - 1 = 3 listeners left.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "fourth 1", "first 2", "fourth 2"}));
    EXPECT_EQ(log.Count(qb::LogLevel::Error, "KorvexEvent listener failed: boom"), 2);
    EXPECT_EQ(event.ListenerCount(), 3u);
    qb::Log::RemoveSink(&log);
}

}  // namespace
}  // namespace korvex
