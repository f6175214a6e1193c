// SkinDialog: the skin shop (eUIID SkinDialog) with two tabs: the skins (a pager of one page per skin of the skin
// table, to buy and equip) and the free rewards (2000 coins or diamonds for a rewarded advert, the offer walls).
//
//   CanvasManager::Push(GameManager::I()->GetUIString(eUIID::SkinDialog), UIParameters{true});   free rewards
//
// Init: decided cleared; parameter 0 (bool) true opens the free-rewards tab, else the skins tab; the offer-wall
// buttons shown exactly when the services user carries their key; CreateSkins (pages refreshed in place while the
// table size is unchanged, else rebuilt), ReloadButton; freeCoinText "2000"; a frame. Show: a frame. Hide: pops.
// A skin's coin price is unlockRequire read as a decimal integer (blanks around it allowed), its diamond price
// diamondCost; it is for sale when not owned and either price is above 0 (IsForSale).
// ReloadButton: buy shown exactly for a skin for sale; select enabled for an owned, unequipped skin; "Selected"
// on the equipped one, else "Select".
// OnClickButtonSelect: an owned, unequipped skin is equipped, the shop closes, the menu reloads its preview and
// the match's skin is loaded. OnClickButtonBuy: the purchase confirmation with the coin price (its action only
// above 0) and the diamond price (its action only above 0); the action pays through ShopPayment, and once paid
// the skin is owned and equipped, the shop closes and the preview and the match's skin reload.
// The free-reward buttons (free coins, free diamonds, both offer walls) share one in-flight guard, cleared when
// the flow ends: OnClickButtonFreeCoin credits 2000 coins (with the coin flight) after a rewarded advert;
// OnClickButtonDiamondAds plays the diamond flight after a rewarded advert at the shop position (the advert front
// credits the diamonds); OnClickButtonTapjoy / OnClickButtonFyber open the offer walls.
// Every button but the tabs is ignored once decided (closing). The instance is reused. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/SkinData.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollSnap.h"
#include "platform/ui/Text.h"
#include "platform/ui/ToggleGroup.h"
#include "ui/BaseUIComp.h"
#include "ui/ShopPayment.h"
#include "ui/SkinItem.h"

namespace quorble {

class SkinDialog final : public BaseUIComp {
    QB_COMPONENT(SkinDialog)
public:
    static constexpr int FreeCoin = 2000;
    static constexpr const char* SelectLabel = "Select";
    static constexpr const char* SelectedLabel = "Selected";

    SkinDialog();

    // Template data.
    qb::Ref<qb::Button> buttonNext;
    qb::Ref<qb::Button> buttonPrevious;
    qb::Ref<qb::Button> buttonSelect;
    qb::Ref<qb::Text> selectText;
    qb::Ref<qb::GameObject> buttonBuy;
    qb::Ref<qb::RectTransform> buttonFreeCoin;
    qb::Ref<qb::Text> freeCoinText;
    qb::Ref<qb::RectTransform> buttonDiamondAds;
    qb::Ref<qb::GameObject> buttonTabJoy;
    qb::Ref<qb::GameObject> buttonFyber;
    qb::Ref<qb::GameObject> skinObject;
    qb::Ref<qb::GameObject> skinTab;
    qb::Ref<qb::GameObject> freeRewardObject;
    qb::Ref<qb::GameObject> freeRewardTab;
    std::string skinItemPrefab;
    qb::Ref<qb::ScrollSnap> skillScrollSnap;
    qb::Ref<qb::ToggleGroup> paginationToggleGroup;
    std::string paginationPrefab;
    qb::Ref<qb::RectTransform> pagination;  // holds the dots

    // The coin price unlockRequire gives, or none when it is not a decimal integer.
    static std::optional<int> CoinPrice(const SkinData& skin);
    static bool IsForSale(const SkinData& skin);

    qb::Task<void> Init(const UIParameters* parameters) override;
    qb::Task<void> Show() override;
    qb::Task<void> Hide() override;

    void OnClickButtonClose();
    void OnClickButtonSelect();
    void OnClickButtonBuy();
    void OnClickButtonSkin();
    void OnClickButtonFreeReward();
    void OnClickButtonFreeCoin();
    void OnClickButtonTapjoy();
    void OnClickButtonFyber();
    void OnClickButtonDiamondAds();

    const std::vector<qb::Ref<SkinItem>>& SkinList() const { return skinList; }
    int CurrentSelctedIdx() const { return currentSelctedIdx; }
    bool Decided() const { return decided; }
    bool FreeRewardInFlight() const { return freeRewardInFlight; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class FreeReward { Coin, Diamond, Tapjoy, Fyber };

    void OnPanelCentered(int centerIdx, int selectedIdx);
    void CreateSkins();
    void ReloadButton();
    SkinItem* CurrentItem() const;
    void ShowTab(bool freeRewards);
    void StartFreeReward(FreeReward reward);
    static qb::Task<void> FreeRewardFlow(qb::Ref<SkinDialog> self, FreeReward reward);
    static qb::Task<void> EquipFlow(qb::Ref<SkinDialog> self);
    static qb::Task<void> Close(qb::Ref<SkinDialog> self);

    std::vector<qb::Ref<SkinItem>> skinList;
    int currentSelctedIdx = 0;
    bool decided = false;
    bool freeRewardInFlight = false;
    qb::ListenerId centredListener_ = 0;
};

}  // namespace quorble
