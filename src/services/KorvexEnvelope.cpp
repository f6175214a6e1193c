// Reading the envelope of a successful answer.
#include "services/KorvexEnvelope.h"

#include "platform/log/Log.h"

namespace korvex {

std::optional<qb::Json> KorvexEnvelope::Read(const WebRequest& request, std::string_view operation) {
    if (!request.text) {
        qb::Log::Error("{0}: the answer has no body", operation);
        return std::nullopt;
    }
    auto parsed = qb::json::ParseObject(*request.text);
    if (!parsed) {
        // Neither the body nor the parser's excerpt of it is logged: it may hold a token.
        qb::Log::Error("{0}: the answer is not the backend's envelope ({1} bytes)", operation,
                       request.text->size());
        return std::nullopt;
    }
    return std::move(parsed).Value();
}

}  // namespace korvex
