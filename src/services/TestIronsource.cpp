// The services SDK's developer buttons.
#include "services/TestIronsource.h"

#include <exception>

#include "platform/log/Log.h"
#include "services/AdvertiseIdManager.h"
#include "services/KorvexHttpSupport.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"
#include "services/KorvexUser.h"

namespace korvex {
namespace {

// The logged-in record, or null with an error line naming the button.
KorvexUser* UserFor(const char* button) {
    KorvexUser* user = KorvexSupport::GetUser();
    if (!user) qb::Log::Error("{0}: no user record (log in first)", button);
    return user;
}

}  // namespace

qb::Task<void> TestIronsource::Login() {
    const KorvexResultRequest result = co_await KorvexLoginSupport::LoginAsync();
    if (result.isSuccess)
        qb::Log::Write(qb::LogLevel::Info, "Đăng nhập thành công");
    else
        qb::Log::Write(qb::LogLevel::Error, "Đăng nhập thất bại");
}

// The routine writes to members after the await, so this object must outlive it even when the
// caller drops the Task.
qb::Task<void> TestIronsource::ShowISVideo() {
    const KorvexResutlAds result = co_await KorvexSupport::ShowVideoRewardAsync(RewardAdsPosition::Normal);
    // Leaving before the assignments keeps the label and the result of the last successful video,
    // so a reward held from it can still be received.
    if (!result.isSuccess) {
        qb::Log::Write(qb::LogLevel::Info, "Không có phần thưởng");
        co_return;
    }
    text = result.ToString();
    adResutl = result;
}

void TestIronsource::ShowUser() {
    // Asks the facade directly and not through UserFor, so a missing record is logged here as
    // information and not as an error.
    KorvexUser* user = KorvexSupport::GetUser();
    if (!user) {
        qb::Log::Info("No user");
        return;
    }
    text = user->ToString();
}

qb::Task<void> TestIronsource::ReceivedReward() {
    // Starts as false so that a missing reward, an exception and a refused receipt all end in the
    // same failure report below.
    bool received = false;
    // No held result, or one the rewarded flow left without a reward record: nothing to receive.
    if (adResutl && adResutl->reward) {
        try {
            // While the receipt is awaited, ShowISVideo may replace adResutl; a reference into it
            // would then dangle, whereas the copy lives in the coroutine's own frame.
            KorvexReward reward = *adResutl->reward;  // outlives the await
            const KorvexResultRequest result = co_await reward.ReceivedAsync();
            received = result.isSuccess;
        } catch (const std::exception& e) {
            qb::Log::Error("ReceivedReward: {0}", e.what());
        }
    }
    text = received ? "Nhận thưởng thành công!" : "Nhận thưởng thất bại!";
    qb::Log::Write(received ? qb::LogLevel::Info : qb::LogLevel::Error, text);
}

void TestIronsource::GetData() {
    // Without a record UserFor has already logged the error, and the label keeps its text.
    if (KorvexUser* user = UserFor("GetData")) text = user->GetData();
}

void TestIronsource::SetData() {
    KorvexUser* user = UserFor("SetData");
    if (!user) return;
    user->SetGameData("mmmmmmmmmm");
    // Reports that the setter returned, not that the backend has the data, since the push comes
    // later.
    text = "Save Data Success";
    qb::Log::Write(qb::LogLevel::Info, text);
}

qb::Task<void> TestIronsource::GetAdsId() {
    AdvertiseIdManager* reader = AdvertiseIdManager::Instance();
    // A missing reader is an error, while a missing identifier further down is only information;
    // both leave the label as it was.
    if (!reader) {
        qb::Log::Error("GetAdsId: no advertising-id reader (the services have not started)");
        co_return;
    }
    const std::optional<std::string> id = co_await reader->GetAdvertisingIdForAndroid();
    if (id)
        text = *id;
    else
        qb::Log::Info("No advertising ID");
}

void TestIronsource::ShowToken() { text = KorvexHttpSupport::Token().empty() ? "No token held" : "A token is held"; }

void TestIronsource::ShowBanner() { KorvexSupport::ShowBanner(KorvexBannerPosition::TOP); }

// Reports in the log alone: like Login, it touches no member, so the label and adResutl stay as
// they were.
qb::Task<void> TestIronsource::ShowInterstitial() {
    const bool shown = co_await KorvexSupport::ShowInterstitialAdAsync();
    if (shown)
        qb::Log::Info("ShowInterstitial success");
    else
        qb::Log::Error("ShowInterstitial fail");
}

void TestIronsource::HideBanner() { KorvexSupport::HideBanner(); }

}  // namespace korvex
