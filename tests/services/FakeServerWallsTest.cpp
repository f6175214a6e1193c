// The offline backend's offer-wall side: the stand-in wall keys and the credit of a completed offer follow the
// advert side's setting; the opening reports stay unanswered.
#include <gtest/gtest.h>

#include "ServicesTest.h"
#include "platform/json/Json.h"
#include "services/DataSave.h"
#include "services/FakeServer.h"
#include "services/KorvexConstants.h"

namespace korvex::test {
namespace {

class FakeServerWallsTest : public ServicesTest {
protected:
    FakeServerWallsTest() { Configure(true); }
    qb::Json Login() { return qb::Json::parse(*FakeServer::Instance().GetFakeUrl("/api/v1/user/login", "{}"))["data"]; }
};

TEST_F(FakeServerWallsTest, WallKeysAndOfferCreditsFollowTheAdvertSetting) {
    for (bool adverts : {false, true}) {
        SCOPED_TRACE(adverts ? "advert side on" : "advert side off");
        config.isFakeServerAds = adverts;
        KorvexConfig::SetInstance(config);
        DataSave::SetInt("__money", 10);

        qb::Json user = Login();
        EXPECT_EQ(user.contains("tapJoy"), adverts);
        EXPECT_EQ(user.contains("fyber"), adverts);
        if (adverts) {
            EXPECT_EQ(user["tapJoy"], qb::Json({{"key", FakeServer::kTapjoyKey}}));
            EXPECT_EQ(user["fyber"], qb::Json({{"appId", FakeServer::kFyberAppId}}));
        }
        EXPECT_EQ(FakeServer::Instance().CreditOffer(25), adverts ? 35 : 10);
        EXPECT_EQ(FakeServer::Instance().CreditOffer(-5), adverts ? 35 : 10) << "a negative reward pays nothing";
        EXPECT_EQ(Login()["money"], adverts ? 35 : 10) << "the next login carries the credited balance";
        for (const char* report : {KorvexConstants::Http::tapjoyClick, KorvexConstants::Http::fyberClick})
            EXPECT_FALSE(FakeServer::Instance().GetFakeUrl(report, "").has_value()) << report;
    }
}

}  // namespace
}  // namespace korvex::test
