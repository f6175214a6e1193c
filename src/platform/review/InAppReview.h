// InAppReview: the store's in-app review flow, as a desktop stand-in that records each request.
//
//   auto info = co_await InAppReview::RequestReviewFlow();      review information, or an error code
//   if (info.ok) auto launched = co_await InAppReview::LaunchReviewFlow(info.info);
//
// There is no store on this machine: a request is recorded, logged as "In-app review: flow requested
// (desktop stand-in, no store here)", and answered from the script; a launch likewise. Answers arrive from the
// frame loop (the next frame at the earliest), never inside the call. Tests script failures with Script()
// and read what was asked with Requests() / Launches(). Needs a current engine. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tasks/Task.h"

namespace qb {

enum class ReviewErrorCode {
    NoError = 0,
    StoreUnavailable = 1,
    NetworkError = 2,
    InvalidRequest = 3,
    InternalError = 4
};

// The code's name, as error lines print it ("NetworkError").
const char* ToString(ReviewErrorCode code);

// What the store hands back for a launch; opaque to the game.
struct ReviewInfo {
    std::uint64_t requestNumber = 0;
};

struct ReviewRequestResult {
    bool ok = false;
    ReviewInfo info;
    ReviewErrorCode error = ReviewErrorCode::NoError;
};

struct ReviewLaunchResult {
    bool ok = false;
    ReviewErrorCode error = ReviewErrorCode::NoError;
};

class InAppReview {
public:
    // How the stand-in answers; NoError means success.
    struct ScriptDef {
        ReviewErrorCode requestError = ReviewErrorCode::NoError;
        ReviewErrorCode launchError = ReviewErrorCode::NoError;
    };

    static Task<ReviewRequestResult> RequestReviewFlow();
    // Info from a request that did not come from this run is refused with InvalidRequest.
    static Task<ReviewLaunchResult> LaunchReviewFlow(ReviewInfo info);

    static void Script(const ScriptDef& script);
    // Requests and launches made so far (since the last Reset).
    static int Requests();
    static int Launches();
    // Forgets the counts and the script.
    static void Reset();
};

}  // namespace qb
