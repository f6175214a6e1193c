// The backend's reward record and a rewarded advert's result: reading the record, its receipt call against the
// loopback backend, and both log texts.
#include <gtest/gtest.h>

#include "ServicesTest.h"
#include "platform/json/Json.h"
#include "services/KorvexConstants.h"
#include "services/KorvexResutlAds.h"
#include "services/KorvexReward.h"
#include "services/KorvexSupport.h"

namespace korvex::test {
namespace {

using qb::Json;
using qb::LogLevel;

// Follows a reward from its JSON form to the receipt call that marks it received. The fixture
// starts the SDK for each test; the receipt test also logs in, scripts the answer of this one
// backend path, sends the call, and compares the returned result as well as the reward's own flag.
// Error lines a test provokes on purpose are announced to the world before the code that logs them
// runs.
constexpr const char* kReceived = KorvexConstants::Http::Received;

class KorvexRewardTest : public ServicesTest {
protected:
    KorvexRewardTest() { StartSdk(); }
};

TEST_F(KorvexRewardTest, TextForms) {
    EXPECT_EQ(KorvexResutlAds::CreateResultSuccess().ToString(), "AdResult { isSuccess = True, rewards = [null] }");
    EXPECT_EQ(KorvexResutlAds::CreateResultFail().ToString(), "AdResult { isSuccess = False, rewards = [null] }");

    // The fifth value, true, has no place in the expected text: the log form leaves the reward's
    // success flag out.
    KorvexReward reward{"54bf8d8c6f274b95c746ec38", 3, true, "54f0ededc017ac589b1d203d", true};
    EXPECT_EQ(reward.ToString(),
              "AdReward { id = 54bf8d8c6f274b95c746ec38, amount = 3, isReceived = True, "
              "user = 54f0ededc017ac589b1d203d }");
    KorvexResutlAds withReward{true, reward};
    EXPECT_EQ(withReward.ToString(), "AdResult { isSuccess = True, rewards = [" + reward.ToString() + "] }");
    EXPECT_EQ(KorvexReward{}.ToString(), "AdReward { id = , amount = 0, isReceived = False, user =  }");
}

TEST_F(KorvexRewardTest, ReadFromAJsonObject) {
    // These four lines come from one text in the list below, the object whose id is 5. Its null
    // user is skipped without a message.
    world.ExpectError("JSON member \"id\" is an integer, expected a string; skipped");
    world.ExpectError("JSON member \"amount\" is a string, expected an integer; skipped");
    world.ExpectError("JSON member \"isReceived\" is an integer, expected a boolean; skipped");
    world.ExpectError("JSON member \"isSuccess\" is a string, expected a boolean; skipped");
    // The members stand in a different order from the record's fields, so a reader that relied on
    // position would fail here.
    KorvexReward full = KorvexReward::FromJson(
        Json::parse(R"({"amount": 4, "isSuccess": true, "user": "u1", "id": "r1", "isReceived": true})"));
    EXPECT_EQ(full.id, "r1");
    EXPECT_EQ(full.amount, 4);
    EXPECT_TRUE(full.isReceived);
    EXPECT_EQ(full.user, "u1");
    EXPECT_TRUE(full.isSuccess);

    // Missing members, members of another kind and anything but an object give the empty values.
    for (const char* text : {R"({})", R"({"id": 5, "amount": "4", "isReceived": 1, "user": null, "isSuccess": "yes"})",
                             R"([1, 2])", R"("r1")", "null"}) {
        SCOPED_TRACE(text);
        KorvexReward empty = KorvexReward::FromJson(Json::parse(text));
        EXPECT_EQ(empty.id, "");
        EXPECT_EQ(empty.amount, 0);
        EXPECT_FALSE(empty.isReceived);
        EXPECT_EQ(empty.user, "");
        EXPECT_FALSE(empty.isSuccess);
    }
    // Four in total means that the empty object, the null user and the three texts that are not
    // objects add no such line.
    EXPECT_EQ(world.log.Count(LogLevel::Error, "JSON member"), 4) << "each wrong kind is logged";
}

TEST_F(KorvexRewardTest, ReceiptAnswers) {
    world.ExpectError("JSON member \"coin\" is a string, expected an integer; skipped");
    world.ExpectError("Error: HTTP/1.1 500 Internal Server Error");
    world.ExpectError("Reward receipt: the answer is not the backend's envelope (41 bytes)");
    LoginOnline();
    struct Case {
        const char* name;
        qb::test::BackendScript script;
        bool isSuccess;
        int coin;
        int exp;
        bool received;
        const char* code;
    };
    // A coin member shuts out exp: 50 and 10 give coin 50 and exp -1. Its presence decides, not
    // its value, since the text "50" leaves coin at -1 and the valid exp of 10 is still not taken.
    // A refused answer has its data ignored, so the coin of 5 is not reported. When no envelope
    // can be read, the code carries the HTTP status line or a fixed text instead.
    const Case cases[] = {
        {"coin before exp",
         {.body = R"({"isSuccess": true, "data": {"coin": 50, "exp": 10}})"},
         true,
         50,
         -1,
         true,
         ""},
        {"exp alone", {.body = R"({"isSuccess": true, "data": {"exp": 10}})"}, true, -1, 10, true, ""},
        {"no data",
         {.body = R"({"isSuccess": true, "success": {"code": "OK", "message": "m"}})"},
         true,
         -1,
         -1,
         true,
         "OK"},
        {"data not an object", {.body = R"({"isSuccess": true, "data": 5})"}, true, -1, -1, true, ""},
        {"coin of another kind",
         {.body = R"({"isSuccess": true, "data": {"coin": "50", "exp": 10}})"},
         true,
         -1,
         -1,
         true,
         ""},
        {"refused",
         {.body = R"({"isSuccess": false, "success": {"code": "REWARD_NOT_FOUND"}, "data": {"coin": 5}})"},
         false,
         -1,
         -1,
         false,
         "REWARD_NOT_FOUND"},
        {"HTTP 500", {.status = 500}, false, -1, -1, false, "HTTP/1.1 500 Internal Server Error"},
        {"not JSON", {.notJson = true}, false, -1, -1, false, "Invalid response"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.Script(kReceived, c.script);
        // Drops the previous row's receipt, so that the count of one below belongs to this row
        // alone.
        backend.ClearRequests();
        // A fresh reward for each row starts as not received, so a true flag afterwards can come
        // only from this call.
        KorvexReward reward{"r-7", 1, false, "u", true};
        KorvexResultRequest result = Await(reward.ReceivedAsync());
        EXPECT_EQ(result.isSuccess, c.isSuccess);
        EXPECT_EQ(result.coin, c.coin);
        EXPECT_EQ(result.exp, c.exp);
        EXPECT_EQ(result.code, c.code);
        // The call changes the reward itself as well as returning a result. A refusal, an HTTP
        // error or an unreadable answer leaves the flag false.
        EXPECT_EQ(reward.isReceived, c.received);
        auto sent = backend.Requests(kReceived);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        // The body names the reward by its id alone; amount and user are not sent.
        EXPECT_EQ(sent[0].body, qb::json::Indented(Json{{"rewardId", "r-7"}}));
    }
}

}  // namespace
}  // namespace korvex::test
