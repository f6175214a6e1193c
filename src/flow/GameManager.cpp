// GameManager: the start-up chain, saving, the offline pause, the shop road, rewards, the forced notice and the
// front to adverts and offer walls.
#include "flow/GameManager.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/AddressablesManager.h"
#include "core/SoundManager.h"
#include "core/Utilities.h"
#include "core/VibrationManager.h"
#include "data/DataTableManager.h"
#include "data/GameSave.h"
#include "data/SaveGameManager.h"
#include "flow/GameBootstrap.h"
#include "flow/GameRules.h"
#include "flow/LevelManager.h"
#include "flow/RatingManager.h"
#include "gameplay/EmotionManager.h"
#include "gameplay/MapManager.h"
#include "platform/base/Math.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/Canvas.h"
#include "services/KorvexSupport.h"
#include "ui/BaseUIComp.h"
#include "ui/CanvasManager.h"
#include "ui/ForceNotifyDialog.h"
#include "ui/MainMenuUI.h"
#include "ui/SplashScreen.h"

namespace quorble {
namespace {

using korvex::KorvexSupport;
using korvex::RewardAdsPosition;

constexpr const char* kNoRewardAds = "No reward ads available! Please try again later.";
constexpr const char* kNoAds = "No ads available! Please try again later";

// Turns a captured exception into log text by rethrowing it. The pointer must not be null, because
// rethrowing a null one is undefined behaviour; callers test their error first. Anything not
// derived from std::exception gives "unknown error".
std::string ErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// Holds the replaceable clock in a function-local static, so it exists from the first call
// whatever the initialisation order. An empty function means no override is set, and Now() then
// falls back to the Unix clock.
std::function<std::int64_t()>& NowSource() {
    static std::function<std::int64_t()> now;
    return now;
}

std::int64_t Now() { return NowSource() ? NowSource()() : Utilities::GetUnixTimestamp(); }

// Without a save record the answer is false, so adverts stay on.
bool IsRemoveAds() {
    GameSave* save = GameSave::I();
    return save && save->IsRemoveAds();
}

// One step of the start-up chain, run by GameManager::StartupFlow.
struct StartupStep {
    const char* name;                                  // in "Start-up: <name> failed: <error>"
    qb::Task<void> (*run)(qb::Ref<GameManager> self);  // started when the step begins
    bool guarded = true;                               // false: a throw ends the chain (it handles its own)
    std::optional<GameManager::StartupStage> stage;    // entered as the step begins
    std::optional<float> progress;                     // the start-up's share of the splash bar, likewise
    int framesAfter = 0;                               // frames waited once it is done
};

// Runs one start-up step; an error it raises is logged and the chain goes on.
qb::Task<void> RunStep(std::string name, std::function<qb::Task<void>()> start) {
    std::exception_ptr error;
    try {
        qb::Task<void> step = start();
        co_await step;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) qb::Log::Error("Start-up: {0} failed: {1}", name, ErrorText(error));
}

// Opens a screen, awaited until shown; a screen that cannot open is logged and gives none.
qb::Task<qb::Ref<BaseUIComp>> OpenScreen(std::string identifier, std::optional<UIParameters> parameters) {
    std::exception_ptr error;
    qb::Ref<BaseUIComp> screen;
    try {
        // The identifier is passed without a move because the error message below still needs it
        // after the wait.
        screen = co_await CanvasManager::Push(identifier, std::move(parameters));
    } catch (...) {
        error = std::current_exception();
    }
    if (error) qb::Log::Error("GameManager: cannot open '{0}': {1}", identifier, ErrorText(error));
    co_return screen;
}

// Init reporting no menu is logged here, while an exception from it passes through to RunStep,
// which logs it under the step's name.
qb::Task<void> OpenMainMenu(std::string identifier) {
    qb::Ref<BaseUIComp> menu = co_await CanvasManager::Init("", identifier, true);
    if (!menu) qb::Log::Error("Start-up: the main menu '{0}' did not open", identifier);
}

// The progress record loaded, then at most LoadedWaitFrames frames for it to report loaded.
qb::Task<void> LoadProgressRecord(qb::Ref<GameManager> self) {
    bool loadRan = true;
    try {
        GameSave::I()->RegisterSaveData();
        SaveGameManager::I()->Load(true, true, true);
    } catch (const std::exception& e) {
        loadRan = false;
        qb::Log::Error("Start-up: the progress record failed to load: {0}", e.what());
    }
    if (loadRan) {
        for (int frame = 0; frame < GameManager::LoadedWaitFrames && !GameSave::I()->Loaded(); ++frame) {
            co_await qb::Tasks::NextFrame();
            if (!self) co_return;
        }
    }
    if (!GameSave::I()->Loaded())
        qb::Log::Error("Start-up: the progress record did not report loaded; going on with the record as it is");
}

// At most SplashWaitSeconds of real time for a full splash bar.
qb::Task<void> WaitForSplash(qb::Ref<GameManager> self) {
    const float splashStart = qb::Time::UnscaledTime();
    while (!SplashScreen::IsLoadingFinished()) {
        if (qb::Time::UnscaledTime() - splashStart >= GameManager::SplashWaitSeconds) {
            qb::Log::Error("Start-up: the splash bar did not fill within {0} seconds; going on",
                           GameManager::SplashWaitSeconds);
            break;
        }
        co_await qb::Tasks::NextFrame();
        if (!self) co_return;
    }
}

// Closes the loading overlay through its Hide; when that fails, or leaves it open, it is closed directly.
qb::Task<void> CloseOverlay(qb::Ref<BaseUIComp> overlay) {
    if (!overlay.IsValid()) co_return;
    std::exception_ptr error;
    try {
        co_await overlay->Hide();
    } catch (...) {
        error = std::current_exception();
    }
    if (error) qb::Log::Error("GameManager: the loading overlay failed to hide: {0}", ErrorText(error));
    // The reference is resolved again after the wait, since the screen may have been destroyed
    // while it was hiding. Only a screen that still exists and is still active is popped.
    if (BaseUIComp* screen = overlay.Get(); screen && screen->gameObject().ActiveSelf())
        CanvasManager::PopSelf(*screen, false);
}

// Refreshes the services user record after a reward the backend pays; a failure only reaches the log.
qb::Task<void> RefreshUserLogged() {
    std::exception_ptr error;
    try {
        co_await KorvexSupport::RefreshUserAsync();
    } catch (...) {
        error = std::current_exception();
    }
    if (error) qb::Log::Error("GameManager: the user refresh failed: {0}", ErrorText(error));
}

// The notice's parameters (built outside any co_await expression).
std::optional<UIParameters> NoRewardAdsNotice() {
    UIParameters parameters;
    parameters.emplace_back(std::string(kNoRewardAds));
    return parameters;
}

void ShowFlyText(const std::string& text) {
    auto& event = CanvasManager::OnShowFlyText();
    if (!event.Empty()) event.Invoke(text);
}

// Hides the screen and waits for it to leave the top of its layer; false when it has not within the bound.
qb::Task<bool> CloseTop(qb::Ref<BaseUIComp> screen, eUILayer layer, int maxFrames) {
    auto stillOnTop = [screen, layer] { return screen && CanvasManager::GetCurrentMenuByLayer(layer) == screen.Get(); };
    std::exception_ptr error;
    std::optional<qb::Task<void>> hide;
    try {
        hide.emplace(screen->Hide());
    } catch (...) {
        error = std::current_exception();
    }
    for (int frame = 0; frame < maxFrames && stillOnTop() && hide && !hide->IsCompleted(); ++frame)
        co_await qb::Tasks::NextFrame();
    if (hide && hide->IsCompleted()) {
        try {
            hide->Result();
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (error)
        qb::Log::Error("GoShop: '{0}' failed to hide: {1}", screen ? screen->UIIdentifier : "", ErrorText(error));
    // A Hide that has run (or given up) but left the screen on top: a few frames more for a late close.
    for (int frame = 0; frame < maxFrames && stillOnTop(); ++frame) co_await qb::Tasks::NextFrame();
    co_return !stillOnTop();
}

}  // namespace

void GameManager::Awake() {
    // A theme assigned before Awake is kept; content is read only when none was given.
    if (!uiTheme) uiTheme = std::make_shared<const UITheme>(UITheme::Load());
    // A new manager is a new run.
    currentLoadingProgress_ = 0.0f;
}

void GameManager::Start() {
    // Only the game's own manager sets the process-wide frame rate and tween engine, both before
    // the start-up chain begins.
    if (!startupOnFirstFrame) return;
    qb::Time::SetTargetFrameRate(60);
    qb::TweenEngine::Init(true, false, qb::TweenLogBehaviour::ErrorsOnly);
    qb::TweenEngine::SetCapacity(200, 10);
    DoInitialize();
}

std::string GameManager::GetUIString(eUIID id) const {
    if (!uiTheme) {
        qb::Log::Error("GameManager has no UI theme; '{0}' opens by its own name", ToString(id));
        return ToString(id);
    }
    return uiTheme->GetUIPrefab(id);
}

void GameManager::SetNowSource(std::function<std::int64_t()> now) { NowSource() = std::move(now); }

// ---- start-up

void GameManager::DoInitialize() {
    // The flag is set before the routine starts and is not cleared again, so a repeated call, even
    // one made from inside the first steps, cannot run a second chain beside the first.
    if (initializeStarted_) {
        qb::Log::Warning("GameManager: the start-up has already begun");
        return;
    }
    initializeStarted_ = true;
    qb::Tasks::StartRoutine(*this, StartupFlow(this));
}

qb::Task<void> GameManager::StartupFlow(qb::Ref<GameManager> self) {
    using Self = qb::Ref<GameManager>;
    using S = GameManager::StartupStage;
    // Each step is awaited before the next, so the splash screen follows one road; a guarded step that fails is
    // logged and the chain goes on. The unguarded ones (the content catalogue check, the tables check, the
    // progress record, the splash bar, the splash screen's end, the save timer and the banner) handle their own
    // failures: a throw from one of them ends the chain there. The waits on outside input are bounded, so the
    // splash never stays for good.
    static const StartupStep steps[] = {
        {.name = "the content download",
         .run = [](Self) { return AddressablesManager::I()->DoInialize(); },
         .stage = S::Loading},
        {.name = "the content catalogue check",
         .run = [](Self self) -> qb::Task<void> {
             if (!AddressablesManager::I()->HasInit()) {
                 qb::Log::Error(
                     "Start-up: the content catalogue could not be read; going on without downloaded content");
                 self->ForceNotify(std::string(LoadFailedText));
             }
             co_return;
         },
         .guarded = false},
        // The arena and camera templates, "MapManager" and "CameraRig".
        {.name = "the content templates",
         .run = [](Self) -> qb::Task<void> {
             GameBootstrap::OnAssetsReady();
             co_return;
         }},
        {.name = "the tables", .run = [](Self) { return DataTableManager::I()->DoInitialize(); }},
        {.name = "the tables check",
         .run = [](Self self) -> qb::Task<void> {
             std::string missing;
             for (std::string_view key : DataTableManager::TableKeys)
                 if (!DataTableManager::I()->HasTable(key)) missing += (missing.empty() ? "" : ", ") + std::string(key);
             if (!missing.empty()) {
                 qb::Log::Error("Start-up: tables missing or empty: {0}", missing);
                 self->ForceNotify(std::string(LoadFailedText));
             }
             co_return;
         },
         .guarded = false},
        {.name = "the progress record", .run = &LoadProgressRecord, .guarded = false},
        {.name = "the match effects", .run = [](Self) { return LevelManager::I()->DoInitialize(); }, .progress = 0.25f},
        {.name = "the emotion effects",
         .run = [](Self) { return EmotionManager::I()->DoInitialize(); },
         .framesAfter = 1},
        {.name = "the splash bar",
         .run = &WaitForSplash,
         .guarded = false,
         .stage = S::WaitingForSplash,
         .progress = 0.4f,
         .framesAfter = 1},
        {.name = "the sound switches",
         .run = [](Self) -> qb::Task<void> {
             GameSave* save = GameSave::I();
             SoundManager::I()->SoundOn(save->SoundOn());
             SoundManager::I()->MusicOn(save->MusicOn());
             VibrationManager::I()->VibrationOn(save->VibrationOn());
             co_return;
         }},
        {.name = "the main menu",
         .run = [](Self self) { return OpenMainMenu(self->GetUIString(eUIID::MainMenuUI)); },
         .stage = S::OpeningMainMenu},
        {.name = "the home map", .run = [](Self) { return MapManager::I()->DoInitialize(); }},
        {.name = "the splash screen's end",
         .run = [](Self) -> qb::Task<void> {
             SplashScreen::DeactiveSplashScreen();
             co_return;
         },
         .guarded = false},
        {.name = "the map skin", .run = [](Self) { return MapManager::I()->LoadSkin(); }},
        {.name = "the daily-login bookkeeping",
         .run = [](Self self) -> qb::Task<void> {
             self->Login();
             co_return;
         }},
        // Saves every 3 s of game time, the bottom banner, then the connectivity handlers.
        {.name = "the save timer and the banner",
         .run = [](Self self) -> qb::Task<void> {
             qb::Tasks::StartRoutine(*self, self->SaveDataPeriocdically(3.0f));
             KorvexSupport::ShowBanner(korvex::KorvexBannerPosition::BOTTOM);
             self->InstallConnectivityHandlers();
             co_return;
         },
         .guarded = false},
    };

    self->stage_ = StartupStage::LoggingIn;
    while (true) {
        qb::Task<bool> attempt = LoginUserFlow(self);
        bool loggedIn = co_await attempt;
        if (!self) co_return;
        if (loggedIn) break;
    }
    for (const StartupStep& step : steps) {
        if (step.stage) self->stage_ = *step.stage;
        if (step.progress) currentLoadingProgress_ = *step.progress;
        if (step.guarded) {
            qb::Task<void> run = RunStep(step.name, [&step, self] { return step.run(self); });
            co_await run;
        } else {
            qb::Task<void> run = step.run(self);
            co_await run;
        }
        for (int frame = 0; frame < step.framesAfter; ++frame) co_await qb::Tasks::NextFrame();
        if (!self) co_return;
    }
    self->stage_ = StartupStage::Running;
}

void GameManager::InstallConnectivityHandlers() {
    qb::Ref<GameManager> manager = this;
    KorvexSupport::onInternetDisconnected().AddListener([manager] {
        if (GameManager* game = manager.Get()) game->OnInternetDisconnected();
    });
    KorvexSupport::onInternetConnected().AddListener([manager] {
        if (GameManager* game = manager.Get()) game->OnInternetConnected();
    });
}

qb::Task<bool> GameManager::LoginUser() { return LoginUserFlow(this); }

qb::Task<bool> GameManager::LoginUserFlow(qb::Ref<GameManager> self) {
    bool success = false;
    std::exception_ptr error;
    try {
        korvex::KorvexResultRequest result = co_await KorvexSupport::LoginAsync();
        success = result.isSuccess;
    } catch (...) {
        error = std::current_exception();
    }
    // An attempt that faulted gave no result: it counts as a failed one.
    if (error) qb::Log::Error("Login: the services login faulted: {0}", ErrorText(error));
    if (success) {
        qb::Log::Info("Login Successfully!");
        co_return true;
    }
    qb::Log::Error("Login Failed");
    // The answer is held back until the notice has closed, so a caller that loops on false does
    // not retry behind an open notice.
    qb::Task<void> notice = ForceNotifyFlow(self, std::string(LoginFailedText));
    co_await notice;
    co_return false;
}

void GameManager::Login() {
    GameSave* save = GameSave::I();
    RatingManager::I()->CheckLogin();
    if (RatingManager::IsLaterLocalDay(Now(), save->LastLoginTime()))
        save->SetDailyLoginCount(qb::math::SaturatingAdd(save->DailyLoginCount(), 1));
    save->UpdateLastLoginTime();

    const auto claimed = static_cast<long long>(save->ClaimedDailyRewards().size());
    const auto rewards = static_cast<long long>(DataTableManager::I()->DailyLoginConfig().records.size());
    if (GameRules::DailyLoginBadge(claimed, save->DailyLoginCount(), rewards))
        save->SetNotifiOn(MainMenuPart::DailyLoginNotify);
    else
        save->SetNotifiOff(MainMenuPart::DailyLoginNotify);
}

// ---- saving

qb::Task<void> GameManager::SaveDataPeriocdically(float interval) {
    // A routine of the manager: it stops with it, so the manager is alive whenever it resumes.
    while (true) {
        // The delay runs in game time, so these saves pause while the time scale is 0, as during
        // the offline pause.
        co_await qb::Tasks::Delay(interval);
        SaveNow();
    }
}

void GameManager::SaveNow() {
    // Never through I(): at the end of the run that would make new, empty managers.
    if (!SaveGameManager::instantiated() || !GameSave::instantiated()) return;
    SaveGameManager::I()->Save(true, true, true);
}

void GameManager::OnApplicationFocus(bool hasFocus) {
    if (hasFocus || !startupOnFirstFrame) return;
    qb::Log::Info("Application lose focus after {0} seconds", qb::Time::TimeSinceStart());
    SaveNow();
}

void GameManager::OnApplicationQuit() {
    if (!startupOnFirstFrame) return;
    LogEnding();
    SaveNow();
}

void GameManager::OnDestroy() {
    if (!startupOnFirstFrame) return;
    LogEnding();
    SaveNow();
}

void GameManager::LogEnding() {
    // A quit destroys the manager right after: one ending, one line.
    if (endingLogged_) return;
    endingLogged_ = true;
    qb::Log::Info("Application ending after {0} seconds", qb::Time::TimeSinceStart());
}

// ---- rewards and the shop road

void GameManager::ClaimReward(eRewardType rewardType, const std::string& value) {
    if (rewardType != eRewardType::Coin && rewardType != eRewardType::Skin) return;
    std::optional<int> number = GameRules::ParseDecimal(value);
    if (!number) {
        qb::Log::Error("ClaimReward: '{0}' is not a decimal integer; nothing granted", value);
        return;
    }
    if (rewardType == eRewardType::Coin) {
        GameSave::I()->EarnCoin(*number);
        return;
    }
    const SkinData* skin = DataTableManager::I()->SkinConfig().GetRecord(*number);
    if (!skin) {
        qb::Log::Error("ClaimReward: unknown skin id {0}; skipped", *number);
        return;
    }
    GameSave::I()->UnlockSkin(*skin);
    UIParameters parameters;
    parameters.emplace_back(*skin);
    OpenScreen(GetUIString(eUIID::NewSkinDialog), std::move(parameters)).Forget();
    if (MainMenuUI* menu = MainMenuUI::I.Get()) menu->Load3DSkin();
    MapManager::I()->LoadSkin().Forget();
}

void GameManager::GoShop() { GoShopFlow(GetUIString(eUIID::SkinDialog), GetUIString(eUIID::MainMenuUI)).Forget(); }

qb::Task<void> GameManager::GoShopFlow(std::string skinShop, std::string mainMenu) {
    const std::pair<eUILayer, const std::string*> layers[] = {{eUILayer::Popup, &skinShop},
                                                              {eUILayer::Menu, &mainMenu}};
    for (const auto& [layer, keep] : layers) {
        while (BaseUIComp* top = CanvasManager::GetCurrentMenuByLayer(layer)) {
            if (top->UIIdentifier == *keep) break;
            qb::Ref<BaseUIComp> screen = top;
            std::string name = top->UIIdentifier;
            qb::Task<bool> close = CloseTop(screen, layer, GoShopCloseFrames);
            if (!co_await close) {
                qb::Log::Error("GoShop: '{0}' did not close; the skin shop is not opened", name);
                co_return;
            }
        }
    }
    UIParameters parameters;
    parameters.emplace_back(true);
    qb::Task<qb::Ref<BaseUIComp>> open = OpenScreen(skinShop, std::move(parameters));
    co_await open;
}

// ---- the forced notice

ForceNotifyDialog* GameManager::Notice() {
    // A notice that has been destroyed resolves to null here, so a new one is made in its place.
    // Without a UI canvas it is created with no parent.
    if (ForceNotifyDialog* notice = forceNotifyDialog.Get()) return notice;
    qb::Canvas* canvas = CanvasManager::UICanvas();
    forceNotifyDialog = &ForceNotifyDialog::Create(canvas ? &canvas->transform() : nullptr);
    return forceNotifyDialog.Get();
}

bool GameManager::IsForceNotifyShowing() const {
    ForceNotifyDialog* notice = forceNotifyDialog.Get();
    return notice && notice->gameObject().ActiveSelf();
}

qb::Task<void> GameManager::ForceNotifyAsync(std::string text) { return ForceNotifyFlow(this, std::move(text)); }

qb::Task<void> GameManager::ForceNotifyFlow(qb::Ref<GameManager> self, std::string text) {
    // The manager is needed only for this lookup; after it the flow holds just the notice, so it
    // can finish even if the manager goes away.
    qb::Ref<ForceNotifyDialog> notice = self ? self->Notice() : nullptr;
    if (!notice) {
        qb::Log::Error("GameManager: no forced notice for '{0}'", text);
        co_await qb::Tasks::NextFrame();  // never let a caller's retry loop spin within one frame
        co_return;
    }
    std::exception_ptr error;
    try {
        co_await notice->Show(text);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        qb::Log::Error("GameManager: the forced notice failed to show: {0}", ErrorText(error));
        // The wait sits outside the handler because co_await is not allowed in a catch block. It
        // also guarantees that a failed Show costs at least one frame.
        co_await qb::Tasks::NextFrame();
    }
    // A destroyed notice counts as closed, otherwise the caller would wait for ever on a screen
    // that nobody can dismiss.
    co_await qb::Tasks::WaitUntil([notice] { return !notice || !notice->gameObject().ActiveSelf(); });
}

void GameManager::ForceNotify(std::string text) {
    ForceNotifyDialog* notice = Notice();
    // A notice already on screen keeps its current text; the new one is dropped, not queued.
    // ForceNotifyFlow differs, as it calls Show in either case.
    if (!notice || notice->gameObject().ActiveSelf()) return;
    notice->Show(std::move(text)).Forget();
}

// ---- connectivity

void GameManager::OnInternetDisconnected() {
    // The earlier pause routine is stopped first, so that two of them never compete over the time
    // scale and the notice.
    if (offlinePause_.IsValid()) qb::Tasks::StopRoutine(offlinePause_);
    offlinePause_ = qb::Tasks::StartRoutine(*this, IOnInternetDisconnected());
}

qb::Task<void> GameManager::IOnInternetDisconnected() {
    // A routine of the manager: it stops with it, so the manager is alive whenever it resumes.
    const float timeScale = qb::Time::TimeScale();
    // With the scale at 0 game time stands still, so the waits below must use real time or they
    // would never end.
    qb::Time::SetTimeScale(0);
    const std::string text(NoInternetText);
    ForceNotify(text);
    co_await qb::Tasks::Delay(1.0f, qb::TimeKind::Real);
    while (!KorvexSupport::IsInternetConnected()) {
        // Asked again every second while offline, so a notice the player closes comes back. Once
        // the connection returns, the game stays paused until the notice is closed; a scale of 0.5
        // beforehand is then restored as 0.5.
        ForceNotify(text);
        co_await qb::Tasks::Delay(1.0f, qb::TimeKind::Real);
    }
    while (IsForceNotifyShowing()) co_await qb::Tasks::Delay(1.0f, qb::TimeKind::Real);
    // A second disconnection during a pause restarts this with the scale already 0.
    qb::Time::SetTimeScale(timeScale == 0 ? 1.0f : timeScale);
    // Clearing the handle marks the pause as over, so the next disconnection does not try to stop
    // a finished routine.
    offlinePause_ = {};
}

void GameManager::OnInternetConnected() { KorvexSupport::RefreshUserAsync().Forget(); }

// ---- adverts and offer walls
// The coroutines below read what they need from the manager before their first wait and never touch it
// afterwards: the manager may be gone when the services answer.

qb::Task<bool> GameManager::ShowAdsReward(RewardAdsPosition adsPosition, std::string reason) {
    // Only the Normal position is granted without an advert; the other positions still have to
    // play one even when adverts are removed.
    if (adsPosition == RewardAdsPosition::Normal && IsRemoveAds()) co_return true;
    if (!KorvexSupport::IsRewardedVideoAvailable()) {
        std::optional<UIParameters> notice = NoRewardAdsNotice();
        // This waits until the notice is shown, not until it is closed, so the caller gets its
        // false while the notice is still open.
        co_await OpenScreen(GetUIString(eUIID::NotifyDialog), std::move(notice));
        co_return false;
    }
    // The overlay may be empty when it could not open; the advert still runs, and CloseOverlay
    // ignores an empty reference.
    qb::Ref<BaseUIComp> overlay = co_await OpenScreen(GetUIString(eUIID::LoadingDialog), std::nullopt);

    bool success = false;
    std::exception_ptr error;
    try {
        korvex::KorvexResutlAds result = co_await KorvexSupport::ShowVideoRewardAsync(adsPosition);
        success = result.isSuccess;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) qb::Log::Error("GameManager: the rewarded advert failed: {0}", ErrorText(error));

    const char* position = korvex::ToString(adsPosition);
    if (success) {
        qb::Log::Info("Get {0} ads for {1} successfully", position, reason);
        // The refresh is awaited under the overlay, so a shop caller gets its answer only after
        // the user record has been asked for again. A failed refresh is logged and does not turn
        // the success into a failure.
        if (adsPosition == RewardAdsPosition::Shop) co_await RefreshUserLogged();
    } else {
        qb::Log::Info("Get {0} ads for {1} failed", position, reason);
        ShowFlyText(kNoAds);
    }
    co_await CloseOverlay(overlay);
    co_return success;
}

qb::Task<void> GameManager::ShowInterstitialAds() {
    if (IsRemoveAds()) co_return;
    qb::Ref<BaseUIComp> overlay = co_await OpenScreen(GetUIString(eUIID::LoadingDialog), std::nullopt);

    bool shown = false;
    std::exception_ptr error;
    try {
        shown = co_await KorvexSupport::ShowInterstitialAdAsync();
    } catch (...) {
        error = std::current_exception();
    }
    if (error) qb::Log::Error("GameManager: the interstitial advert failed: {0}", ErrorText(error));
    // A thrown error leaves shown false, so it takes the same path as an advert that was not
    // shown: the fly text appears and the overlay is closed.
    if (shown) {
        qb::Log::Info("Show interstitial ads successfully");
    } else {
        qb::Log::Info("Show interstitial ads failed");
        ShowFlyText(kNoAds);
    }
    co_await CloseOverlay(overlay);
}

bool GameManager::HasTapJoy() const { return KorvexSupport::IsHasTapJoy(); }

bool GameManager::HasFyber() const { return KorvexSupport::fyberOfferWall().isHas(); }

namespace {

// One offer-wall opening under the loading overlay; a shown wall refreshes the user record before answering.
qb::Task<bool> ShowOfferWall(std::string overlayId, const char* name, bool useFyber) {
    // The caller's name pointer is kept across the waits, so it must point to text that outlives
    // the call, such as the string literals passed below.
    qb::Ref<BaseUIComp> overlay = co_await OpenScreen(std::move(overlayId), std::nullopt);

    bool shown = false;
    std::exception_ptr error;
    try {
        if (useFyber)
            shown = co_await KorvexSupport::fyberOfferWall().ShowAsync();
        else
            shown = co_await KorvexSupport::ShowTapJoyAsync();
    } catch (...) {
        error = std::current_exception();
    }
    if (error) qb::Log::Error("GameManager: the {0} offer wall failed: {1}", name, ErrorText(error));
    if (shown) {
        qb::Log::Info("Show {0} successfully", name);
        // The user record is refreshed before the overlay closes. A wall that did not show skips
        // this and, unlike the adverts, is only logged, with no fly text for the player.
        co_await RefreshUserLogged();
    } else {
        qb::Log::Info("Show {0} failed", name);
    }
    co_await CloseOverlay(overlay);
    co_return shown;
}

}  // namespace

// Not a coroutine itself: the overlay identifier is read from the manager during this call, so the
// task it returns does not depend on the manager.
qb::Task<bool> GameManager::ShowTapJoy() { return ShowOfferWall(GetUIString(eUIID::LoadingDialog), "TapJoy", false); }

qb::Task<bool> GameManager::ShowFyber() { return ShowOfferWall(GetUIString(eUIID::LoadingDialog), "Fyber", true); }

void GameManager::TestNotify() { OpenScreen(GetUIString(eUIID::NotifyDialog), NoRewardAdsNotice()).Forget(); }

}  // namespace quorble
