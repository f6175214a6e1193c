// KorvexSupport: the static facade through which the game reaches the services SDK: login and user refresh,
// the current user record, adverts and banner, offer walls, connectivity callbacks, and the analytics sender.
//
//   auto result = co_await KorvexSupport::LoginAsync();   never fails for an unreachable backend (offline login)
//   if (KorvexUser* user = KorvexSupport::GetUser()) ...  null before the first login, then the same object
//
// It keeps no state beyond the installed providers and forwards every call. The advert and offer-wall members
// need no provider: until one is installed the facade holds absent ones (rewarded adverts unavailable and
// failing, interstitials answering true with nothing shown, offer walls that cannot open).
// Main thread only.
#pragma once

#include <functional>

#include "platform/tasks/Task.h"
#include "services/IKorvexAds.h"
#include "services/IKorvexOfferWall.h"
#include "services/KorvexEnums.h"
#include "services/KorvexResultRequest.h"
#include "services/KorvexResutlAds.h"
#include "services/KorvexUser.h"

namespace korvex {

class KorvexAnalytics;
class LocalNotificationManager;

class KorvexSupport {
public:
    // ---- login and the user record
    // Logs in (or, backend unreachable, logs in offline from the encrypted store: success). Sends "Login".
    static qb::Task<KorvexResultRequest> LoginAsync();
    // Re-reads the user record; fails with "No Token" or "Token Expired" without a request.
    static qb::Task<KorvexResultRequest> RefreshUserAsync();
    // The user record: null before the first login, then the same object for the run.
    static KorvexUser* GetUser();
    // True once any login or refresh produced or updated the user record.
    static bool IsLoggeds();

    // ---- adverts (forwarded to the installed provider)
    static bool IsRewardedVideoAvailable();
    static qb::Task<KorvexResutlAds> ShowVideoRewardAsync(RewardAdsPosition position);
    static qb::Task<bool> ShowInterstitialAdAsync();
    static void ShowBanner(KorvexBannerPosition position);
    static void HideBanner();
    static bool IsLoadBanner();
    static bool IsBannerDisplay();
    // Starts the advert network with the user record's keys (the login runs it after each online login).
    static void Init();
    // Whether the user record carries an IronSource or an AdMob key (false before the first login).
    static bool IsHasAds();

    // ---- offer walls
    static qb::Task<bool> ShowTapJoyAsync();
    // Whether the user record carries a Tapjoy key (false before the first login).
    static bool IsHasTapJoy();
    static IKorvexOfferWall& fyberOfferWall();

    // ---- connectivity (the HTTP client's; the callbacks outlive the client and may be set before it exists):
    // AddListener adds a handler after those there, SetListener replaces them all
    static qb::Event<>& onInternetConnected();
    static qb::Event<>& onInternetDisconnected();
    static bool IsInternetConnected();

    // ---- the analytics sender, for the run
    static KorvexAnalytics& Analytics();
    // ---- the local notifications' scheduler, for the run
    static LocalNotificationManager& localNotificationManager();

    // ---- installing providers (their start-up hooks; not owned; null puts the absent one back)
    static IKorvexAds& korvexAds();
    static void SetKorvexAds(IKorvexAds* ads);
    static void SetTapjoyOfferWall(IKorvexOfferWall* wall);
    static void SetFyberOfferWall(IKorvexOfferWall* wall);
};

}  // namespace korvex
