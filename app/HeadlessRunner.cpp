// The headless runner: start-up, matches played from the main menu on the autopilot, and their report.
#include "HeadlessRunner.h"

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <system_error>

#include "AdvertWatcher.h"
#include "core/EventDispatcher.h"
#include "data/GameSave.h"
#include "flow/GameBootstrap.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/MatchDriver.h"
#include "gameplay/MapManager.h"
#include "gameplay/PlayerControl.h"
#include "gameplay/StatSystem.h"
#include "platform/base/Format.h"
#include "platform/log/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/DataFolder.h"
#include "platform/time/Time.h"
#include "platform/ui/UILayoutReader.h"
#include "ui/CanvasManager.h"
#include "ui/MainMenuUI.h"
#include "ui/ResultDialog.h"
#include "ui/ReviveDialog.h"
#include "ui/eUIID.h"

namespace quorble::app {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A fresh folder under the system's temporary directory.
std::filesystem::path MakeTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorble-run-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::error_code ec(errno, std::generic_category());
        throw std::filesystem::filesystem_error("cannot make a temporary data folder", pattern, ec);
    }
    return pattern;
}

BaseUIComp* OpenScreen(eUIID id) {
    GameManager* game = GameManager::I();
    return game ? CanvasManager::IsSpecificUIShown(game->GetUIString(id)) : nullptr;
}

// Watches the leader board as places are given: who took each place and their kills at that moment (an NPC's
// statistics are cleared when it goes back to its pool right after).
class BoardWatch final : public qb::Component {
    QB_COMPONENT(BoardWatch)
public:
    struct Entry {
        std::string name;
        int kills = 0;
    };
    std::map<qb::ObjectId, Entry, bool (*)(qb::ObjectId, qb::ObjectId)> seen{[](qb::ObjectId a, qb::ObjectId b) {
        return a.index != b.index ? a.index < b.index : a.generation < b.generation;
    }};

protected:
    void OnEnable() override { EventDispatcher::I()->RegisterListener(EventID::RankChanged, Callback()); }
    void OnDisable() override {
        // Not made anew while the engine goes down.
        if (EventDispatcher::instantiated()) EventDispatcher::I()->RemoveListener(EventID::RankChanged, Callback());
    }

private:
    EventCallback Callback() {
        return EventCallback::Lambda(this, [this](qb::Component*, const EventArgs* args) {
            if (!args || args->size() < 2) return;
            const auto* ref = std::any_cast<qb::Ref<BaseCharacter>>(&(*args)[1]);
            BaseCharacter* character = ref ? ref->Get() : nullptr;
            if (!character) return;
            const StatSystem* stats = character->GetStatSystem();
            seen[character->Id()] = Entry{character->Name(), stats ? stats->GetKill() : 0};
        });
    }
};

}  // namespace

struct HeadlessRunner::State {
    HeadlessRunDef def;
    std::ostream* out = nullptr;
    std::ostream* notes = nullptr;
    std::filesystem::path dataFolder;
    bool temporaryFolder = false;
    qb::ManualClock clock;
    std::unique_ptr<qb::Engine> engine;
    bool started = false;
    Clock::time_point realStart = Clock::now();
    qb::Ref<BoardWatch> watch;
    qb::Ref<BaseUIComp> closing;  // the stray popup the player is closing
    AdvertWatcher adverts;        // the player's choices with --watch-adverts
    MatchDriver driver{{.frame = [this] { Frame(); }, .now = [this] { return clock.Now(); }}};

    void Frame() {
        clock.Advance(FrameSeconds);
        engine->Frame();
    }

    // A popup left over the screen a player wants (a notice, the rating prompt): the player closes it, once.
    void CloseStrayPopup(const BaseUIComp* wanted) {
        if (closing && !closing->gameObject().ActiveInHierarchy()) closing.Reset();
        BaseUIComp* top = CanvasManager::GetCurrentMenuByLayer(eUILayer::Popup);
        if (!top || top == wanted || top == closing.Get() || !top->gameObject().ActiveInHierarchy()) return;
        *notes << "runner: closing '" << top->UIIdentifier << "'\n";
        closing = top;
        top->Hide().Forget();
    }
};

HeadlessRunner::HeadlessRunner(HeadlessRunDef def) : state(std::make_unique<State>()) {
    State& s = *state;
    s.def = std::move(def);
    s.adverts = AdvertWatcher(s.def.watchAdverts);
    s.out = s.def.out ? s.def.out : &std::cout;
    s.notes = s.def.notes ? s.def.notes : &std::cerr;
    if (s.def.dataFolder.empty()) {
        s.dataFolder = MakeTemporaryFolder();
        s.temporaryFolder = true;
    } else {
        s.dataFolder = s.def.dataFolder;
        std::filesystem::create_directories(s.dataFolder);
    }
    *s.notes << "data folder: " << s.dataFolder.string()
             << (s.temporaryFolder ? " (temporary, removed at the end)" : "") << "\n";
    if (s.def.quietLog) qb::Log::SetMinimumLevel(qb::LogLevel::Warning);
    qb::DataFolder::SetPath(s.dataFolder);
    s.engine = std::make_unique<qb::Engine>(qb::EngineDef{&s.clock, s.def.seed});
    // The engine takes 0 for "from the clock"; the run's seed is used as it is.
    s.engine->ReseedRandom(s.def.seed);
    // Nothing reads the frames of a headless run: build none.
    qb::RenderSystem::Headless().SetRecording(false);
    qb::Time::SetFixedDeltaTime(FixedStepSeconds);
    qb::Time::SetTargetFrameRate(60);
}

HeadlessRunner::~HeadlessRunner() {
    State& s = *state;
    if (s.engine) {
        s.engine->Quit();
        s.engine.reset();
    }
    if (s.def.quietLog) qb::Log::SetMinimumLevel(qb::LogLevel::Info);
    if (s.temporaryFolder) {
        std::error_code ec;
        std::filesystem::remove_all(s.dataFolder, ec);
    }
}

const std::filesystem::path& HeadlessRunner::DataFolder() const { return state->dataFolder; }

double HeadlessRunner::SimulatedSeconds() const { return qb::Time::TimeSinceStart(); }

StartupReport HeadlessRunner::StartUp() {
    State& s = *state;
    StartupReport report;
    const Clock::time_point start = Clock::now();
    GameBootstrapDef bootstrap;
    bootstrap.dataFolder = s.dataFolder;
    bootstrap.offlineBackend = true;
    bootstrap.backend = s.def.backend;
    GameManager* game = GameBootstrap::Build(bootstrap);
    if (!game) {
        *s.notes << "runner: the game could not be assembled\n";
        return report;
    }
    qb::Ref<GameManager> manager = game;
    double splash = 0;
    bool ready = false;
    const double until = s.clock.Now() + StartupLimitSeconds;
    while (s.clock.Now() < until) {
        GameManager* g = manager.Get();
        if (g && g->Stage() == GameManager::StartupStage::Running)
            if (MainMenuUI* menu = MainMenuUI::I.Get(); menu && menu->gameObject().ActiveInHierarchy()) {
                ready = true;
                break;
            }
        const bool easing = g && g->Stage() == GameManager::StartupStage::WaitingForSplash;
        const Clock::time_point before = Clock::now();
        s.Frame();
        if (easing) splash += SecondsSince(before);
        ++report.frames;
    }
    report.realSeconds = SecondsSince(start);
    report.splashRealSeconds = splash;
    if (!ready) {
        *s.notes << "runner: the start-up did not reach the main menu within " << StartupLimitSeconds << " s\n";
        return report;
    }
    qb::GameObject& runner = qb::GameObject::Create("HeadlessRunner");
    qb::DontDestroyOnLoad(runner);
    s.watch = &runner.AddComponent<BoardWatch>();
    s.started = true;
    report.ok = true;
    return report;
}

MatchReport HeadlessRunner::PlayMatch(int index) {
    State& s = *state;
    MatchReport report;
    report.index = index;
    auto fail = [&](std::string why) -> MatchReport {
        report.failure = std::move(why);
        *s.out << "match " << index << " of " << s.def.matches << "\n";
        *s.out << "failed: " << report.failure << "\n";
        s.out->flush();
        return report;
    };
    if (!s.started) return fail("the game has not started up");

    GameSave* save = GameSave::I();
    const int coinsBefore = save->Coin();
    const int expBefore = save->Exp();
    s.watch->seen.clear();

    // Home: the menu takes taps once nothing covers its play button.
    auto playButton = [&]() -> qb::GameObject* {
        MainMenuUI* menu = MainMenuUI::I.Get();
        if (!menu || menu->IsPlayStarted() || LevelManager::I()->IsReturningHome()) return nullptr;
        s.CloseStrayPopup(nullptr);
        return qb::UILayoutReader::FindPath(menu->gameObject(), MainMenuUI::PlayButtonPath);
    };
    if (!s.driver.TapWhenReady(playButton, StepLimitSeconds))
        return fail("the main menu's play button could not be pressed");

    LevelManager* manager = LevelManager::I();
    auto running = [&] {
        PlayerControl* player = manager->Player();
        return manager->EnemyList().size() > 1 && !manager->IsEnded() && player && player->IsReady();
    };
    if (!s.driver.RunUntil(running, StepLimitSeconds)) return fail("the match did not start");

    // The match: the revive offer is declined the way a player does it, by its close button (or, watching
    // adverts, taken by its revive button).
    MatchPlayDef play;
    play.gameSecondsLimit = s.def.matchLimitSeconds;
    play.clockSecondsLimit = s.def.matchLimitSeconds * 2 + StepLimitSeconds;  // a time scale left at 0
    play.keepPilot = true;
    play.begin = [&] { s.adverts.BeginMatch(); };
    play.revive.offer = [] { return OpenScreen(eUIID::ReviveDialog); };
    play.revive.choice = [&](BaseUIComp& offer) {
        auto* dialog = dynamic_cast<ReviveDialog*>(&offer);
        return dialog ? s.adverts.ReviveChoice(*dialog)
                      : qb::UILayoutReader::FindPath(offer.gameObject(), "CloseButton");
    };
    play.revive.tapped = [&](const qb::GameObject& button) { s.adverts.Tapped(button); };
    const MatchRun run = s.driver.PlayRunning(play);
    report.gameSeconds = run.gameSeconds;
    if (run.timedOut) {
        // Who stood still, so a stand-off can be looked into.
        std::string still;
        for (const qb::Ref<BaseCharacter>& ref : manager->EnemyList())
            if (BaseCharacter* character = ref.Get())
                still +=
                    (still.empty() ? "" : ", ") + character->Name() + (character == manager->Player() ? " (you)" : "");
        return fail(
            qb::Format("stopped after {0:0.00} s of game time, past the limit of {1:0} s, without an end "
                       "(still in: {2})",
                       report.gameSeconds, s.def.matchLimitSeconds, still));
    }

    // The result screen: the player collects the reward once its buttons are shown (or, watching adverts,
    // doubles it).
    qb::GameObject* chosen = nullptr;
    auto collect = [&]() -> qb::GameObject* {
        auto* result = dynamic_cast<ResultDialog*>(OpenScreen(eUIID::ResultDialog));
        if (!result) return nullptr;
        s.CloseStrayPopup(result);
        return chosen = s.adverts.ResultChoice(*result);
    };
    // What the screen shows when the player leaves it.
    auto snapshot = [&] {
        report.board.clear();
        const auto& board = manager->LeaderBoard();
        const int total = manager->TotalPlayer();
        for (std::size_t k = 0; k < board.size(); ++k) {
            BaseCharacter* character = board[k].Get();
            if (!character) continue;
            BoardEntry entry;
            entry.place = total - static_cast<int>(k);
            entry.player = character == manager->Player();
            auto seen = s.watch->seen.find(character->Id());
            if (seen != s.watch->seen.end()) {
                entry.name = seen->second.name;
                entry.kills = seen->second.kills;
            } else {
                entry.name = character->Name();
                entry.kills = character->GetStatSystem() ? character->GetStatSystem()->GetKill() : 0;
            }
            report.board.insert(report.board.begin(), entry);
        }
        report.stillIn = total - static_cast<int>(report.board.size());
        report.winner = !report.board.empty() && report.board.front().place == 1 ? report.board.front().name : "";
    };
    auto collectAfterSnapshot = [&]() -> qb::GameObject* {
        qb::GameObject* button = collect();
        // Taken every frame until the tap: the last one is what the screen showed when the player left it.
        if (button) snapshot();
        return button;
    };
    if (!s.driver.TapWhenReady(collectAfterSnapshot, StepLimitSeconds))
        return fail("the result screen could not be closed");
    s.adverts.Tapped(*chosen);
    // A double reward's advert: rewarded, the screen goes home by itself; otherwise the player collects.
    while (s.adverts.Enabled() && (s.adverts.AwaitingDouble() || AdvertWatcher::ResultUsable())) {
        if (!s.driver.RunUntil([&] { return !s.adverts.AwaitingDouble(); }, AdvertLimitSeconds))
            return fail("the double reward's advert did not end");
        if (!AdvertWatcher::ResultUsable()) break;
        if (!s.driver.TapWhenReady(collectAfterSnapshot, StepLimitSeconds))
            return fail("the result screen could not be closed");
        s.adverts.Tapped(*chosen);
    }

    auto home = [&] {
        MainMenuUI* menu = MainMenuUI::I.Get();
        return !OpenScreen(eUIID::ResultDialog) && !manager->IsReturningHome() && menu && !menu->IsPlayStarted();
    };
    if (!s.driver.RunUntil(home, StepLimitSeconds)) return fail("the game did not come back to the main menu");

    report.coins = save->Coin() - coinsBefore;
    report.exp = save->Exp() - expBefore;
    report.ok = true;

    std::ostream& out = *s.out;
    out << "match " << index << " of " << s.def.matches << "\n";
    for (const BoardEntry& entry : report.board)
        out << qb::Format("  {0}. {1}{2}  kills {3}\n", entry.place, entry.name, entry.player ? " (you)" : "",
                          entry.kills);
    if (!report.winner.empty())
        out << "winner: " << report.winner << "\n";
    else
        out << "winner: none (" << report.stillIn << " still in the match)\n";
    out << qb::Format("game_time_s={0:0.00} coins={1}{2} exp={3}{4}\n", report.gameSeconds,
                      report.coins >= 0 ? "+" : "", report.coins, report.exp >= 0 ? "+" : "", report.exp);
    s.adverts.Report(out);
    out.flush();
    return report;
}

int HeadlessRunner::Run() {
    State& s = *state;
    const Clock::time_point start = Clock::now();
    *s.out << "quorble headless: matches=" << s.def.matches << " seed=" << s.def.seed << "\n";
    int played = 0;
    int exitCode = 0;
    if (!StartUp().ok) {
        *s.out << "failed: the start-up did not reach the main menu\n";
        exitCode = 1;
    } else {
        for (int i = 1; i <= s.def.matches; ++i) {
            MatchReport match = PlayMatch(i);
            if (!match.ok) {
                exitCode = 1;
                break;
            }
            ++played;
        }
    }
    *s.out << qb::Format("summary: matches={0} simulated_s={1:0.00} real_s={2:0.000}\n", played, SimulatedSeconds(),
                         SecondsSince(start));
    s.out->flush();
    return exitCode;
}

}  // namespace quorble::app
