// InAppReview: the desktop stand-in of the store review.
#include "platform/review/InAppReview.h"

#include "platform/log/Log.h"
#include "platform/tasks/Tasks.h"

namespace qb {
namespace {

// Answers review requests and launches from a script, with one static state behind all calls. Each
// flow counts the call and picks its error before waiting, then replies after the co_await. The
// request number is the link between the two: it leaves in ReviewInfo and comes back to
// LaunchReviewFlow for checking.
struct ReviewState {
    InAppReview::ScriptDef script;
    int requests = 0;
    int launches = 0;
    std::uint64_t lastRequestNumber = 0;
};

ReviewState& State() {
    static ReviewState state;
    return state;
}

}  // namespace

const char* ToString(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError: return "NoError";
        case ReviewErrorCode::StoreUnavailable: return "StoreUnavailable";
        case ReviewErrorCode::NetworkError: return "NetworkError";
        case ReviewErrorCode::InvalidRequest: return "InvalidRequest";
        case ReviewErrorCode::InternalError: return "InternalError";
    }
    return "Unknown";
}

Task<ReviewRequestResult> InAppReview::RequestReviewFlow() {
    ReviewState& s = State();
    ++s.requests;
    std::uint64_t number = ++s.lastRequestNumber;
    // Copied before the wait, so a Script() or Reset() during it does not change this answer.
    ReviewErrorCode error = s.script.requestError;
    Log::Info("In-app review: flow requested (desktop stand-in, no store here)");
    co_await Tasks::NextFrame();
    if (error != ReviewErrorCode::NoError) co_return ReviewRequestResult{false, {}, error};
    co_return ReviewRequestResult{true, ReviewInfo{number}, ReviewErrorCode::NoError};
}

Task<ReviewLaunchResult> InAppReview::LaunchReviewFlow(ReviewInfo info) {
    ReviewState& s = State();
    ++s.launches;
    ReviewErrorCode error = s.script.launchError;
    // Overrides the scripted error. After two requests, numbers 1 and 2 pass, while 0 (a default
    // ReviewInfo) and 3 give InvalidRequest.
    if (info.requestNumber == 0 || info.requestNumber > s.lastRequestNumber) error = ReviewErrorCode::InvalidRequest;
    Log::Info("In-app review: flow launched (desktop stand-in, no store here)");
    co_await Tasks::NextFrame();
    if (error != ReviewErrorCode::NoError) co_return ReviewLaunchResult{false, error};
    co_return ReviewLaunchResult{true, ReviewErrorCode::NoError};
}

void InAppReview::Script(const ScriptDef& script) { State().script = script; }
int InAppReview::Requests() { return State().requests; }
int InAppReview::Launches() { return State().launches; }
// Numbering restarts too, so right after this each launch is refused until a new request is made.
void InAppReview::Reset() { State() = ReviewState{}; }

}  // namespace qb
