// The HTTP client test fixture.
#include "support/net/NetTest.h"

namespace qb::test {

// Starts the request, then steps the world until its task completes; a result is read only from a
// completed task.
std::optional<HttpResponse> NetTest::SendAndWait(HttpRequest request, float dt, double wallSeconds) {
    Task<HttpResponse> task = Http::Send(std::move(request));
    if (!qb::test::StepUntil(
            world, [&task] { return task.IsCompleted(); }, dt, wallSeconds))
        return std::nullopt;
    return task.Result();
}

}  // namespace qb::test
