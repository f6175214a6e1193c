// The services tests' fixture.
#include "ServicesTest.h"

#include "platform/net/Http.h"
#include "platform/vendors/Analytics.h"
#include "services/DataSave.h"
#include "services/FakeServer.h"
#include "services/JwtUtility.h"
#include "services/KorvexCore.h"
#include "services/KorvexFirebaseManager.h"
#include "services/KorvexHttpSupport.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"

namespace korvex::test {

namespace {
void ResetSdk() {
    KorvexLoginSupport::Reset();
    KorvexHttpSupport::Reset();
    KorvexFirebaseManager::Reset();
    KorvexSupport::SetKorvexAds(nullptr);
    KorvexSupport::SetTapjoyOfferWall(nullptr);
    KorvexSupport::SetFyberOfferWall(nullptr);
    DataSave::Reset();
    FakeServer::Instance().ResetAdverts();
    JwtUtility::OverrideNow(std::nullopt);
    KorvexConfig::Reset();
}
}  // namespace

ServicesTest::ServicesTest() {
    ResetSdk();
    qb::Device::OverrideUniqueIdentifier("test-device-id");
    qb::Device::SetAdvertisingIdProvider(&advertisingId);
    Configure(false);
}

ServicesTest::~ServicesTest() {
    ResetSdk();
    // The provider was registered by address and is a member of this fixture, so it is withdrawn
    // while that member still exists.
    qb::Device::SetAdvertisingIdProvider(nullptr);
    qb::Device::OverrideUniqueIdentifier("");
}

void ServicesTest::Configure(bool fakeServer, bool debugMode) {
    config = KorvexConfig{};
    config.isFakeServer = fakeServer;
    config.isDebugMode = debugMode;
    config.domain = backend.BaseUrl();
    config.storeKey = kTestStoreKey;
    // Signed by the backend itself, so the backend accepts it for the next hour unless the test
    // revokes it.
    config.fakeServerToken = backend.MintToken(3600);
    config.gamePackageId = "com.quorble.test";
    config.gameConfig = R"({"reviveCost":5})";
    KorvexConfig::SetInstance(config);
}

void ServicesTest::StartSdk() { KorvexCore::InitializeOnLoad(); }

void ServicesTest::LoginOnline() {
    KorvexResultRequest result = Await(KorvexSupport::LoginAsync());
    // A failed ASSERT leaves only this helper; a test that must stop as well has to check
    // HasFatalFailure().
    ASSERT_TRUE(result.isSuccess) << result.ToString();
    ASSERT_FALSE(KorvexHttpSupport::Token().empty());
    // The record's first push goes out at once; let it finish so tests start from a quiet line.
    ASSERT_TRUE(qb::test::StepUntil(world, [] { return qb::Http::InFlightCount() == 0; }));
}

bool ServicesTest::WaitForRequests(const std::string& path, int count, float dt) {
    return qb::test::StepUntil(
        world, [&] { return backend.RequestCount(path) >= count; }, dt);
}

}  // namespace korvex::test
