// Reading and checking the envelope of a successful answer.
#include "services/KorvexEnvelope.h"

#include "platform/base/Format.h"
#include "platform/log/Log.h"

namespace korvex {

namespace {

std::string WrongKind(std::string_view name, const qb::Json& member, const char* expected) {
    return qb::Format("\"{0}\" is {1}, expected {2}", name, qb::json::KindName(member), expected);
}

// A text member that may be absent or null.
std::optional<std::string> TextFault(const qb::Json& object, std::string_view name, std::string_view path) {
    auto member = object.find(name);
    if (member == object.end() || member->is_null() || member->is_string()) return std::nullopt;
    return WrongKind(path, *member, "a string");
}

}  // namespace

std::optional<std::string> KorvexEnvelope::Fault(const qb::Json& value) {
    if (!value.is_object()) {
        return qb::Format("the answer is {0}, expected an object", qb::json::KindName(value));
    }
    auto isSuccess = value.find("isSuccess");
    if (isSuccess == value.end()) return std::string("\"isSuccess\" is missing");
    if (!isSuccess->is_boolean()) return WrongKind("isSuccess", *isSuccess, "a boolean");
    auto success = value.find("success");
    if (success == value.end() || success->is_null()) return std::nullopt;
    if (!success->is_object()) return WrongKind("success", *success, "an object");
    if (auto fault = TextFault(*success, "code", "success.code")) return fault;
    return TextFault(*success, "message", "success.message");
}

std::optional<qb::Json> KorvexEnvelope::Read(const WebRequest& request, std::string_view operation) {
    if (!request.text) {
        qb::Log::Error("{0}: the answer has no body", operation);
        return std::nullopt;
    }
    auto parsed = qb::json::ParseObject(*request.text);
    if (!parsed) {
        // Neither the body nor the parser's excerpt of it is logged: it may hold a token.
        qb::Log::Error("{0}: the answer is not the backend's envelope ({1} bytes)", operation, request.text->size());
        return std::nullopt;
    }
    if (auto fault = Fault(parsed.Value())) {
        qb::Log::Error("{0}: the answer is not the backend's envelope: {1}", operation, *fault);
        return std::nullopt;
    }
    return std::move(parsed).Value();
}

}  // namespace korvex
