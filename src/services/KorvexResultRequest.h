// KorvexResultRequest: the result every backend operation of the SDK yields, read from the response envelope.
//
// The envelope (from the backend and the offline backend alike) is a JSON object:
//   "isSuccess" bool, "statusCode" int (never read), "success" {"code", "message"}, "data" (read by the caller).
// An empty `code` or `message` stands for an absent one.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace korvex {

struct KorvexResultRequest {
    bool isSuccess = false;
    std::string code;
    std::string message;
    std::int32_t coin = -1;  // only the reward receipt fills coin and exp
    std::int32_t exp = -1;

    // `isSuccess` from "isSuccess" (false when missing or not a bool); code and message from "success" when
    // present. A member of the wrong kind is skipped.
    static KorvexResultRequest Parse(const nlohmann::ordered_json& data);
    // isSuccess false, code and message both `error`.
    static KorvexResultRequest CreateResultFail(const std::string& error);
    // isSuccess true, no code or message.
    static KorvexResultRequest CreateResultSuccess();

    // "ResultRequest { isSuccess = True, code = ..., message = ..., coin = -1, exp = -1 }"
    std::string ToString() const;
};

}  // namespace korvex
