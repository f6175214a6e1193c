// Reading the response envelope into a KorvexResultRequest, and its log text.
#include "services/KorvexResultRequest.h"

#include <nlohmann/json.hpp>

#include "platform/base/Format.h"

namespace korvex {

// Builds results and prints them. Parse starts from a default result, which is a failure, and
// copies only members of the right kind, so a malformed envelope reads as a failure. For example,
// isSuccess true with code 7 and message "ok" gives a success with an empty code and the message
// "ok".
KorvexResultRequest KorvexResultRequest::Parse(const nlohmann::ordered_json& data) {
    KorvexResultRequest result;
    if (!data.is_object()) return result;
    auto ok = data.find("isSuccess");
    if (ok != data.end() && ok->is_boolean()) result.isSuccess = ok->get<bool>();
    auto success = data.find("success");
    if (success != data.end() && success->is_object()) {
        auto code = success->find("code");
        if (code != success->end() && code->is_string()) result.code = code->get<std::string>();
        auto message = success->find("message");
        if (message != success->end() && message->is_string()) result.message = message->get<std::string>();
    }
    return result;
}

KorvexResultRequest KorvexResultRequest::CreateResultFail(const std::string& error) {
    KorvexResultRequest result;
    result.isSuccess = false;
    // Both fields carry the reason, so a caller may read either one.
    result.code = error;
    result.message = error;
    return result;
}

KorvexResultRequest KorvexResultRequest::CreateResultSuccess() {
    KorvexResultRequest result;
    result.isSuccess = true;
    return result;
}

std::string KorvexResultRequest::ToString() const {
    std::string text = "ResultRequest { ";
    text += qb::Format("isSuccess = {0}, ", isSuccess);
    text += "code = " + code + ", message = " + message + ", ";
    // Nothing in this file sets coin or exp, so a result straight from Parse prints -1 for both.
    text += qb::Format("coin = {0}, ", coin);
    text += qb::Format("exp = {0} ", exp);
    text += "}";
    return text;
}

}  // namespace korvex
