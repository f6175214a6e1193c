// ResultDialog: the screen that closes every match (eUIID ResultDialog): the finishing order of all
// characters, the player's experience change on a rank bar, the coin reward counted into the coin counter,
// and two ways out: collect, or watch a rewarded advert to get the same coins once more.
//
//   CanvasManager::Push(id, UIParameters{std::function<void(bool)>(returnHome), std::function<void()>(creditAgain),
//                                        expBefore, expAfter, coinReward});
//   [0] return home, called once with false (collected) or true (doubled); [1] credits the coin reward once
//   more (called only after a rewarded advert); [2], [3] the record's experience before and after the match's
//   gain (ints); [4] the match's coin reward, already credited (int). [0] and [1] of another kind are taken as
//   absent; a missing or non-int figure counts as 0 (logged).
//
// Init: the rows are made again for the match manager's TotalPlayer places (MatchServices::Manager()) and filled
// from its LeaderBoard (last place first: board entry k takes place TotalPlayer − k);
// the counters show the balance before the reward (coins − reward) and the diamonds, the rank bar the
// experience before; the buttons wait hidden. While the screen is enabled, RankChanged ([0] int place,
// [1] qb::Ref<BaseCharacter>) fills rows still empty and DiamondChanged refreshes the diamond counter.
// Show: the "Show" state plays to its end, 1.2 s of game time pass, then the experience step begins: a gain
// flies experience icons from the player's row into the bar (the bar fills at the first arrival; the buttons
// pop in 0.6 s after the last), a loss animates the bar down and shows the buttons 0.6 s later, no change shows
// them at once. A gain whose flight cannot start (no player row, no flight) fills the bar directly instead.
// Collect (OnClickButtonClose): coins fly into the counter (not for a reward of 0), 2.25 s later the screen
// hides and return home gets false. Double (OnClickButtonFreeReward): the advert runs (GameManager::
// ShowAdsReward, Normal, "Double Reward"); rewarded: twice the reward flies, [1] credits it once more, 2.25 s
// later the screen hides and return home gets true; not rewarded (or the advert call failed): the screen stays
// as it was, both buttons usable. `decided` is the single-press guard of both buttons.
// Hide: pops the screen, then waits a frame. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/EventCallback.h"
#include "data/RankData.h"
#include "platform/anim/Animator.h"
#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/BaseUIComp.h"
#include "ui/LeaderboardItem.h"

namespace quorble {

class BaseCharacter;
class FlyMoneyUI;
class RankHUD;

class ResultDialog final : public BaseUIComp {
    QB_COMPONENT(ResultDialog)
public:
    static constexpr std::string_view ShowState = "Show";
    static constexpr const char* AdsReason = "Double Reward";
    // Game seconds between the entrance and the experience step, between the bar's end and the buttons, and
    // between a choice's coin flight and the close.
    static constexpr float ExpDelay = 1.2f;
    static constexpr float ButtonsDelay = 0.6f;
    static constexpr float CloseDelay = 2.25f;
    // The buttons' pop-in.
    static constexpr float ButtonShowDuration = 0.8f;

    ResultDialog();

    // Template-set references.
    qb::Ref<qb::Animator> animator;
    qb::Ref<qb::RectTransform> containerRect;  // fly effects are anchored in its local space
    qb::Ref<RankHUD> rankHUD;
    qb::Ref<qb::Text> coinText;
    qb::Ref<qb::Text> diamondText;
    qb::Ref<FlyMoneyUI> flyCoinUI;
    qb::Ref<FlyMoneyUI> flyExpUI;
    qb::Ref<qb::Text> playerRankText;
    std::string leaderboardItemPrefab;  // the row template
    qb::Ref<qb::RectTransform> leaderboardContainer;
    qb::Ref<qb::GameObject> buttonsContainer;
    qb::Ref<qb::GameObject> freeCoinButton;
    qb::Ref<qb::Text> freeCoinText;
    qb::Ref<qb::GameObject> doubleCoinButton;
    qb::Ref<qb::Text> doubleCoinText;

    qb::Task<void> Init(const UIParameters* parameters) override;
    qb::Task<void> Show() override;
    qb::Task<void> Hide() override;

    // The counters, written as "{0}".
    void UpdateCoin(int coin);
    void UpdateDiamond(int diamond);
    // Start a flight from a screen point (nothing when the point cannot be placed in containerRect). The
    // experience flight answers whether it started.
    void PlayCoinFX(int amount, qb::Vector2 screenPoint);
    bool PlayExpFX(int amount, qb::Vector2 screenPoint);

    // The buttons (bound in the template); each starts its flow without waiting.
    void OnClickButtonClose();
    void OnClickButtonFreeReward();

    // State, for tests and tools.
    const std::vector<qb::Ref<LeaderboardItem>>& RankItems() const { return rankItems; }
    LeaderboardItem* PlayerRankItem() const { return playerRankItem.Get(); }
    bool Decided() const { return decided; }
    int PreviousExp() const { return previousExp; }
    int CurrentExp() const { return currentExp; }
    int FreeCoin() const { return freeCoin; }

    void OnRankChanged(qb::Component* sender, const EventArgs* parameters);
    void OnDiamondChanged(qb::Component* sender, const EventArgs* parameters);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void CreateLeaderboard();
    void PlaceRankers();
    void PlaceRanker(int rank, const BaseCharacter* ranker);
    void ShowButtons();
    void AddExp();
    static qb::Task<void> ButtonsAfter(qb::Ref<ResultDialog> self, float seconds);
    static qb::Task<void> CollectFlow(qb::Ref<ResultDialog> self);
    static qb::Task<void> DoubleFlow(qb::Ref<ResultDialog> self);
    static qb::Task<void> CloseWith(qb::Ref<ResultDialog> self, bool doubled);

    std::vector<qb::Ref<LeaderboardItem>> rankItems;
    bool decided = false;
    std::function<void(bool)> callback;
    std::function<void()> adsCallback;
    int previousExp = 0;
    int currentExp = 0;
    int freeCoin = 0;
    std::optional<RankData> currentRankData;  // the rank of previousExp; its scoreRewards give each row's figure
    qb::Ref<LeaderboardItem> playerRankItem;
    qb::Tween buttonShowTween;
};

}  // namespace quorble
