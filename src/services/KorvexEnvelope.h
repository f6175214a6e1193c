// KorvexEnvelope: reading a successful answer's body as the backend's envelope.
//
// A well-formed envelope is a JSON object whose "isSuccess" is true or false and whose "success", when
// present and not null, is an object with "code" and "message" texts (each may be absent or null).
// "statusCode" is never read and "data" is the calling operation's to read. Anything else is an unreadable
// answer, as a body that is not JSON is: the caller treats it as no answer, never as the backend's refusal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/json/Json.h"
#include "services/WebRequest.h"

namespace korvex {

struct KorvexEnvelope {
    // The error text of an operation whose answer was not the envelope.
    static constexpr const char* kInvalidAnswer = "Invalid response";

    // The body as the envelope, or nothing when it is absent, not JSON or not a well-formed envelope: then
    // one error line names `operation` and what was wrong (never the body, which may hold a token).
    static std::optional<qb::Json> Read(const WebRequest& request, std::string_view operation);

    // What makes `value` other than a well-formed envelope ("\"isSuccess\" is a string, expected a boolean"),
    // or nothing when it is one.
    static std::optional<std::string> Fault(const qb::Json& value);
};

}  // namespace korvex
