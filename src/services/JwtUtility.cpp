// Token expiry and the JWT helpers.
#include "services/JwtUtility.h"

#include <chrono>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Crypto.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/storage/Preferences.h"

namespace korvex {

namespace {

// Empty means the system clock is used; a value replaces it for every expiry check until cleared.
std::optional<std::int64_t>& PinnedNow() {
    static std::optional<std::int64_t> pinned;
    return pinned;
}

// Empty parts are kept, so the count is one more than the number of separators: "a..c" gives "a",
// "" and "c". The parts are views into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace

bool JwtUtility::IsTokenExpired(std::string_view jwt) {
    auto payload = DecodeJwt(jwt);
    if (!payload) return true;
    auto parsed = qb::json::ParseObject(*payload);
    const qb::Json claims = parsed ? std::move(parsed).Value() : qb::Json();
    auto exp = claims.is_object() ? claims.find("exp") : claims.end();
    if (!claims.is_object() || exp == claims.end() || !exp->is_number_integer()) {
        qb::Log::Error("Invalid JWT token");
        return true;
    }
    return exp->get<std::int64_t>() < NowSeconds();
}

std::optional<std::string> JwtUtility::DecodeJwt(std::string_view token) {
    auto parts = Split(token, '.');
    if (parts.size() != 3) {
        qb::Log::Error("Invalid JWT token");
        return std::nullopt;
    }
    auto payload = Base64UrlDecode(parts[1]);
    if (!payload || !qb::json::Parse(*payload)) {
        qb::Log::Error("Invalid JWT token");
        return std::nullopt;
    }
    return payload;
}

std::string JwtUtility::Base64UrlEncode(std::string_view bytes) { return qb::Base64::EncodeUrl(bytes); }

std::optional<std::string> JwtUtility::Base64UrlDecode(std::string_view base64Url) {
    auto decoded = qb::Base64::DecodeUrl(base64Url);
    if (!decoded) return std::nullopt;
    return std::move(decoded).Value();
}

// HmacSha256 takes the key first, the reverse of this method's own order.
std::string JwtUtility::CreateSignature(std::string_view stringToSign, std::string_view secret) {
    return Base64UrlEncode(qb::Crypto::HmacSha256(secret, stringToSign));
}

// The signature covers both encoded parts and the dot between them, so they are joined before
// signing. The ordered JSON type keeps members as inserted, so equal input gives an equal token.
std::string JwtUtility::EncodeJwt(const nlohmann::ordered_json& payload, std::string_view secret) {
    nlohmann::ordered_json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    std::string signedPart = Base64UrlEncode(header.dump()) + "." + Base64UrlEncode(payload.dump());
    return signedPart + "." + CreateSignature(signedPart, secret);
}

// Made once and then reused. It sits in its own preference outside DataSave, so
// DataSave::DeleteAll leaves it in place.
std::string JwtUtility::GetDeviceId() {
    if (qb::Preferences::HasKey("DeviceId")) return qb::Preferences::GetString("DeviceId", "");
    std::string id = qb::Crypto::NewGuid();
    qb::Preferences::SetString("DeviceId", id);
    qb::Preferences::Save();
    return id;
}

std::optional<std::int64_t> JwtUtility::ReadExpiry(std::string_view jwt) {
    auto parts = Split(jwt, '.');
    if (parts.size() != 3) return std::nullopt;
    auto payload = Base64UrlDecode(parts[1]);
    if (!payload) return std::nullopt;
    auto claims = qb::json::ParseObject(*payload);
    if (!claims) return std::nullopt;
    auto exp = claims.Value().find("exp");
    if (exp == claims.Value().end() || !exp->is_number_integer()) return std::nullopt;
    return exp->get<std::int64_t>();
}

std::int64_t JwtUtility::NowSeconds() {
    if (PinnedNow()) return *PinnedNow();
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void JwtUtility::OverrideNow(std::optional<std::int64_t> unixSeconds) { PinnedNow() = unixSeconds; }

}  // namespace korvex
