// The services tests' fixture: a test world, a loopback backend, the SDK's run-wide state reset, the SDK's
// start-up objects made, and helpers to await a task on the frame loop.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/device/Device.h"
#include "platform/tasks/Task.h"
#include "services/KorvexConfig.h"
#include "support/TestWorld.h"
#include "support/backend/TestBackend.h"

namespace korvex::test {

// The store key the tests' settings carry (16 ASCII characters).
inline constexpr const char* kTestStoreKey = "Qb7kVx2LmP9rT4wZ";

// "Bearer " without a token: the server side trims the header value's trailing space.
inline bool IsBareBearer(const std::string& header) { return header == "Bearer " || header == "Bearer"; }

// An advertising-id provider the tests script.
class ScriptedAdvertisingId final : public qb::AdvertisingIdProvider {
public:
    std::string id = "ads-test-id";
    bool fail = false;
    std::string GetAdvertisingId() override {
        if (fail) throw std::runtime_error("advertising id service missing");
        return id;
    }
};

class ServicesTest : public qb::test::EngineTest {
protected:
    ServicesTest();
    ~ServicesTest() override;

    // Settings: the real backend at the loopback server unless `fakeServer`.
    void Configure(bool fakeServer, bool debugMode = false);
    // The SDK's start-up objects (the "KorvexPlugin" template: core, HTTP client, advertising-id reader).
    void StartSdk();

    // Steps frames (of `dt` seconds on the manual clock) until the task has finished, then yields its value.
    template <typename T>
    T Await(qb::Task<T>& task, float dt = 0.0f) {
        bool done = qb::test::StepUntil(
            world, [&] { return task.IsCompleted(); }, dt);
        if (!done) throw std::runtime_error("the task did not finish in time");
        return task.Result();
    }
    template <typename T>
    T Await(qb::Task<T>&& task, float dt = 0.0f) {
        qb::Task<T> owned = std::move(task);
        return Await(owned, dt);
    }
    // Logs in through the facade, checks that it succeeded online, and waits for the record's first push.
    void LoginOnline();
    // Runs frames until the backend has received `count` requests for `path`.
    bool WaitForRequests(const std::string& path, int count, float dt = 0.0f);

    KorvexConfig config;
    ScriptedAdvertisingId advertisingId;
    qb::test::TestBackend backend;
};

}  // namespace korvex::test
