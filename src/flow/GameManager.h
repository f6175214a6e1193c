// GameManager: the application manager, a scene singleton for the whole run, that runs the start-up chain,
// saves, pauses the game while offline and is the one front for the screens' identifiers, the shop road, the
// daily-login reward, the forced notice, adverts and offer walls.
//
//   CanvasManager::Push(GameManager::I()->GetUIString(eUIID::SettingDialog));
//   bool rewarded = co_await GameManager::I()->ShowAdsReward(korvex::RewardAdsPosition::Normal, "Revive Ads");
//   GameManager::I()->ShowInterstitialAds().Forget();
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/SingletonComponent.h"
#include "data/DailyRewardData.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/Tasks.h"
#include "services/KorvexEnums.h"
#include "ui/UITheme.h"

namespace quorble {

class ForceNotifyDialog;

class GameManager : public SingletonComponent<GameManager> {
    QB_COMPONENT(GameManager)
public:
    // Coins paid by the skin shop's free-coin advert.
    static constexpr int CoinAdsReward = 2000;
    // Frames the chain waits for the progress record to report loaded before it goes on without it.
    static constexpr int LoadedWaitFrames = 600;
    // Real seconds the chain waits for a full splash bar before it goes on without it.
    static constexpr float SplashWaitSeconds = 30.0f;
    // Frames GoShop waits for a screen it hid to close before it gives up.
    static constexpr int GoShopCloseFrames = 300;

    static constexpr std::string_view LoginFailedText =
        "Oops!\n Something went wrong. Please check your internet or try again!";
    static constexpr std::string_view NoInternetText =
        "No internet connection. Please check your connection or try again.";
    static constexpr std::string_view LoadFailedText =
        "Some game data could not be loaded. Please check your internet or try again!";

    // Where the start-up chain is (the splash screen and the runner may look).
    enum class StartupStage { NotStarted, LoggingIn, Loading, WaitingForSplash, OpeningMainMenu, Running };

    // The theme that maps a screen to its identifier; read from content ("UITheme.json") when the manager is
    // created without one.
    std::shared_ptr<const UITheme> uiTheme;
    // The forced notice, outside the screen manager; made on first use (over every screen) when none is set.
    qb::Ref<ForceNotifyDialog> forceNotifyDialog;
    // Whether this is the game's manager: its first frame starts the start-up chain and it saves at focus
    // loss, quit and destruction. GameBootstrap::Build sets it; a manager that I() made on its own (tests of
    // single screens and of the match) only serves identifiers, the notice and adverts.
    bool startupOnFirstFrame = false;

    // The start-up's own share of the splash bar (0, then 0.25 and 0.4) and the asset download's weight (0.7).
    static float CurrentLoadingProgress() { return currentLoadingProgress_; }
    static float LoadingAddressPercent() { return loadingAddressPercent_; }

    // UITheme::GetUIPrefab of the theme (a manager without a theme logs it and gives the screen's own name).
    std::string GetUIString(eUIID id) const;

    // ---- start-up and lifecycle
    // Starts the start-up chain as a routine of the manager (the first frame does when startupOnFirstFrame);
    // once per manager.
    void DoInitialize();
    StartupStage Stage() const { return stage_; }
    // One login attempt: true on success; a failure (or an SDK call that faults) waits for the player to close
    // the forced notice, then gives false.
    qb::Task<bool> LoginUser();
    // The daily-login reward: Coin credits the value's coins; Skin owns and equips the skin of that id and
    // shows it (new-skin notice, main menu preview, map skin). A value that is not a decimal integer, or an
    // unknown skin id, is logged and grants nothing.
    void ClaimReward(eRewardType rewardType, const std::string& value);
    // Closes the popups (but the skin shop) and the menus above the main menu, then opens the skin shop on its
    // free-rewards tab. Not awaited; a screen that has not closed GoShopCloseFrames frames after its Hide
    // stops the road there (logged).
    void GoShop();
    // Shows the forced notice and completes once the player has closed it.
    qb::Task<void> ForceNotifyAsync(std::string text);
    // Shows the forced notice unless it is showing already; does not wait.
    void ForceNotify(std::string text);
    // Whether the forced notice is on screen.
    bool IsForceNotifyShowing() const;

    // Where the daily-login bookkeeping's "now" comes from (Unix milliseconds); null restores the clock.
    static void SetNowSource(std::function<std::int64_t()> now);

    // ---- adverts and offer walls (the loading overlay is shown while the services answer, and closed on
    // every path, also when the services call fails)
    // A rewarded advert: true when the backend confirmed the reward. `Normal` gives true at once while the
    // record's isRemoveAds is set. No advert ready: the "NotifyDialog" notice opens and the answer is false.
    qb::Task<bool> ShowAdsReward(korvex::RewardAdsPosition adsPosition, std::string reason);
    // An interstitial advert; nothing while isRemoveAds is set. Fire-and-forget: `ShowInterstitialAds().Forget()`.
    qb::Task<void> ShowInterstitialAds();
    // Whether the Tapjoy offer wall can open (the services user carries its key).
    bool HasTapJoy() const;
    // Opens the Tapjoy offer wall; true refreshes the services user record before answering.
    qb::Task<bool> ShowTapJoy();
    // Whether the Fyber offer wall can open.
    bool HasFyber() const;
    // Opens the Fyber offer wall; true refreshes the services user record before answering.
    qb::Task<bool> ShowFyber();
    // Opens the "NotifyDialog" notice with the no-advert message, not awaited.
    void TestNotify();

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    // The login loop (a failed login shows the forced notice, then tries again), then the table of steps.
    static qb::Task<void> StartupFlow(qb::Ref<GameManager> self);
    static qb::Task<bool> LoginUserFlow(qb::Ref<GameManager> self);
    static qb::Task<void> ForceNotifyFlow(qb::Ref<GameManager> self, std::string text);
    static qb::Task<void> GoShopFlow(std::string skinShop, std::string mainMenu);
    // The daily-login bookkeeping, once per start-up: a later local calendar day than the stored stamp's
    // (stamps are Unix milliseconds, UTC) counts one more day.
    void Login();
    qb::Task<void> SaveDataPeriocdically(float interval);
    // Chains the manager's handlers after the services' connectivity callbacks already set.
    void InstallConnectivityHandlers();
    void OnInternetDisconnected();
    void OnInternetConnected();
    qb::Task<void> IOnInternetDisconnected();
    // The forced notice, made when none is set.
    ForceNotifyDialog* Notice();
    // Save(true, true, true) when the save manager and the record are still there.
    static void SaveNow();
    // "Application ending after ..." once per run of the manager, however many of quit and destruction come.
    void LogEnding();

    StartupStage stage_ = StartupStage::NotStarted;
    bool initializeStarted_ = false;
    bool endingLogged_ = false;
    qb::RoutineHandle offlinePause_;

    static inline float currentLoadingProgress_ = 0.0f;
    static inline float loadingAddressPercent_ = 0.7f;
};

}  // namespace quorble
