// The facade: forwards to the login support, the user record, the installed providers and the HTTP client.
#include "services/KorvexSupport.h"

#include "services/KorvexAnalytics.h"
#include "services/KorvexHttpSupport.h"
#include "services/KorvexLoginSupport.h"
#include "services/LocalNotificationManager.h"

namespace korvex {

namespace {

struct Providers {
    KorvexAnalytics analytics;
    LocalNotificationManager notifications;
    KorvexAdsAbsent absentAds;
    KorvexOfferWallAbsent absentTapjoy;
    KorvexOfferWallAbsent absentFyber;
    IKorvexAds* ads = nullptr;
    IKorvexOfferWall* tapjoy = nullptr;
    IKorvexOfferWall* fyber = nullptr;
};

// Built on first use, so a start-up hook can install its provider without depending on the order
// in which statics are initialised.
Providers& TheProviders() {
    static Providers providers;
    return providers;
}

IKorvexOfferWall& Tapjoy() {
    Providers& p = TheProviders();
    return p.tapjoy ? *p.tapjoy : p.absentTapjoy;
}

}  // namespace

qb::Task<KorvexResultRequest> KorvexSupport::LoginAsync() { return KorvexLoginSupport::LoginAsync(); }

qb::Task<KorvexResultRequest> KorvexSupport::RefreshUserAsync() { return KorvexLoginSupport::LoadUser(); }

KorvexUser* KorvexSupport::GetUser() { return KorvexLoginSupport::User(); }

bool KorvexSupport::IsLoggeds() { return KorvexLoginSupport::IsLoggeds(); }

bool KorvexSupport::IsRewardedVideoAvailable() { return korvexAds().IsRewardedVideoAvailable(); }

qb::Task<KorvexResutlAds> KorvexSupport::ShowVideoRewardAsync(RewardAdsPosition position) {
    return korvexAds().ShowVideoRewardAsync(position);
}

qb::Task<bool> KorvexSupport::ShowInterstitialAdAsync() { return korvexAds().ShowInterstitialAdAsync(); }

void KorvexSupport::ShowBanner(KorvexBannerPosition position) { korvexAds().ShowBanner(position); }

void KorvexSupport::HideBanner() { korvexAds().HideBanner(); }

bool KorvexSupport::IsLoadBanner() { return korvexAds().IsLoadBanner(); }

bool KorvexSupport::IsBannerDisplay() { return korvexAds().IsBannerDisplay(); }

// Reaches the provider installed at this moment; one installed after the login has not received
// the login's call.
void KorvexSupport::Init() { korvexAds().Init(); }

bool KorvexSupport::IsHasAds() {
    KorvexUser* user = GetUser();
    // Looks at the record, not at the provider: true means a key section was loaded, not that an
    // advert is ready. A record created offline has none until an online load brings it.
    return user && (user->ironSource.has_value() || user->adMob.has_value());
}

qb::Task<bool> KorvexSupport::ShowTapJoyAsync() { return Tapjoy().ShowAsync(); }

bool KorvexSupport::IsHasTapJoy() {
    KorvexUser* user = GetUser();
    // Once loaded, the key stays when a later answer lacks it, because LoadUser leaves the field
    // alone then.
    return user && user->tapJoy.has_value();
}

IKorvexOfferWall& KorvexSupport::fyberOfferWall() {
    Providers& p = TheProviders();
    return p.fyber ? *p.fyber : p.absentFyber;
}

qb::Event<>& KorvexSupport::onInternetConnected() { return KorvexHttpSupport::onInternetConnected(); }

qb::Event<>& KorvexSupport::onInternetDisconnected() { return KorvexHttpSupport::onInternetDisconnected(); }

bool KorvexSupport::IsInternetConnected() { return KorvexHttpSupport::isInternetConnected(); }

KorvexAnalytics& KorvexSupport::Analytics() { return TheProviders().analytics; }

LocalNotificationManager& KorvexSupport::localNotificationManager() { return TheProviders().notifications; }

IKorvexAds& KorvexSupport::korvexAds() {
    Providers& p = TheProviders();
    return p.ads ? *p.ads : p.absentAds;
}

// Only the pointer is kept, so a provider must be taken out with null before it is destroyed.
void KorvexSupport::SetKorvexAds(IKorvexAds* ads) { TheProviders().ads = ads; }

void KorvexSupport::SetTapjoyOfferWall(IKorvexOfferWall* wall) { TheProviders().tapjoy = wall; }

void KorvexSupport::SetFyberOfferWall(IKorvexOfferWall* wall) { TheProviders().fyber = wall; }

}  // namespace korvex
