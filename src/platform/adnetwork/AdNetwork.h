// AdNetwork: the advert network's stand-in (in place of the LevelPlay client): initialisation with an app key
// (all ad units, or some), rewarded videos, interstitials and banners, their events, and the pause notice.
//
//   AdNetwork::AddHandler(AdEvent::RewardedRewarded, "MyAds.Rewarded", [](const AdEventInfo& e) { ... });
//   AdNetwork::Init("app-key");                      all units; InitializationCompleted follows
//   AdNetwork::LoadRewardedVideo();                  RewardedAvailable (filled) or RewardedUnavailable later
//   if (AdNetwork::IsRewardedVideoAvailable()) AdNetwork::ShowRewardedVideo();
//
// Events are queued and handed out in the frame loop (the Input stage), never inside the call that caused
// them and never from another thread; an event queued while events are being handed out waits for the next
// frame. Handlers are keyed per event (qb::Event): adding a key already there replaces its handler in place,
// so "remove, then add" (or adding twice) leaves one; handlers run in the order their keys were first added.
// A throwing handler is logged at error level and the others still run.
//
// Initialisation: the first Init starts it; InitializationCompleted comes AdNetworkSettings::initSeconds of real
// time later, once. Each Init names the units it sets up (none named: all three); an Init after completion adds
// its units at once. An empty app key throws std::invalid_argument (nothing is set up). Loads asked for before
// initialisation completes (banners included) are held and start once it has; a load for a unit no Init set up
// fails. Shows before completion fail.
// Loads: each takes a latency drawn from the settings' range and fills with the settings' fill rate; a load
// asked for while one of its unit is under way, or while that unit's advert is ready, does nothing; a
// full-screen load asked for while a video or an interstitial is on screen starts when it closes. Rewarded
// videos load on their own (at completion and after each close) unless manual loading is switched on.
// Events of each load:   rewarded      RewardedAvailable | RewardedUnavailable (error)
//                        interstitial  InterstitialReady | InterstitialLoadFailed (error)
//                        banner        BannerLoaded (the banner is then displayed) | BannerLoadFailed (error)
// A banner load replaces the banner (or a banner load under way); DestroyBanner removes both; a position
// outside 1..7 fails the load.
// Shows: nothing ready -> RewardedShowFailed / InterstitialShowFailed (error). Otherwise the advert is taken
// (no longer ready) and plays for rewardedSeconds / interstitialSeconds of real time, not counted while the
// application is paused; its outcome is drawn from the settings' weights when it starts:
//   rewarded  Watched             RewardedOpened ... RewardedRewarded, RewardedClosed
//             ClosedBeforeReward  RewardedOpened ... RewardedClosed
//             RewardAfterClose    RewardedOpened ... RewardedClosed, RewardedRewarded (rewardAfterCloseSeconds later)
//             Failed              RewardedShowFailed
//   interstitial  Watched         InterstitialOpened, InterstitialShowSucceeded ... InterstitialClosed
//                 Failed          InterstitialShowFailed
// At the reward the server side hears of it first (SetServerRewardListener, the network's server-to-server
// call), in the same frame as the event is queued. CloseShow() is the advert's close button: before the end
// it closes the advert with no reward (RewardedClosed / InterstitialClosed only).
// Presentation: scripted (the default: the outcome plays by itself when the time is up) or, after UsePanel(),
// drawn with the UI widgets on a canvas of its own above everything: a full-screen advert panel with a
// countdown and a close button, which the person closes (closing before the end gives no reward; a
// ClosedBeforeReward outcome closes by itself at the end), and the banner as a strip at its position; a tap on
// the strip gives BannerClicked and BannerScreenPresented and opens the advertiser's page (a panel whose close
// gives BannerScreenDismissed).
// Randomness: a generator of its own, seeded from the engine's seed (Engine::RandomSeed), never the shared one,
// so adverts cannot shift gameplay draws. The state belongs to the current engine and ends with it. Main thread
// only; needs an engine.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

enum class AdUnit { RewardedVideo, Interstitial, Banner };

enum class AdEvent {
    InitializationCompleted,
    RewardedAvailable,
    RewardedUnavailable,
    RewardedOpened,
    RewardedClosed,
    RewardedRewarded,
    RewardedShowFailed,
    RewardedClicked,
    InterstitialReady,
    InterstitialLoadFailed,
    InterstitialOpened,
    InterstitialClicked,
    InterstitialShowSucceeded,
    InterstitialShowFailed,
    InterstitialClosed,
    BannerLoaded,
    BannerLoadFailed,
    BannerClicked,
    BannerScreenPresented,
    BannerScreenDismissed,
    BannerLeftApplication,
};

// The event's name as written above ("RewardedRewarded", ...).
const char* ToString(AdEvent event);
const char* ToString(AdUnit unit);

// The one banner size the network serves: 320 x 50 density-independent pixels.
enum class AdBannerSize { Banner };

enum class AdShowOutcome { Watched, ClosedBeforeReward, RewardAfterClose, Failed };
const char* ToString(AdShowOutcome outcome);

struct AdError {
    int code = 0;
    std::string message;
};

// What a rewarded video pays, as the network's placement describes it.
struct AdPlacement {
    std::string name = "DefaultRewardedVideo";
    std::string rewardName = "Reward";
    int rewardAmount = 1;
};

struct AdEventInfo {
    AdEvent event = AdEvent::InitializationCompleted;
    std::optional<AdError> error;          // the failures
    std::optional<AdPlacement> placement;  // RewardedRewarded
};

using AdHandler = std::function<void(const AdEventInfo&)>;

// How the network behaves: content/AdNetwork.json, every member optional.
struct AdNetworkSettings {
    struct Weights {  // relative chances of each outcome; all 0 is refused
        float watched = 1;
        float closedBeforeReward = 0;
        float rewardAfterClose = 0;
        float failed = 0;
    };
    float fillRate = 1;           // "fillRate": chance from 0 to 1 that a load fills
    float initSeconds = 0.5f;     // "initSeconds": from the first Init to InitializationCompleted
    float loadSecondsMin = 0.5f;  // "loadSeconds": [min, max], a load's latency, drawn evenly
    float loadSecondsMax = 2.0f;
    float rewardedSeconds = 10;            // "rewardedSeconds": a rewarded video's length
    float interstitialSeconds = 5;         // "interstitialSeconds": an interstitial's length
    float rewardAfterCloseSeconds = 0.5f;  // "rewardAfterCloseSeconds": how late a reward after the close comes
    AdPlacement placement;                 // "rewardAmount", "rewardName": what each rewarded video pays
    Weights rewarded;      // "rewardedOutcomes": {"watched", "closedBeforeReward", "rewardAfterClose", "failed"}
    Weights interstitial;  // "interstitialOutcomes": {"watched", "failed"} (the other two count as watched)

    static constexpr const char* kResourceName = "AdNetwork.json";
    // The shipped settings; an absent or unreadable file is one log line and the defaults, a member that is of
    // the wrong kind or out of range one log line and its default.
    static AdNetworkSettings Load();
    // Reads settings from JSON text with the same tolerance; `source` names it in the log lines.
    static AdNetworkSettings Parse(std::string_view text, std::string_view source);
};

// One full-screen show, from its start to its close (tests, reports).
struct AdShowRecord {
    AdUnit unit = AdUnit::RewardedVideo;
    AdShowOutcome outcome = AdShowOutcome::Watched;
    double startedAt = 0;  // Time::UnscaledTime at the show call
    bool closed = false;
    bool closedEarly = false;  // by CloseShow before the end
    bool rewarded = false;     // RewardedRewarded was queued
    int rewardAmount = 0;
};

struct AdInitCall {
    std::string appKey;
    std::vector<AdUnit> units;
};

// The banner as the network holds it.
struct AdBannerState {
    bool loading = false;
    bool loaded = false;
    bool displayed = false;  // loaded and not hidden
    int position = 0;        // of the load
};

class AdNetwork {
public:
    // ---- the client's calls
    static void SetUserId(std::string_view id);
    // Throws std::invalid_argument for an empty app key. `units` empty: all three.
    static void Init(std::string_view appKey, std::initializer_list<AdUnit> units = {});
    // Logs the set-up (units, user id, loading mode) at information level.
    static void ValidateIntegration();
    static void SetManualLoadRewardedVideo(bool manual);
    static void LoadRewardedVideo();
    static bool IsRewardedVideoAvailable();
    static void ShowRewardedVideo();
    static void LoadInterstitial();
    static bool IsInterstitialReady();
    static void ShowInterstitial();
    static void LoadBanner(AdBannerSize size, int position);
    static void DisplayBanner();
    static void HideBanner();
    static void DestroyBanner();
    static void OnApplicationPause(bool paused);

    // ---- events
    static void AddHandler(AdEvent event, std::string key, AdHandler handler);
    static void RemoveHandler(AdEvent event, std::string_view key);
    static std::size_t HandlerCount(AdEvent event);

    // ---- the server side: told of each reward as it is paid (null: nobody)
    static void SetServerRewardListener(std::function<void(const AdPlacement&)> listener);

    // ---- behaviour and presentation
    // Replaces the settings (loaded from content on first use otherwise).
    static void SetSettings(const AdNetworkSettings& settings);
    static const AdNetworkSettings& Settings();
    // Draws shows and the banner with the UI widgets (the window); off: scripted.
    static void UsePanel(bool on = true);
    static bool UsesPanel();

    // ---- the person's actions (the panel's buttons call these; tests too)
    // The close button of the advert on screen; false when none is on screen.
    static bool CloseShow();
    // A tap on the displayed banner; false when none is displayed.
    static bool ClickBanner();
    // The advertiser's page opened from the banner closes; false when none is open.
    static bool CloseBannerScreen();

    // ---- what happened (tests, reports)
    static bool IsInitialized();  // InitializationCompleted was queued
    static const std::vector<AdInitCall>& InitCalls();
    static const std::string& UserId();
    static bool IsPaused();
    static bool IsManualLoadRewardedVideo();
    static int LoadRequests(AdUnit unit);  // load calls that started or were held (not those doing nothing)
    static const std::vector<AdShowRecord>& Shows();
    static bool IsShowing();  // a full-screen advert is on screen
    // Real seconds left of the advert on screen (0 when none).
    static float ShowSecondsLeft();
    static AdBannerState Banner();
    static bool IsBannerScreenOpen();
};

}  // namespace qb
