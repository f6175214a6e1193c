// The services SDK's developer buttons.
#include "services/TestIronsource.h"

#include <exception>

#include "platform/log/Log.h"
#include "services/KorvexHttpSupport.h"
#include "services/KorvexSupport.h"
#include "services/KorvexUser.h"

namespace korvex {

void TestIronsource::ShowUser() {
    KorvexUser* user = KorvexSupport::GetUser();
    if (!user) {
        qb::Log::Info("No user");
        return;
    }
    text = user->ToString();
}

qb::Task<void> TestIronsource::ReceivedReward() {
    bool received = false;
    // No held result, or one the rewarded flow left without a reward record: nothing to receive.
    if (adResutl && adResutl->reward) {
        try {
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

void TestIronsource::ShowToken() { text = KorvexHttpSupport::Token().empty() ? "No token held" : "A token is held"; }

}  // namespace korvex
