// The bearer token: the input is the token text the login answer hands over, tested for expiry (as before
// every request) and decoded.
#include <cstddef>
#include <cstdint>

#include "services/JwtUtility.h"
#include "support/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qb::fuzz::FuzzWorld world;
    const auto token = qb::fuzz::Text(data, size);
    korvex::JwtUtility::OverrideNow(1'700'000'000);
    (void)korvex::JwtUtility::IsTokenExpired(token);
    (void)korvex::JwtUtility::DecodeJwt(token);
    (void)korvex::JwtUtility::Base64UrlDecode(token);
    korvex::JwtUtility::OverrideNow(std::nullopt);
    return 0;
}
