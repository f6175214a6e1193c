// The result record read from the envelope, and the log texts of the result records.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "services/KorvexResultRequest.h"
#include "services/KorvexResutlAds.h"

namespace korvex {
namespace {

// Feeds parsed JSON envelopes to the parser and compares flag, code and message with a table, then
// checks the factories through their fields and printed text. A member that is absent or of the
// wrong kind keeps its default, false or an empty text, while its neighbours are still read: the
// numeric code 5 gives an empty code, yet the message "m" beside it survives.
TEST(KorvexResultRequestTest, ParseReadsTheEnvelopeTolerantly) {
    struct Case {
        const char* envelope;
        bool isSuccess;
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {R"({"isSuccess":true,"statusCode":200,"success":{"code":"LOGIN_SUCCESS","message":"Login success "}})", true,
         "LOGIN_SUCCESS", "Login success "},
        {R"({"isSuccess":false,"success":{"code":"NOT_ENOUGH_MONEY","message":"No"}})", false, "NOT_ENOUGH_MONEY",
         "No"},
        {R"({"statusCode":200})", false, "", ""},
        {R"({"isSuccess":"true","success":{"code":5,"message":"m"}})", false, "", "m"},
        {R"({"isSuccess":true,"success":"UPDATE_SUCCESS"})", true, "", ""},
        {R"([true])", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.envelope);
        KorvexResultRequest r = KorvexResultRequest::Parse(nlohmann::ordered_json::parse(c.envelope));
        EXPECT_EQ(r.isSuccess, c.isSuccess);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.message, c.message);
        // No envelope in the table carries a coin or an exp, so -1 means "not given" and stays
        // distinct from an amount of 0.
        EXPECT_EQ(r.coin, -1);
        EXPECT_EQ(r.exp, -1);
    }
}

TEST(KorvexResultRequestTest, FactoriesAndLogText) {
    KorvexResultRequest fail = KorvexResultRequest::CreateResultFail("Request timeout");
    EXPECT_FALSE(fail.isSuccess);
    // The single argument becomes both the code and the message.
    EXPECT_EQ(fail.code, "Request timeout");
    EXPECT_EQ(fail.message, "Request timeout");
    EXPECT_EQ(
        fail.ToString(),
        "ResultRequest { isSuccess = False, code = Request timeout, message = Request timeout, coin = -1, exp = -1 }");
    KorvexResultRequest ok = KorvexResultRequest::CreateResultSuccess();
    EXPECT_TRUE(ok.isSuccess);
    // An empty text prints as nothing between its label and the comma, and booleans print
    // capitalised.
    EXPECT_EQ(ok.ToString(), "ResultRequest { isSuccess = True, code = , message = , coin = -1, exp = -1 }");
    EXPECT_EQ(KorvexResutlAds::CreateResultSuccess().ToString(), "AdResult { isSuccess = True, rewards = [null] }");
    EXPECT_FALSE(KorvexResutlAds::CreateResultFail().isSuccess);
}

}  // namespace
}  // namespace korvex
