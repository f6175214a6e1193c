// The advert network's stand-in: initialisation, loads, shows, the banner, the event queue and the panel.
#include "platform/adnetwork/AdNetwork.h"

#include <algorithm>
#include <array>
#include <exception>
#include <stdexcept>

#include "platform/adnetwork/AdScreens.h"
#include "platform/base/Assert.h"
#include "platform/base/Event.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace qb {
namespace {

// Simulates an advert network inside the engine: client calls change one state object per engine,
// and results come back later as queued events. Load results, the end of initialisation and late
// rewards wait on a timeline of real-time deadlines. Once a frame, Tick counts down the advert on
// screen, runs the due timeline actions, delivers the queue and then updates the drawn screens, in
// that order. Full-screen adverts share one screen slot, so a load asked for while it is taken is
// held until it frees.
constexpr std::size_t kEventCount = static_cast<std::size_t>(AdEvent::BannerLeftApplication) + 1;
// Sizes the per-unit array and must equal the number of AdUnit enumerators; a fourth unit would
// index past its end.
constexpr std::size_t kUnitCount = 3;

// The error codes the network reports.
constexpr int kNoFill = 509;
// Given to a load whose unit no Init named. A show attempted before initialisation completes
// reports kNothingReady instead.
constexpr int kNotInitialised = 508;
constexpr int kNothingReady = 520;
constexpr int kShowFailed = 521;
constexpr int kAlreadyShowing = 522;
constexpr int kBadPosition = 510;

std::size_t Index(AdUnit unit) { return static_cast<std::size_t>(unit); }
// Enumerators are used directly as indexes, so AdEvent must stay contiguous from 0 with
// BannerLeftApplication last: its value 20 makes kEventCount 21.
std::size_t Index(AdEvent event) { return static_cast<std::size_t>(event); }

// Splits the run's seed from the shared generator's own sequence.
std::uint64_t NetworkSeed(std::uint64_t runSeed) { return runSeed ^ 0xA5D2C0FFEE5EED17ull; }

// One rewarded or interstitial unit.
struct FullScreenUnit {
    // At most one of loading, ready and held is true at a time; a repeated request changes none of
    // them.
    bool loading = false;
    bool ready = false;
    bool held = false;  // asked for before initialisation completed, or while an advert was on screen
    // A held request is counted when it is asked for, not again when its load starts.
    int requests = 0;
};

struct BannerUnit {
    bool loading = false;
    bool loaded = false;
    // Independent of loading: hiding during a load sticks, so BannerLoaded can arrive while
    // nothing is displayed. The next valid load request clears it.
    bool hidden = false;
    bool held = false;
    int position = 0;
    int requests = 0;
    std::uint64_t serial = 0;  // a later load or a destroy drops what an earlier load would bring
};

struct ActiveShow {
    // An index into shows rather than a pointer, since adding a record may move the others.
    std::size_t record = 0;
    float secondsLeft = 0;
    bool finished = false;  // its time is up, waiting for its close (panel)
};

// One deferred action. Entries lie in the timeline unsorted; Tick picks the smallest due time, and
// the rising serial settles equal times in scheduling order.
struct Timed {
    double due = 0;
    std::uint64_t serial = 0;
    std::function<void()> action;
};

struct AdNetworkState {
    explicit AdNetworkState(Engine& engine) : random(NetworkSeed(engine.RandomSeed())) {
        // The stage captures nothing and looks the state up in the current engine each frame, so
        // it holds no pointer that could outlive the state.
        engine.AddStage(Engine::Stage::Input, "adnetwork", [] {
            if (Engine* e = Engine::CurrentOrNull())
                if (AdNetworkState* self = e->FindService<AdNetworkState>()) self->Tick();
        });
    }

    AdNetworkSettings settings;
    bool settingsLoaded = false;
    RandomGenerator random;

    std::vector<AdInitCall> initCalls;
    // Set by Init and not cleared again. A load checks its unit when it starts, not when it is
    // asked for, so a held load succeeds in this check if a later Init names its unit before
    // completion.
    std::array<bool, kUnitCount> units{};
    bool initStarted = false;
    bool initialized = false;
    std::string userId;
    bool manualRewarded = false;
    bool paused = false;

    FullScreenUnit rewarded;
    FullScreenUnit interstitial;
    BannerUnit banner;
    bool bannerScreen = false;

    std::optional<ActiveShow> show;
    std::vector<AdShowRecord> shows;

    std::array<Event<const AdEventInfo&>, kEventCount> handlers;  // keyed
    std::vector<AdEventInfo> queue;
    std::vector<Timed> timeline;
    std::uint64_t timedSerial = 0;
    std::function<void(const AdPlacement&)> serverListener;

    bool usePanel = false;
    AdScreens screens;

    // SetSettings also sets settingsLoaded, so settings given before first use keep Load from
    // running. The reference is to the live member, so a later SetSettings changes what it shows.
    const AdNetworkSettings& Settings() {
        if (!settingsLoaded) {
            settings = AdNetworkSettings::Load();
            settingsLoaded = true;
        }
        return settings;
    }

    // For the two full-screen units only: Banner would yield the interstitial, so callers deal
    // with the banner separately.
    FullScreenUnit& Unit(AdUnit unit) { return unit == AdUnit::RewardedVideo ? rewarded : interstitial; }

    void Queue(AdEvent event, std::optional<AdError> error = std::nullopt,
               std::optional<AdPlacement> placement = std::nullopt) {
        queue.push_back(AdEventInfo{event, std::move(error), std::move(placement)});
    }

    // Negative seconds count as 0, which makes the action due at the next look at the timeline.
    void After(float seconds, std::function<void()> action) {
        timeline.push_back(Timed{Time::UnscaledTime() + std::max(0.0f, seconds), ++timedSerial, std::move(action)});
    }

    // ---- loads

    // A load's latency and whether it fills, drawn in this order for every load.
    std::pair<float, bool> DrawLoad() {
        const AdNetworkSettings& s = Settings();
        const float latency = random.Range(s.loadSecondsMin, s.loadSecondsMax);
        // Drawn even when the fill rate makes it irrelevant, so changing the rate does not shift
        // later draws. With fillRate 0.25 a draw of 0.2 fills and 0.25 does not.
        const float draw = random.Value();
        return {latency, s.fillRate >= 1.0f || draw < s.fillRate};
    }

    // Starts, holds or ignores a request. Both the client's load calls and the automatic rewarded
    // loads come through here, so automatic ones are counted in requests too.
    void AskFullScreen(AdUnit unit) {
        FullScreenUnit& u = Unit(unit);
        if (!initialized) {
            // Requests before initialisation collapse into one: three calls leave one held load
            // and a count of 1.
            if (!u.held) ++u.requests;
            u.held = true;
            return;
        }
        // Tested before the count, so ignored requests leave it unchanged.
        if (u.loading || u.ready || u.held) return;
        ++u.requests;
        if (show) {  // the one on screen closes first
            u.held = true;
            return;
        }
        StartFullScreen(unit);
    }

    void StartFullScreen(AdUnit unit) {
        FullScreenUnit& u = Unit(unit);
        // Cleared before the set-up check, so a held request for a unit that was not set up fails
        // once instead of again after each close.
        u.held = false;
        const bool isRewarded = unit == AdUnit::RewardedVideo;
        if (!units[Index(unit)]) {
            AdError error{kNotInitialised, std::string(ToString(unit)) + " was not initialised"};
            Queue(isRewarded ? AdEvent::RewardedUnavailable : AdEvent::InterstitialLoadFailed, error);
            return;
        }
        u.loading = true;
        const auto [latency, filled] = DrawLoad();
        // Needs no serial check, unlike the banner's action: loading stays true until this runs
        // and bars a second load of the unit.
        After(latency, [this, unit, isRewarded, filled = filled] {
            FullScreenUnit& loaded = Unit(unit);
            loaded.loading = false;
            if (filled) {
                loaded.ready = true;
                Queue(isRewarded ? AdEvent::RewardedAvailable : AdEvent::InterstitialReady);
            } else {
                Queue(isRewarded ? AdEvent::RewardedUnavailable : AdEvent::InterstitialLoadFailed,
                      AdError{kNoFill, "No fill"});
            }
        });
    }

    void AskBanner(int position) {
        // Rejected before anything changes, so a banner already loaded stays and the request is
        // not counted.
        if (position < 1 || position > 7) {
            Queue(AdEvent::BannerLoadFailed, AdError{kBadPosition, "No banner position " + std::to_string(position)});
            return;
        }
        ++banner.requests;
        banner.position = position;
        banner.loaded = false;
        banner.loading = false;
        banner.hidden = false;
        // Makes a load action still on the timeline stale. Without this, an older load could
        // finish and mark the new request as loaded too soon.
        ++banner.serial;
        if (!initialized) {
            // Further requests before initialisation overwrite the position, so a single load
            // starts later, for the last position asked for, though each request was counted.
            banner.held = true;
            return;
        }
        StartBanner();
    }

    void StartBanner() {
        banner.held = false;
        if (!units[Index(AdUnit::Banner)]) {
            Queue(AdEvent::BannerLoadFailed, AdError{kNotInitialised, "Banner was not initialised"});
            return;
        }
        banner.loading = true;
        const auto [latency, filled] = DrawLoad();
        const std::uint64_t serial = banner.serial;
        After(latency, [this, serial, filled = filled] {
            if (banner.serial != serial) return;  // replaced or destroyed meanwhile
            banner.loading = false;
            if (filled) {
                banner.loaded = true;
                Queue(AdEvent::BannerLoaded);
            } else {
                Queue(AdEvent::BannerLoadFailed, AdError{kNoFill, "No fill"});
            }
        });
    }

    // Called with the screen free, at completion and after a show. The interstitial starts first
    // and so takes its random draws first; swapping the two would change the results of a seeded
    // run.
    void StartHeldLoads() {
        if (interstitial.held) StartFullScreen(AdUnit::Interstitial);
        if (rewarded.held) StartFullScreen(AdUnit::RewardedVideo);
    }

    void CompleteInit() {
        initialized = true;
        // Queued ahead of the loads, since StartFullScreen and StartBanner may queue a failure at
        // once and handlers should hear of completion first.
        Queue(AdEvent::InitializationCompleted);
        StartHeldLoads();
        if (banner.held) StartBanner();
        // Runs after the held loads: if a rewarded load has just started, loading is true and this
        // neither starts nor counts another. The units test avoids a RewardedUnavailable for a
        // unit that was never named.
        if (!manualRewarded && units[Index(AdUnit::RewardedVideo)]) AskFullScreen(AdUnit::RewardedVideo);
    }

    // ---- shows

    AdShowOutcome DrawOutcome(const AdNetworkSettings::Weights& w, bool isRewarded) {
        // For an interstitial these two weights count as 0, so they take no share of the total.
        const float closed = isRewarded ? w.closedBeforeReward : 0.0f;
        const float late = isRewarded ? w.rewardAfterClose : 0.0f;
        const float total = w.watched + closed + late + w.failed;
        // The draw is scaled to the sum of the weights and compared with running sums. With
        // rewarded weights 5, 2, 2, 1 the total is 10: a draw of 4 is Watched, 6
        // ClosedBeforeReward, 8 RewardAfterClose and 9.5 Failed.
        const float draw = random.Value() * total;
        // Failure sits at the low end here: with watched 3 and failed 1, draws below 1 out of 4
        // fail. With both 0 the comparison is 0 < 0, which gives Watched.
        if (!isRewarded) return draw < w.failed ? AdShowOutcome::Failed : AdShowOutcome::Watched;
        if (draw < w.watched || total <= 0) return AdShowOutcome::Watched;
        if (draw < w.watched + closed) return AdShowOutcome::ClosedBeforeReward;
        if (draw < w.watched + closed + late) return AdShowOutcome::RewardAfterClose;
        // With failed at 0 this line is reached only by a draw not below the total, and must not
        // turn it into a failure.
        return w.failed > 0 ? AdShowOutcome::Failed : AdShowOutcome::Watched;
    }

    // Refusals and a drawn failure raise the same event with different codes, but only the drawn
    // failure leaves a record in shows.
    void Show(AdUnit unit) {
        const bool isRewarded = unit == AdUnit::RewardedVideo;
        const AdEvent failed = isRewarded ? AdEvent::RewardedShowFailed : AdEvent::InterstitialShowFailed;
        FullScreenUnit& u = Unit(unit);
        if (show) {
            Queue(failed, AdError{kAlreadyShowing, "An advert is already on screen"});
            return;
        }
        if (!initialized || !u.ready) {
            Queue(failed, AdError{kNothingReady, "No advert ready to show"});
            return;
        }
        // Used up even if the drawn outcome is Failed, so another show needs a fresh load.
        u.ready = false;
        const AdNetworkSettings& s = Settings();
        AdShowRecord record;
        record.unit = unit;
        record.outcome = DrawOutcome(isRewarded ? s.rewarded : s.interstitial, isRewarded);
        record.startedAt = Time::UnscaledTime();
        shows.push_back(record);
        if (record.outcome == AdShowOutcome::Failed) {
            // The record was copied into shows, so the stored one is changed. The show member is
            // still empty here, which lets AfterClose start the next rewarded load at once.
            shows.back().closed = true;
            Queue(failed, AdError{kShowFailed, "The advert could not be shown"});
            AfterClose(unit);
            return;
        }
        if (isRewarded) {
            Queue(AdEvent::RewardedOpened);
        } else {
            Queue(AdEvent::InterstitialOpened);
            Queue(AdEvent::InterstitialShowSucceeded);
        }
        show = ActiveShow{shows.size() - 1, isRewarded ? s.rewardedSeconds : s.interstitialSeconds, false};
    }

    // Pays a show at most once. It takes an index because a late reward runs from the timeline,
    // when shows may have grown and moved its records.
    void Reward(std::size_t index) {
        AdShowRecord& record = shows[index];
        if (record.rewarded) return;
        record.rewarded = true;
        // A copy, so the event carries what the listener was given even if the listener replaces
        // the settings.
        const AdPlacement placement = Settings().placement;
        record.rewardAmount = placement.rewardAmount;
        if (serverListener) {
            try {
                serverListener(placement);
            } catch (const std::exception& e) {
                Log::Error("Ad network: the server side failed to record a reward: {0}", e.what());
            }
        }
        Queue(AdEvent::RewardedRewarded, std::nullopt, placement);
    }

    // Closes the advert on screen; `early`: before its end, so no reward.
    void Close(bool early) {
        if (!show) return;
        const std::size_t index = show->record;
        // Emptied before AfterClose, where AskFullScreen would otherwise see an advert on screen
        // and hold the automatic load.
        show.reset();
        AdShowRecord& record = shows[index];
        record.closed = true;
        record.closedEarly = early;
        const bool isRewarded = record.unit == AdUnit::RewardedVideo;
        Queue(isRewarded ? AdEvent::RewardedClosed : AdEvent::InterstitialClosed);
        // The closed event is already queued, so the reward follows it even with a delay of 0.
        if (!early && isRewarded && record.outcome == AdShowOutcome::RewardAfterClose)
            After(Settings().rewardAfterCloseSeconds, [this, index] { Reward(index); });
        AfterClose(record.unit);
    }

    void AfterClose(AdUnit unit) {
        StartHeldLoads();
        if (unit == AdUnit::RewardedVideo && !manualRewarded) AskFullScreen(AdUnit::RewardedVideo);
    }

    // The advert's time is up.
    void Finish() {
        AdShowRecord& record = shows[show->record];
        // Set before the reward, so a CloseShow made from the server listener, or later from the
        // panel's button, does not count as early.
        show->finished = true;
        show->secondsLeft = 0;
        switch (record.outcome) {
            case AdShowOutcome::Watched:
                // The reward is queued when the time runs out, ahead of the closed event. With the
                // panel on, the advert then stays up, finished, until CloseShow.
                if (record.unit == AdUnit::RewardedVideo) Reward(show->record);
                if (!usePanel) Close(false);
                break;
            // Closes by itself in both modes. closedEarly stays false because the time did run
            // out, and Close schedules a reward only for RewardAfterClose.
            case AdShowOutcome::ClosedBeforeReward: Close(false); break;
            case AdShowOutcome::RewardAfterClose:
                if (!usePanel) Close(false);
                break;
            case AdShowOutcome::Failed: Close(false); break;
        }
    }

    // ---- the frame

    void Tick() {
        // A pause stops this countdown only; the timeline below carries on. Skipping a finished
        // advert keeps Finish from running again while the panel waits for its close.
        if (show && !show->finished && !paused) {
            show->secondsLeft -= Time::UnscaledDeltaTime();
            if (show->secondsLeft <= 0) Finish();
        }
        const double now = Time::UnscaledTime();
        // Searches afresh after each action, since an action may add entries, and one already due
        // runs in this same pass.
        while (true) {
            auto due = std::min_element(timeline.begin(), timeline.end(), [](const Timed& a, const Timed& b) {
                return a.due != b.due ? a.due < b.due : a.serial < b.serial;
            });
            if (due == timeline.end() || due->due > now) break;
            // Moved out and erased before the call: CompleteInit, for one, adds to the timeline,
            // which could invalidate the iterator.
            std::function<void()> action = std::move(due->action);
            timeline.erase(due);
            action();
        }
        Deliver();
        // A screen already built is still synced after the panel is switched off, so that it
        // receives the empty view ScreenView then returns.
        if (usePanel || screens.Built()) screens.Sync(ScreenView());
    }

    void Deliver() {
        std::vector<AdEventInfo> batch;
        // Handlers may call back into the network and queue more events. The swap leaves those for
        // the next Tick and keeps the batch unchanged while it is walked.
        batch.swap(queue);
        for (const AdEventInfo& info : batch) handlers[Index(info.event)].Invoke(info);
    }

    AdScreens::View ScreenView() const {
        AdScreens::View view;
        if (!usePanel) return view;
        // A show takes precedence over the advertiser's page without closing it: bannerScreen
        // stays set, so the page returns once the show ends.
        if (show) {
            const AdShowRecord& record = shows[show->record];
            view.panel =
                record.unit == AdUnit::RewardedVideo ? AdScreens::Panel::Rewarded : AdScreens::Panel::Interstitial;
            view.secondsLeft = show->secondsLeft;
            view.finished = show->finished;
            view.rewarded = record.rewarded;
        } else if (bannerScreen) {
            view.panel = AdScreens::Panel::AdvertiserPage;
        }
        view.bannerShown = banner.loaded && !banner.hidden;
        view.bannerPosition = banner.position;
        return view;
    }
};

AdNetworkState& State() {
    Engine* engine = Engine::CurrentOrNull();
    QB_ASSERT(engine != nullptr, "the advert network needs a running engine");
    return engine->Service<AdNetworkState>();
}

}  // namespace

const char* ToString(AdEvent event) {
    switch (event) {
        case AdEvent::InitializationCompleted: return "InitializationCompleted";
        case AdEvent::RewardedAvailable: return "RewardedAvailable";
        case AdEvent::RewardedUnavailable: return "RewardedUnavailable";
        case AdEvent::RewardedOpened: return "RewardedOpened";
        case AdEvent::RewardedClosed: return "RewardedClosed";
        case AdEvent::RewardedRewarded: return "RewardedRewarded";
        case AdEvent::RewardedShowFailed: return "RewardedShowFailed";
        case AdEvent::RewardedClicked: return "RewardedClicked";
        case AdEvent::InterstitialReady: return "InterstitialReady";
        case AdEvent::InterstitialLoadFailed: return "InterstitialLoadFailed";
        case AdEvent::InterstitialOpened: return "InterstitialOpened";
        case AdEvent::InterstitialClicked: return "InterstitialClicked";
        case AdEvent::InterstitialShowSucceeded: return "InterstitialShowSucceeded";
        case AdEvent::InterstitialShowFailed: return "InterstitialShowFailed";
        case AdEvent::InterstitialClosed: return "InterstitialClosed";
        case AdEvent::BannerLoaded: return "BannerLoaded";
        case AdEvent::BannerLoadFailed: return "BannerLoadFailed";
        case AdEvent::BannerClicked: return "BannerClicked";
        case AdEvent::BannerScreenPresented: return "BannerScreenPresented";
        case AdEvent::BannerScreenDismissed: return "BannerScreenDismissed";
        case AdEvent::BannerLeftApplication: return "BannerLeftApplication";
    }
    return "Unknown";
}

const char* ToString(AdUnit unit) {
    switch (unit) {
        case AdUnit::RewardedVideo: return "RewardedVideo";
        case AdUnit::Interstitial: return "Interstitial";
        case AdUnit::Banner: return "Banner";
    }
    return "Unknown";
}

const char* ToString(AdShowOutcome outcome) {
    switch (outcome) {
        case AdShowOutcome::Watched: return "Watched";
        case AdShowOutcome::ClosedBeforeReward: return "ClosedBeforeReward";
        case AdShowOutcome::RewardAfterClose: return "RewardAfterClose";
        case AdShowOutcome::Failed: return "Failed";
    }
    return "Unknown";
}

void AdNetwork::SetUserId(std::string_view id) { State().userId = std::string(id); }

void AdNetwork::Init(std::string_view appKey, std::initializer_list<AdUnit> units) {
    // Checked before the state is touched, so a refused call leaves no record.
    if (appKey.empty()) throw std::invalid_argument("the advert network needs an app key");
    AdNetworkState& s = State();
    AdInitCall call{std::string(appKey), std::vector<AdUnit>(units)};
    // Filled in before the call is recorded, so InitCalls lists the three units rather than none.
    if (call.units.empty()) call.units = {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Banner};
    for (AdUnit unit : call.units) s.units[Index(unit)] = true;
    s.initCalls.push_back(std::move(call));
    if (s.initStarted) return;  // one initialisation; later calls add their units
    s.initStarted = true;
    // The delay is read once, here; settings replaced later do not move the completion.
    s.After(s.Settings().initSeconds, [&s] { s.CompleteInit(); });
}

void AdNetwork::ValidateIntegration() {
    AdNetworkState& s = State();
    std::string units;
    for (AdUnit unit : {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Banner})
        if (s.units[Index(unit)]) units += std::string(units.empty() ? "" : ", ") + ToString(unit);
    Log::Info("Ad network integration: units [{0}], user '{1}', rewarded videos loaded {2}, {3}", units, s.userId,
              s.manualRewarded ? "when asked" : "by the network",
              s.initialized ? "initialised" : (s.initStarted ? "initialising" : "not initialised"));
}

// Read at completion and after a rewarded show, so switching to manual does not cancel a load
// under way, and switching back does not start one by itself.
void AdNetwork::SetManualLoadRewardedVideo(bool manual) { State().manualRewarded = manual; }

void AdNetwork::LoadRewardedVideo() { State().AskFullScreen(AdUnit::RewardedVideo); }

bool AdNetwork::IsRewardedVideoAvailable() {
    AdNetworkState& s = State();
    // A rewarded video can become ready while an interstitial plays, but showing it then would
    // fail, hence the test for a show.
    return s.initialized && s.rewarded.ready && !s.show;
}

void AdNetwork::ShowRewardedVideo() { State().Show(AdUnit::RewardedVideo); }

void AdNetwork::LoadInterstitial() { State().AskFullScreen(AdUnit::Interstitial); }

bool AdNetwork::IsInterstitialReady() {
    AdNetworkState& s = State();
    return s.initialized && s.interstitial.ready && !s.show;
}

void AdNetwork::ShowInterstitial() { State().Show(AdUnit::Interstitial); }

void AdNetwork::LoadBanner(AdBannerSize, int position) { State().AskBanner(position); }

void AdNetwork::DisplayBanner() { State().banner.hidden = false; }

void AdNetwork::HideBanner() { State().banner.hidden = true; }

void AdNetwork::DestroyBanner() {
    AdNetworkState& s = State();
    const int requests = s.banner.requests;
    // Moves on instead of returning to 0, or a load still on the timeline could match a later
    // request's serial. The reset below also drops a request held for initialisation.
    const std::uint64_t serial = s.banner.serial + 1;
    s.banner = BannerUnit{};
    s.banner.requests = requests;
    s.banner.serial = serial;
}

void AdNetwork::OnApplicationPause(bool paused) { State().paused = paused; }

void AdNetwork::AddHandler(AdEvent event, std::string key, AdHandler handler) {
    // Refused before the state is touched, so a handler already under this key stays.
    if (!handler) {
        Log::Error("Ad network: an empty {0} handler '{1}' is refused", ToString(event), key);
        return;
    }
    // Each handler catches its own error, so the line names it and the others still run.
    State().handlers[Index(event)].AddListener(
        key, [event, key, handler = std::move(handler)](const AdEventInfo& info) {
            try {
                handler(info);
            } catch (const std::exception& e) {
                Log::Error("Ad network: the {0} handler '{1}' failed: {2}", ToString(event), key, e.what());
            } catch (...) {
                Log::Error("Ad network: the {0} handler '{1}' failed", ToString(event), key);
            }
        });
}

void AdNetwork::RemoveHandler(AdEvent event, std::string_view key) {
    State().handlers[Index(event)].RemoveListener(key);
}

std::size_t AdNetwork::HandlerCount(AdEvent event) { return State().handlers[Index(event)].ListenerCount(); }

void AdNetwork::SetServerRewardListener(std::function<void(const AdPlacement&)> listener) {
    State().serverListener = std::move(listener);
}

void AdNetwork::SetSettings(const AdNetworkSettings& settings) {
    AdNetworkState& s = State();
    s.settings = settings;
    s.settingsLoaded = true;
}

const AdNetworkSettings& AdNetwork::Settings() { return State().Settings(); }

// Finish reads the flag when the time runs out, so switching during a show decides how that show
// closes.
void AdNetwork::UsePanel(bool on) { State().usePanel = on; }

bool AdNetwork::UsesPanel() { return State().usePanel; }

bool AdNetwork::CloseShow() {
    AdNetworkState& s = State();
    if (!s.show) return false;
    // Read before Close empties the show. A 10-second video closed after 4 seconds is early and
    // pays nothing.
    const bool early = !s.show->finished;
    s.Close(early);
    return true;
}

bool AdNetwork::ClickBanner() {
    AdNetworkState& s = State();
    if (!s.banner.loaded || s.banner.hidden) return false;
    s.Queue(AdEvent::BannerClicked);
    // A tap while the page is open queues another BannerClicked but no second
    // BannerScreenPresented, so presented and dismissed events stay paired.
    if (!s.bannerScreen) {
        s.bannerScreen = true;
        s.Queue(AdEvent::BannerScreenPresented);
    }
    return true;
}

bool AdNetwork::CloseBannerScreen() {
    AdNetworkState& s = State();
    if (!s.bannerScreen) return false;
    s.bannerScreen = false;
    s.Queue(AdEvent::BannerScreenDismissed);
    return true;
}

bool AdNetwork::IsInitialized() { return State().initialized; }

const std::vector<AdInitCall>& AdNetwork::InitCalls() { return State().initCalls; }

const std::string& AdNetwork::UserId() { return State().userId; }

bool AdNetwork::IsPaused() { return State().paused; }

bool AdNetwork::IsManualLoadRewardedVideo() { return State().manualRewarded; }

int AdNetwork::LoadRequests(AdUnit unit) {
    AdNetworkState& s = State();
    return unit == AdUnit::Banner ? s.banner.requests : s.Unit(unit).requests;
}

// Records are not removed, so indexes stay valid, but a later show may move them: don't keep
// references to elements.
const std::vector<AdShowRecord>& AdNetwork::Shows() { return State().shows; }

bool AdNetwork::IsShowing() { return State().show.has_value(); }

// Also 0 for a finished advert waiting for its close button, so use IsShowing to tell whether one
// is up.
float AdNetwork::ShowSecondsLeft() {
    AdNetworkState& s = State();
    return s.show ? std::max(0.0f, s.show->secondsLeft) : 0.0f;
}

AdBannerState AdNetwork::Banner() {
    const BannerUnit& b = State().banner;
    // A request held for initialisation is reported as loading.
    return AdBannerState{b.loading || b.held, b.loaded, b.loaded && !b.hidden, b.position};
}

bool AdNetwork::IsBannerScreenOpen() { return State().bannerScreen; }

}  // namespace qb
