// ResultDialog: the result screen's rows, counters, experience step, coin flights and its two closing flows.
#include "ui/ResultDialog.h"

#include <any>
#include <charconv>
#include <exception>
#include <utility>

#include "core/AnimatorExtensions.h"
#include "core/EventDispatcher.h"
#include "data/DataTableManager.h"
#include "data/GameSave.h"
#include "flow/GameManager.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/MatchServices.h"
#include "gameplay/PlayerControl.h"
#include "platform/base/Format.h"
#include "platform/log/Log.h"
#include "platform/scene/Templates.h"
#include "platform/tasks/Tasks.h"
#include "platform/tween/Tweens.h"
#include "ui/FlyMoneyUI.h"
#include "ui/RankHUD.h"

namespace quorble {
namespace {

// Element `index` as an int; missing or of another type: 0, logged.
int IntAt(const UIParameters* parameters, std::size_t index, const char* what) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so a wrong
    // type reaches the warning below. The match is exact: a long or a float holding 5 also ends as
    // 0.
    if (parameters && index < parameters->size())
        if (const int* value = std::any_cast<int>(&(*parameters)[index])) return *value;
    qb::Log::Warning("ResultDialog: parameter {0} ({1}) is not an int; 0 is used", index, what);
    return 0;
}

// F has to be the very type stored in the parameter. A bare lambda that was not wrapped in the
// std::function type counts as absent, and the caller gets an empty function without a log entry.
template <typename F>
F CallbackAt(const UIParameters* parameters, std::size_t index) {
    if (parameters && index < parameters->size())
        if (const F* value = std::any_cast<F>(&(*parameters)[index])) return *value;
    return nullptr;
}

void SetActive(const qb::Ref<qb::GameObject>& object, bool active) {
    if (qb::GameObject* go = object.Get()) go->SetActive(active);
}

void SetFlyActive(const qb::Ref<FlyMoneyUI>& fly, bool active) {
    if (FlyMoneyUI* f = fly.Get()) f->gameObject().SetActive(active);
}

// The object's position serves as the screen point where a flight starts. A missing object gives
// (0, 0), so the flight still runs, only from there.
qb::Vector2 ScreenPointOf(const qb::Ref<qb::GameObject>& object) {
    if (qb::GameObject* go = object.Get()) return qb::Vector2(go->transform().Position());
    return qb::Vector2(0);
}

}  // namespace

ResultDialog::ResultDialog() {
    layer = eUILayer::Popup;
    isUnique = true;
}

void ResultDialog::OnEnable() {
    EventDispatcher* bus = EventDispatcher::I();
    bus->RegisterListener(EventID::RankChanged, EventCallback::Of(this, &ResultDialog::OnRankChanged));
    bus->RegisterListener(EventID::DiamondChanged, EventCallback::Of(this, &ResultDialog::OnDiamondChanged));
}

void ResultDialog::OnDisable() {
    // With no dispatcher there is nothing to unregister from, so the instance is not asked for.
    if (!EventDispatcher::instantiated()) return;
    EventDispatcher* bus = EventDispatcher::I();
    // The callbacks are built from the same object and methods as in OnEnable, which is what ties
    // each removal to its registration. Keep the two lists in step.
    bus->RemoveListener(EventID::RankChanged, EventCallback::Of(this, &ResultDialog::OnRankChanged));
    bus->RemoveListener(EventID::DiamondChanged, EventCallback::Of(this, &ResultDialog::OnDiamondChanged));
}

qb::Task<void> ResultDialog::Init(const UIParameters* parameters) {
    // A choice made in an earlier showing would otherwise leave both buttons dead.
    decided = false;
    callback = CallbackAt<std::function<void(bool)>>(parameters, 0);
    adsCallback = CallbackAt<std::function<void()>>(parameters, 1);
    previousExp = IntAt(parameters, 2, "experience before");
    currentExp = IntAt(parameters, 3, "experience after");
    freeCoin = IntAt(parameters, 4, "coin reward");

    // Cleared first, so a failed lookup leaves no rank at all rather than the one from an earlier
    // Init. PlaceRanker then shows 0 for each row.
    currentRankData.reset();
    if (const RankData* rank = DataTableManager::I()->RankConfig().GetRankByPoint(previousExp))
        currentRankData = *rank;
    else
        qb::Log::Error("ResultDialog: the rank table has no rank for {0} experience; rows show 0", previousExp);

    GameSave* save = GameSave::I();
    // The save already holds the reward: with 250 coins saved and a reward of 50 the counter opens
    // at 200, and the coin flight later brings it to 250.
    UpdateCoin(save->Coin() - freeCoin);  // the balance before this match's reward
    UpdateDiamond(save->Diamond());
    if (RankHUD* hud = rankHUD.Get()) hud->LoadUI(previousExp);

    if (qb::Text* text = freeCoinText.Get()) text->SetText(qb::Format("{0}", freeCoin));
    SetActive(doubleCoinButton, freeCoin > 0);
    if (qb::Text* text = doubleCoinText.Get()) text->SetText(qb::Format("{0}", freeCoin * 2));

    // The rows have to exist before they are filled, because PlaceRankers looks them up by place
    // in rankItems.
    CreateLeaderboard();
    PlaceRankers();

    SetFlyActive(flyCoinUI, false);
    // A pop-in still running from an earlier showing would go on scaling the container that is
    // hidden next.
    buttonShowTween.Kill();
    SetActive(buttonsContainer, false);
    co_await qb::Tasks::NextFrame();
}

qb::Task<void> ResultDialog::Show() {
    // The dialog may be destroyed during either wait below, so it is looked up again through this
    // reference before AddExp touches it.
    qb::Ref<ResultDialog> self = this;
    qb::Task<void> entrance = AnimatorExtensions::PlayAsync(animator, ShowState, 0, 0.0f);
    co_await entrance;
    co_await qb::Tasks::Delay(ExpDelay);
    if (ResultDialog* dialog = self.Get()) dialog->AddExp();
}

qb::Task<void> ResultDialog::Hide() {
    Pop();
    co_await qb::Tasks::NextFrame();
}

void ResultDialog::UpdateCoin(int coin) {
    if (qb::Text* text = coinText.Get()) text->SetText(qb::Format("{0}", coin));
}

void ResultDialog::UpdateDiamond(int diamond) {
    if (qb::Text* text = diamondText.Get()) text->SetText(qb::Format("{0}", diamond));
}

// --- The finishing order ----------------------------------------------------------------------------------

void ResultDialog::CreateLeaderboard() {
    // Clearing the list only drops the references, so the row objects are destroyed first. A slot
    // whose template failed is empty and is skipped.
    for (const qb::Ref<LeaderboardItem>& item : rankItems)
        if (LeaderboardItem* row = item.Get()) qb::Destroy(row->gameObject());
    rankItems.clear();
    const int total = MatchServices::Manager().TotalPlayer();
    qb::RectTransform* container = leaderboardContainer.Get();
    for (int place = 1; place <= total; ++place) {
        qb::GameObject* built = qb::Templates::Instantiate(leaderboardItemPrefab);
        LeaderboardItem* row = built ? built->GetComponent<LeaderboardItem>() : nullptr;
        if (!row) {
            qb::Log::Error("ResultDialog: the row template '{0}' gives no LeaderboardItem; place {1} is not shown",
                           leaderboardItemPrefab, place);
            qb::Destroy(built);
            rankItems.emplace_back();  // keeps row i at place i + 1
            continue;
        }
        if (container) {
            if (qb::RectTransform* rect = built->GetComponent<qb::RectTransform>())
                rect->SetParent(container, false);
            else
                built->transform().SetParent(&container->transform(), false);
        }
        // Places count from 1 while rankItems counts from 0, so the row for place 3 is element 2.
        row->DoInitialize(place);
        rankItems.emplace_back(row);
    }
}

void ResultDialog::PlaceRankers() {
    playerRankItem = nullptr;
    const IMatchManager& match = MatchServices::Manager();
    // Copied: the rows are placed from the board as it stood when they began.
    const std::vector<qb::Ref<BaseCharacter>> board = match.LeaderBoard();
    const int total = match.TotalPlayer();
    // With 4 players and 3 board entries, entry 2 takes place 2, entry 1 place 3 and entry 0 place
    // 4. Row 1 stays empty until a RankChanged event names its character.
    for (int k = static_cast<int>(board.size()) - 1; k >= 0; --k) {
        const BaseCharacter* ranker = board[static_cast<std::size_t>(k)].Get();
        const int place = total - k;
        PlaceRanker(place, ranker);
        // The player's character is recognised by its type. If it is not on the board,
        // playerRankItem stays null and AddExp fills the bar without a flight.
        if (ranker && dynamic_cast<const PlayerControl*>(ranker)) {
            if (qb::Text* text = playerRankText.Get()) text->SetText(qb::Format("Rank {0}", place));
            // The rank text above needs no row, but the lookup does, so the range is checked here
            // separately. The element found may itself be empty when its template failed.
            if (place >= 1 && place <= static_cast<int>(rankItems.size()))
                playerRankItem = rankItems[static_cast<std::size_t>(place - 1)];
        }
    }
}

// Used both for the board in Init and for later RankChanged events, so the place can come from
// outside and is checked against the rows before it is used as an index.
void ResultDialog::PlaceRanker(int rank, const BaseCharacter* ranker) {
    if (!ranker) return;
    if (rank < 1 || rank > static_cast<int>(rankItems.size())) {
        qb::Log::Warning("ResultDialog: place {0} is outside the {1} rows; '{2}' is not shown", rank, rankItems.size(),
                         ranker->Name());
        return;
    }
    LeaderboardItem* row = rankItems[static_cast<std::size_t>(rank - 1)].Get();
    if (!row) return;
    int exp = 0;
    const std::size_t slot = static_cast<std::size_t>(rank - 1);
    // scoreRewards starts with first place at index 0, so place 3 reads element 2. A list that is
    // too short is logged here, whereas a missing rank was already logged in Init and simply gives
    // 0.
    if (currentRankData && slot < currentRankData->scoreRewards.size())
        exp = currentRankData->scoreRewards[slot];
    else if (currentRankData)
        qb::Log::Warning("ResultDialog: rank {0} has no experience reward for place {1}; 0 is shown",
                         static_cast<int>(currentRankData->rank), rank);
    row->PlaceRanker(*ranker, exp);
}

void ResultDialog::OnRankChanged(qb::Component* /*sender*/, const EventArgs* parameters) {
    // Anything but [int, Ref<BaseCharacter>] is an invalid cast: the bus logs it and drops this listener.
    if (!parameters || parameters->size() < 2) throw std::bad_any_cast();
    const int place = std::any_cast<int>((*parameters)[0]);
    const qb::Ref<BaseCharacter> ranker = std::any_cast<qb::Ref<BaseCharacter>>((*parameters)[1]);
    PlaceRanker(place, ranker.Get());
}

void ResultDialog::OnDiamondChanged(qb::Component* /*sender*/, const EventArgs* /*parameters*/) {
    // The figure is read from the save, not from the event, so the arguments do not matter.
    UpdateDiamond(GameSave::I()->Diamond());
}

// --- The experience step ----------------------------------------------------------------------------------

void ResultDialog::AddExp() {
    qb::Ref<ResultDialog> self = this;
    // Every branch has to lead to ShowButtons, since the buttons were hidden in Init and are the
    // way out of the screen.
    if (previousExp < currentExp) {
        LeaderboardItem* row = playerRankItem.Get();
        // Going from 120 to 150 flies 30. When PlayExpFX answers true, its callbacks take over
        // both the bar and the buttons, so running the fallback as well would do each of them
        // twice.
        if (row && PlayExpFX(currentExp - previousExp, qb::Vector2(row->ExpIconPosition()))) return;
        // Without a flight the bar still fills and the buttons still come, so the screen can always close.
        if (RankHUD* hud = rankHUD.Get()) hud->IncreaseExp(previousExp, currentExp);
        ButtonsAfter(self, ButtonsDelay).Forget();
    } else if (currentExp < previousExp) {
        if (RankHUD* hud = rankHUD.Get()) hud->DescreaseExp(previousExp, currentExp);
        ButtonsAfter(self, ButtonsDelay).Forget();
    } else {
        ShowButtons();
    }
}

// Static and given a reference, so that nothing of the dialog is used after the delay unless it
// still exists.
qb::Task<void> ResultDialog::ButtonsAfter(qb::Ref<ResultDialog> self, float seconds) {
    co_await qb::Tasks::Delay(seconds);
    if (ResultDialog* dialog = self.Get()) dialog->ShowButtons();
}

void ResultDialog::ShowButtons() {
    buttonShowTween.Kill(false);
    qb::GameObject* buttons = buttonsContainer.Get();
    if (!buttons) return;
    // The scale is set to zero before the container becomes active, so the buttons are never shown
    // at the scale left from before. OutBack then overshoots 1 slightly and settles on it.
    buttons->transform().SetLocalScale(qb::Vector3(0));
    buttons->SetActive(true);
    buttonShowTween = qb::Tweens::Scale(buttons->transform(), 1.0f, ButtonShowDuration).SetEase(qb::Ease::OutBack);
}

// All checks come before anything is changed, so an answer of false leaves the effect object
// untouched and the caller free to fill the bar itself.
bool ResultDialog::PlayExpFX(int amount, qb::Vector2 screenPoint) {
    qb::RectTransform* container = containerRect.Get();
    FlyMoneyUI* fly = flyExpUI.Get();
    if (!container || !fly) return false;
    std::optional<qb::Vector2> local = container->ScreenPointToLocal(screenPoint);
    if (!local) return false;
    qb::Ref<ResultDialog> self = this;
    fly->gameObject().SetActive(true);
    // The callbacks hold a reference instead of this, because icons may still be arriving after
    // the dialog is gone. The first arrival animates the whole change at once, which is why the
    // later shares are ignored below.
    auto onFirst = [self] {
        ResultDialog* dialog = self.Get();
        if (!dialog) return;
        if (RankHUD* hud = dialog->rankHUD.Get()) hud->IncreaseExp(dialog->previousExp, dialog->currentExp);
    };
    auto onAny = [self](int /*share*/, bool isLast) {
        ResultDialog* dialog = self.Get();
        if (!dialog || !isLast) return;
        SetFlyActive(dialog->flyExpUI, false);
        ButtonsAfter(self, ButtonsDelay).Forget();
    };
    fly->Show(amount, *local, onFirst, onAny).Forget();
    return true;
}

// Purely visual: it credits nothing, and when it cannot start the closing flows go on regardless.
void ResultDialog::PlayCoinFX(int amount, qb::Vector2 screenPoint) {
    qb::RectTransform* container = containerRect.Get();
    FlyMoneyUI* fly = flyCoinUI.Get();
    if (!container || !fly) return;
    std::optional<qb::Vector2> local = container->ScreenPointToLocal(screenPoint);
    if (!local) return;
    // The counter counts on from what it shows.
    auto running = std::make_shared<int>(0);
    // from_chars leaves the value alone when the text does not begin with a number, so counting
    // then starts at 0.
    if (qb::Text* text = coinText.Get()) {
        const std::string& shown = text->GetText();
        std::from_chars(shown.data(), shown.data() + shown.size(), *running);
    }
    qb::Ref<ResultDialog> self = this;
    fly->gameObject().SetActive(true);
    // The count sits behind a shared pointer, so copies of this callback add to the same total.
    // From 200 with shares of 20, 20 and 10, the counter shows 220, then 240.
    auto onAny = [self, running](int share, bool isLast) {
        ResultDialog* dialog = self.Get();
        if (!dialog) return;
        if (!isLast) {
            *running += share;
            dialog->UpdateCoin(*running);
            return;
        }
        // The last arrival writes the saved balance instead of adding its share, so the counter
        // ends on the true figure even if the shares do not sum to it or the balance changed
        // meanwhile.
        dialog->UpdateCoin(GameSave::I()->Coin());
        SetFlyActive(dialog->flyCoinUI, false);
    };
    fly->Show(amount, *local, nullptr, onAny).Forget();
}

// --- The two ways out -------------------------------------------------------------------------------------

void ResultDialog::OnClickButtonClose() {
    if (decided) return;
    // Set before the flow starts, so a second press of either button finds it. Collecting never
    // clears it again; only the next Init does.
    decided = true;
    CollectFlow(this).Forget();
}

void ResultDialog::OnClickButtonFreeReward() {
    if (decided) return;
    decided = true;
    DoubleFlow(this).Forget();
}

qb::Task<void> ResultDialog::CollectFlow(qb::Ref<ResultDialog> self) {
    if (!self) co_return;
    // With no reward there is no flight to wait for, and the screen closes without the delay.
    if (self->freeCoin > 0) {
        self->PlayCoinFX(self->freeCoin, ScreenPointOf(self->freeCoinButton));
        co_await qb::Tasks::Delay(CloseDelay);
    }
    co_await CloseWith(self, false);
}

qb::Task<void> ResultDialog::DoubleFlow(qb::Ref<ResultDialog> self) {
    bool rewarded = false;
    try {
        qb::Task<bool> advert = GameManager::I()->ShowAdsReward(korvex::RewardAdsPosition::Normal, AdsReason);
        rewarded = co_await advert;
    } catch (const std::exception& e) {
        // The advert front failed outright: nothing is credited and the screen stays usable.
        qb::Log::Error("ResultDialog: the double-reward advert failed: {0}", e.what());
        // The handler only records the outcome, as C++ allows no co_await inside a catch block.
        // The shared path below then treats a failed advert like an unrewarded one.
        rewarded = false;
    }
    ResultDialog* dialog = self.Get();
    if (!dialog) co_return;
    if (!rewarded) {
        // Frees both buttons again, so the player can retry the advert or simply collect.
        dialog->decided = false;
        co_return;
    }
    // The flight starts before the credit, so it counts on from the old figure. With 200 shown,
    // 250 saved and a reward of 50, it carries 100; the callback is expected to raise the save to
    // 300, which the last arrival reads.
    dialog->PlayCoinFX(dialog->freeCoin * 2, ScreenPointOf(dialog->doubleCoinButton));
    // The match flow credits the reward once more, so the counter's last figure holds both credits.
    if (dialog->adsCallback) dialog->adsCallback();
    co_await qb::Tasks::Delay(CloseDelay);
    co_await CloseWith(self, true);
}

qb::Task<void> ResultDialog::CloseWith(qb::Ref<ResultDialog> self, bool doubled) {
    if (!self) co_return;
    co_await self->Hide();
    ResultDialog* dialog = self.Get();
    if (!dialog) co_return;
    // The function is moved out before the call, so it runs at most once per Init. The local copy
    // also stays alive if returning home destroys or reinitialises the dialog.
    std::function<void(bool)> returnHome = std::exchange(dialog->callback, nullptr);
    if (returnHome) returnHome(doubled);
}

}  // namespace quorble
