// JwtUtility: reading the bearer token's expiry, and the small JWT helpers around it.
//
// A token is three Base64url parts joined by "."; only the payload's "exp" claim (Unix seconds) is read and the
// signature is never verified on the device. A malformed token (not three parts, payload not a JSON object, no
// integer "exp") counts as expired, so it is dropped rather than sent. Tokens never reach the log.
// Static; main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace korvex {

class JwtUtility {
public:
    // True when "exp" is before the current UTC second ("exp" equal to it is not expired), and for a malformed
    // token (logged "Invalid JWT token").
    static bool IsTokenExpired(std::string_view jwt);
    // The "exp" claim, or nothing for a malformed token; nothing is logged (the token test tells the two
    // apart with it before it tests the expiry).
    static std::optional<std::int64_t> ReadExpiry(std::string_view jwt);
    // The payload's JSON text, or nothing ("Invalid JWT token" logged) when the token is not three parts or its
    // payload is not Base64url JSON.
    static std::optional<std::string> DecodeJwt(std::string_view token);
    // Standard Base64 cut at its first "=", "+" as "-" and "/" as "_".
    static std::string Base64UrlEncode(std::string_view bytes);
    // The reverse, padding restored by the length modulo 4; nothing for text that is not Base64url.
    static std::optional<std::string> Base64UrlDecode(std::string_view base64Url);
    // HMAC-SHA256 of `stringToSign` keyed with `secret`, Base64url-encoded.
    static std::string CreateSignature(std::string_view stringToSign, std::string_view secret);
    // An HS256 token of `payload` signed with `secret`.
    static std::string EncodeJwt(const nlohmann::ordered_json& payload, std::string_view secret);
    // The preference "DeviceId"; when missing, a new random GUID (36 characters) stored there first.
    static std::string GetDeviceId();

    // The current UTC time in whole Unix seconds; tests may pin it (nothing: the system clock again).
    static std::int64_t NowSeconds();
    static void OverrideNow(std::optional<std::int64_t> unixSeconds);
};

}  // namespace korvex
