// KorvexEnvelope: reading a successful answer's body as the backend's envelope (a JSON object).
#pragma once

#include <optional>
#include <string_view>

#include "platform/json/Json.h"
#include "services/WebRequest.h"

namespace korvex {

struct KorvexEnvelope {
    // The error text of an operation whose answer was not the envelope.
    static constexpr const char* kInvalidAnswer = "Invalid response";

    // The body as a JSON object, or nothing (logged with `operation`)
    // when it is absent or not a JSON object.
    static std::optional<qb::Json> Read(const WebRequest& request, std::string_view operation);
};

}  // namespace korvex
