// The services SDK's Fyber offer-wall button.
#include "services/KorvexFyberTest.h"

#include "platform/log/Log.h"
#include "services/KorvexSupport.h"

namespace korvex {

void KorvexFyberTest::Start() { KorvexSupport::LoginAsync().Forget(); }

qb::Task<void> KorvexFyberTest::Show() {
    const bool shown = co_await KorvexSupport::fyberOfferWall().ShowAsync();
    qb::Log::Info("Show result: {0}", shown ? "True" : "False");
}

}  // namespace korvex
