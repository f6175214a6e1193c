// Fixture for HTTP client tests: a test world with a loopback backend, and a helper that sends one request
// and runs frames until it has ended.
#pragma once

#include <optional>
#include <string>

#include "platform/net/Http.h"
#include "support/TestWorld.h"
#include "support/backend/TestBackend.h"

namespace qb::test {

class NetTest : public EngineTest {
protected:
    // Sends `request` and steps frames (of `dt` seconds on the manual clock) until its response arrives;
    // nothing when it has not arrived within the wall-time limit.
    std::optional<HttpResponse> SendAndWait(HttpRequest request, float dt = 0.0f, double wallSeconds = 10.0);
    // The backend's address followed by `path`.
    std::string Url(const std::string& path) const { return backend.BaseUrl() + path; }

    TestBackend backend;
};

}  // namespace qb::test
