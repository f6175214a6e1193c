// The play session: the start-up to the main menu, matches played from the menu on the autopilot, and their
// reports.
#include "flow/PlaySession.h"

#include <chrono>
#include <map>

#include "core/EventDispatcher.h"
#include "data/GameSave.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/ShownScreen.h"
#include "gameplay/PlayerControl.h"
#include "gameplay/StatSystem.h"
#include "platform/base/Format.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UILayoutReader.h"
#include "ui/CanvasManager.h"
#include "ui/MainMenuUI.h"
#include "ui/ResultDialog.h"
#include "ui/ReviveDialog.h"
#include "ui/eUIID.h"

namespace quorble {
namespace {

using Clock = std::chrono::steady_clock;

// Real time from the steady clock, which is separate from the driver's clock that the limits are
// measured on.
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Watches the leader board as places are given: who took each place and their kills at that moment (an NPC's
// statistics are cleared when it goes back to its pool right after).
class BoardWatch final : public qb::Component {
    QB_COMPONENT(BoardWatch)
public:
    struct Entry {
        std::string name;
        int kills = 0;
    };
    // Keyed by object id, with the generation as second criterion, so two objects that had the
    // same index at different times keep separate entries. The order itself has no meaning; the
    // map just needs one.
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
            // The second argument carries the character. The pointer form of any_cast gives null
            // for any other type instead of throwing, so an event with different contents is
            // ignored.
            const auto* ref = std::any_cast<qb::Ref<BaseCharacter>>(&(*args)[1]);
            BaseCharacter* character = ref ? ref->Get() : nullptr;
            if (!character) return;
            const StatSystem* stats = character->GetStatSystem();
            // Copies name and kills as plain values, so the entry stays right after the character
            // is reset. A character placed again replaces its earlier entry.
            seen[character->Id()] = Entry{character->Name(), stats ? stats->GetKill() : 0};
        });
    }
};

}  // namespace

struct PlaySession::State {
    // def is declared before adverts and driver, so it is filled first and both can read from it.
    // They must not read from d, which has been moved from by then.
    explicit State(PlaySessionDef d) : def(std::move(d)), adverts(def.watchAdverts), driver(def.driver) {}

    PlaySessionDef def;
    AdvertWatcher adverts;
    MatchDriver driver;
    bool started = false;
    qb::Ref<BoardWatch> watch;
    qb::Ref<BaseUIComp> closing;  // the stray popup the player is closing
    int coinsBefore = 0;          // the record's, when the player went to the match
    int expBefore = 0;

    // A popup left over the screen a player wants (a notice, the rating prompt): the player closes it, once.
    void CloseStrayPopup(const BaseUIComp* wanted, MatchReport& report) {
        // Once the popup has gone inactive it is forgotten, so the same screen can be closed again
        // if it opens later.
        if (closing && !closing->gameObject().ActiveInHierarchy()) closing.Reset();
        BaseUIComp* top = CanvasManager::GetCurrentMenuByLayer(eUILayer::Popup);
        // Skips the screen the player wants and the popup already on its way out. Hide runs on
        // over several frames while this is called each frame, so without the second test one
        // popup would be hidden and reported again and again.
        if (!top || top == wanted || top == closing.Get() || !top->gameObject().ActiveInHierarchy()) return;
        report.closedPopups.push_back(top->UIIdentifier);
        closing = top;
        top->Hide().Forget();
    }
};

PlaySession::PlaySession(PlaySessionDef def) : state_(std::make_unique<State>(std::move(def))) {}

// Defined here, where State is a complete type, because the unique_ptr needs that to delete it.
PlaySession::~PlaySession() = default;

StartupReport PlaySession::StartUp() {
    State& s = *state_;
    StartupReport report;
    // A second start-up is refused before anything is built, and the running game stays as it is.
    if (s.started) {
        report.failure = "the game has already started up";
        return report;
    }
    const Clock::time_point start = Clock::now();
    GameManager* game = GameBootstrap::Build(s.def.bootstrap);
    if (!game) {
        report.failure = "the game could not be assembled";
        return report;
    }
    // Held as a Ref and looked up again on each round, since the frames run in between may destroy
    // the manager.
    qb::Ref<GameManager> manager = game;
    double splash = 0;
    bool ready = false;
    // The limit runs on the driver's clock while realSeconds is measured in real time, so a runner
    // that steps faster than real time can use up the limit in a moment.
    const double until = s.driver.Now() + StartupLimitSeconds;
    while (s.driver.Now() < until && !s.driver.Gone()) {
        GameManager* g = manager.Get();
        if (g && g->Stage() == GameManager::StartupStage::Running)
            if (MainMenuUI* menu = MainMenuUI::I.Get(); menu && menu->gameObject().ActiveInHierarchy()) {
                ready = true;
                break;
            }
        // The stage is read before the frame runs, so the frame that ends the splash wait still
        // counts as splash time in full.
        const bool easing = g && g->Stage() == GameManager::StartupStage::WaitingForSplash;
        const Clock::time_point before = Clock::now();
        s.driver.Frame();
        if (easing) splash += SecondsSince(before);
        ++report.frames;
    }
    report.realSeconds = SecondsSince(start);
    report.splashRealSeconds = splash;
    if (!ready) {
        report.failure = s.driver.Gone() ? std::string("the game was closed before the start-up reached the main menu")
                                         : "the start-up did not reach the main menu within " +
                                               std::to_string(static_cast<int>(StartupLimitSeconds)) + " s";
        return report;
    }
    qb::GameObject& session = qb::GameObject::Create("PlaySession");
    // The watcher has to survive the scene changes between menu and arena, or it would miss the
    // places given in a match.
    qb::DontDestroyOnLoad(session);
    s.watch = &session.AddComponent<BoardWatch>();
    // Set only after everything above has worked. The match steps refuse to run without it, which
    // is how they can rely on the watcher being there.
    s.started = true;
    report.ok = true;
    return report;
}

MatchReport PlaySession::PlayMatch(int index) {
    MatchReport report;
    report.index = index;
    // The steps run in order and the first to fail stops the rest, leaving its reason in the
    // report. LeaveMatch alone sets ok, at its very end.
    if (EnterMatch(report) && PlayToEnd(report)) LeaveMatch(report);
    return report;
}

bool PlaySession::EnterMatch(MatchReport& report) {
    State& s = *state_;
    auto fail = [&](std::string why) {
        report.failure = std::move(why);
        return false;
    };
    if (!s.started) return fail("the game has not started up");

    GameSave* save = GameSave::I();
    // Taken before the play button is tapped, so whatever changes from here until the player is
    // home again shows up in the report's differences.
    s.coinsBefore = save->Coin();
    s.expBefore = save->Exp();
    // Entries are found by object id, and the same character can play several matches, so old ones
    // would put the last match's kills on this board.
    s.watch->seen.clear();

    // Home: the menu takes taps once nothing covers its play button.
    auto playButton = [&]() -> qb::GameObject* {
        MainMenuUI* menu = MainMenuUI::I.Get();
        // Returning null also restarts the look in TapWhenReady, so the tap waits until the
        // previous return home has finished completely.
        if (!menu || menu->IsPlayStarted() || LevelManager::I()->IsReturningHome()) return nullptr;
        s.CloseStrayPopup(nullptr, report);
        return qb::UILayoutReader::FindPath(menu->gameObject(), MainMenuUI::PlayButtonPath);
    };
    if (!s.driver.TapWhenReady(playButton, StepLimitSeconds))
        return fail("the main menu's play button could not be pressed");

    LevelManager* manager = LevelManager::I();
    auto running = [&] {
        PlayerControl* player = manager->Player();
        // A filled line-up is not enough, because it is placed before the countdown. The player
        // being ready marks the countdown's end, which PlayRunning needs.
        return manager->EnemyList().size() > 1 && !manager->IsEnded() && player && player->IsReady();
    };
    if (!s.driver.RunUntil(running, StepLimitSeconds)) return fail("the match did not start");
    return true;
}

bool PlaySession::PlayToEnd(MatchReport& report) {
    State& s = *state_;
    if (!s.started) {
        report.failure = "the game has not started up";
        return false;
    }
    LevelManager* manager = LevelManager::I();
    // The revive offer is declined the way a player does it, by its close button (or, watching adverts, taken
    // by its revive button).
    MatchPlayDef play;
    play.gameSecondsLimit = s.def.matchLimitSeconds;
    // For a match limit of 600 s this gives 1200 s plus StepLimitSeconds, so in normal play the
    // game-time limit is reached first.
    play.clockSecondsLimit = s.def.matchLimitSeconds * 2 + StepLimitSeconds;  // a time scale left at 0
    play.keepPilot = true;
    play.begin = [&] { s.adverts.BeginMatch(); };
    play.revive.offer = [] { return ShownScreen(eUIID::ReviveDialog); };
    play.revive.choice = [&](BaseUIComp& offer) {
        // An offer screen of another type has no revive choice to make, so it is always declined
        // through its close button.
        auto* dialog = dynamic_cast<ReviveDialog*>(&offer);
        return dialog ? s.adverts.ReviveChoice(*dialog)
                      : qb::UILayoutReader::FindPath(offer.gameObject(), "CloseButton");
    };
    play.revive.tapped = [&](const qb::GameObject& button) { s.adverts.Tapped(button); };
    // The end is left at its default, PlayerResult: the run stops as soon as the manager has ended
    // the player's match, and the result screen is left for LeaveMatch.
    const MatchRun run = s.driver.PlayRunning(play);
    report.gameSeconds = run.gameSeconds;
    if (!run.timedOut) return true;
    // Who stood still, so a stand-off can be looked into.
    std::string still;
    // Joins the names of those still in with commas and marks the player, as in "A, B (you)".
    for (const qb::Ref<BaseCharacter>& ref : manager->EnemyList())
        if (BaseCharacter* character = ref.Get())
            still += (still.empty() ? "" : ", ") + character->Name() + (character == manager->Player() ? " (you)" : "");
    report.failure =
        qb::Format("stopped after {0:0.00} s of game time, past the limit of {1:0} s, without an end (still in: {2})",
                   report.gameSeconds, s.def.matchLimitSeconds, still);
    return false;
}

bool PlaySession::LeaveMatch(MatchReport& report) {
    State& s = *state_;
    auto fail = [&](std::string why) {
        report.failure = std::move(why);
        return false;
    };
    if (!s.started) return fail("the game has not started up");
    LevelManager* manager = LevelManager::I();
    GameSave* save = GameSave::I();

    // The result screen: the player collects the reward once its buttons are shown (or, watching adverts,
    // doubles it).
    qb::GameObject* chosen = nullptr;
    auto collect = [&]() -> qb::GameObject* {
        auto* result = dynamic_cast<ResultDialog*>(ShownScreen(eUIID::ResultDialog));
        if (!result) return nullptr;
        s.CloseStrayPopup(result, report);
        // Remembers the button as well as returning it. TapWhenReady asks for its target again
        // right before tapping, so after a success chosen is the button that was pressed and is
        // not null.
        return chosen = s.adverts.ResultChoice(*result);
    };
    // What the screen shows when the player leaves it.
    auto snapshot = [&] {
        // Rebuilt from nothing each time, because it runs in every frame in which there is a
        // button to press.
        report.board.clear();
        const auto& board = manager->LeaderBoard();
        const int total = manager->TotalPlayer();
        for (std::size_t k = 0; k < board.size(); ++k) {
            BaseCharacter* character = board[k].Get();
            if (!character) continue;
            BoardEntry entry;
            // The board lists last place first: with 9 characters, index 0 is 9th and index 8 is
            // 1st. An entry whose character is gone is skipped, but the index moves on, so the
            // other places stay right.
            entry.place = total - static_cast<int>(k);
            entry.player = character == manager->Player();
            // The values noted when the place was given come first; the character's present ones
            // serve only when the watcher has no entry for it.
            auto seen = s.watch->seen.find(character->Id());
            if (seen != s.watch->seen.end()) {
                entry.name = seen->second.name;
                entry.kills = seen->second.kills;
            } else {
                entry.name = character->Name();
                entry.kills = character->GetStatSystem() ? character->GetStatSystem()->GetKill() : 0;
            }
            // Inserting at the front turns the order round, so the report begins with the best
            // place.
            report.board.insert(report.board.begin(), entry);
        }
        // If the player goes out 5th of 9, the board holds places 9 to 5, which is five entries,
        // and 4 are still in. The front entry is then 5th, so the winner stays empty.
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
        // Waits for the advert to finish, whether or not it was rewarded. What the result screen
        // looks like afterwards tells the two apart.
        if (!s.driver.RunUntil([&] { return !s.adverts.AwaitingDouble(); }, AdvertLimitSeconds))
            return fail("the double reward's advert did not end");
        if (!AdvertWatcher::ResultUsable()) break;
        if (!s.driver.TapWhenReady(collectAfterSnapshot, StepLimitSeconds))
            return fail("the result screen could not be closed");
        // This tap may ask for another advert, which is why the steps form a loop: it goes round
        // until the screen is no longer usable and no advert is awaited.
        s.adverts.Tapped(*chosen);
    }

    // The result screen starts the return home without waiting for it, so its disappearance alone
    // does not prove arrival. The manager must also have finished, and the menu must be back with
    // no play started.
    auto home = [&] {
        MainMenuUI* menu = MainMenuUI::I.Get();
        return !ShownScreen(eUIID::ResultDialog) && !manager->IsReturningHome() && menu && !menu->IsPlayStarted();
    };
    if (!s.driver.RunUntil(home, StepLimitSeconds)) return fail("the game did not come back to the main menu");

    // Read only after the return home is complete, so changes made on the way back are included.
    report.coins = save->Coin() - s.coinsBefore;
    report.exp = save->Exp() - s.expBefore;
    report.adverts = s.adverts.MatchNotes();
    report.ok = true;
    return true;
}

}  // namespace quorble
