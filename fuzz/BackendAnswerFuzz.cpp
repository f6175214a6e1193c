// The backend's answers: the input is the body of a successful answer, read as the envelope, its result and
// its user data as the login reads them, and redacted as the debug log would show it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/json/Json.h"
#include "services/KorvexEnvelope.h"
#include "services/KorvexHttpSupport.h"
#include "services/KorvexResultRequest.h"
#include "support/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qb::fuzz::FuzzWorld world;
    korvex::WebRequest answer;
    answer.result = korvex::WebResult::Success;
    answer.status = 200;
    answer.text = std::string(qb::fuzz::Text(data, size));

    (void)korvex::KorvexHttpSupport::Redact(*answer.text);
    auto envelope = korvex::KorvexEnvelope::Read(answer, "Login");
    if (!envelope) return 0;
    korvex::KorvexResultRequest result = korvex::KorvexResultRequest::Parse(*envelope);
    (void)result.ToString();
    if (const qb::Json* user = qb::json::ReadObject(*envelope, "data")) {
        (void)qb::json::ReadString(*user, "accessToken");
        (void)qb::json::ReadInt(*user, "money");
        (void)qb::json::ReadObject(*user, "gameConfig");
    }
    return 0;
}
