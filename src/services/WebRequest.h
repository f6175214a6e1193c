// WebRequest: the outcome of one HTTP exchange with the backend, as the SDK's operations read it.
#pragma once

#include <optional>
#include <string>

namespace korvex {

// The transport's result code; InProgress never reaches a caller.
enum class WebResult {
    InProgress = 0,
    Success = 1,              // an answer with an HTTP status below 400
    ConnectionError = 2,      // no answer, the time-out included
    ProtocolError = 3,        // an answer with an HTTP status of 400 or more (its body is not read)
    DataProcessingError = 4,  // the send itself failed on our side (an exception): a failure
};

const char* ToString(WebResult result);

struct WebRequest {
    WebResult result = WebResult::InProgress;
    long status = 0;                  // the HTTP status; 0 without an answer (and from the offline backend)
    std::optional<std::string> text;  // the answer's body, success only; absent for an unanswered offline path
    std::string error;                // failures only: the transport's error text

    bool IsSuccess() const { return result == WebResult::Success; }
};

}  // namespace korvex
