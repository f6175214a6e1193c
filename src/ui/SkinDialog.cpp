// SkinDialog: the skin pages, buying and equipping, and the free-rewards tab's adverts and offer walls.
#include "ui/SkinDialog.h"

#include <any>
#include <functional>

#include "core/TransformExtensions.h"
#include "data/DataTableManager.h"
#include "data/GameSave.h"
#include "flow/GameManager.h"
#include "gameplay/MapManager.h"
#include "platform/log/Log.h"
#include "platform/scene/Templates.h"
#include "platform/tasks/Tasks.h"
#include "ui/CanvasManager.h"
#include "ui/MainMenuUI.h"
#include "ui/PaginationDot.h"

namespace quorble {
namespace {

// Runs the skin shop, whose two tabs share one dialog: a pager of skins to buy or equip, and a set
// of free rewards. The centred page decides what the buy and select buttons do, with ownership and
// the equipped id read from GameSave. Equipping and buying both end in EquipFlow, which closes the
// dialog and then reloads the skin models. Rewards run as separate flows, one at a time, guarded
// by a flag on the dialog. The flows are static and hold a Ref, since the dialog may be gone when
// an await returns.
void EnableButton(const qb::Ref<qb::Button>& button, bool enabled) {
    if (qb::Button* b = button.Get()) b->SetInteractable(enabled);
}

void ShowObject(const qb::Ref<qb::GameObject>& object, bool shown) {
    if (qb::GameObject* go = object.Get()) go->SetActive(shown);
}

qb::Vector2 CentreOf(const qb::Ref<qb::RectTransform>& rect) {
    qb::RectTransform* r = rect.Get();
    return r ? r->ScreenCenter() : qb::Vector2(0, 0);
}

// The match's skin, then the menu's preview, after an equip.
qb::Task<void> ReloadSkins() {
    // The menu's reload is started before the match's is awaited, and either is skipped when its
    // owner does not exist.
    if (MainMenuUI* menu = MainMenuUI::I.Get()) menu->Load3DSkin();
    if (MapManager::instantiated()) co_await MapManager::I()->LoadSkin();
}

}  // namespace

SkinDialog::SkinDialog() { isUnique = true; }

std::optional<int> SkinDialog::CoinPrice(const SkinData& skin) { return skin.UnlockRequireValue(); }

// An owned skin is never for sale. Otherwise one positive price is enough: 50 diamonds with no
// coin price qualifies, while 0 diamonds with no coin price does not, so the buy button stays
// hidden.
bool SkinDialog::IsForSale(const SkinData& skin) {
    if (GameSave::I()->IsOwnedSkin(skin)) return false;
    return skin.diamondCost > 0 || CoinPrice(skin).value_or(0) > 0;
}

void SkinDialog::OnEnable() {
    qb::ScrollSnap* pager = skillScrollSnap.Get();
    if (!pager) return;
    qb::Ref<SkinDialog> self = this;
    // The callback goes through a Ref, and the id is stored so that OnDisable removes the same
    // registration.
    centredListener_ = pager->onPanelCentered.AddListener([self](int centred, int selected) {
        if (SkinDialog* dialog = self.Get()) dialog->OnPanelCentered(centred, selected);
    });
}

void SkinDialog::OnDisable() {
    if (qb::ScrollSnap* pager = skillScrollSnap.Get()) pager->onPanelCentered.RemoveListener(centredListener_);
    centredListener_ = 0;
}

qb::Task<void> SkinDialog::Init(const UIParameters* parameters) {
    decided = false;
    bool freeRewards = false;
    // The optional first parameter chooses the tab, true meaning free rewards. The pointer form of
    // any_cast gives null for another type instead of throwing, so a missing or mistyped value
    // opens the skins tab.
    if (parameters && !parameters->empty())
        if (const bool* tab = std::any_cast<bool>(&parameters->at(0))) freeRewards = *tab;
    ShowTab(freeRewards);
    GameManager* game = GameManager::instantiated() ? GameManager::I() : nullptr;
    // The offer-wall buttons stay hidden when there is no game manager to ask.
    ShowObject(buttonTabJoy, game && game->HasTapJoy());
    ShowObject(buttonFyber, game && game->HasFyber());
    // The pages must exist before ReloadButton looks up the current one.
    CreateSkins();
    ReloadButton();
    if (qb::Text* t = freeCoinText.Get()) t->SetText(std::to_string(FreeCoin));
    co_await qb::Tasks::NextFrame();
}

qb::Task<void> SkinDialog::Show() { co_await qb::Tasks::NextFrame(); }

qb::Task<void> SkinDialog::Hide() {
    Pop();
    co_return;
}

// Both objects of one tab are switched on and both of the other off, so the two tabs never show
// together.
void SkinDialog::ShowTab(bool freeRewards) {
    ShowObject(skinTab, !freeRewards);
    ShowObject(skinObject, !freeRewards);
    ShowObject(freeRewardTab, freeRewards);
    ShowObject(freeRewardObject, freeRewards);
}

void SkinDialog::OnClickButtonSkin() { ShowTab(false); }
void SkinDialog::OnClickButtonFreeReward() { ShowTab(true); }

void SkinDialog::CreateSkins() {
    const std::vector<SkinData>& skins = DataTableManager::I()->SkinConfig().records;
    const int equipped = GameSave::I()->SkinId();
    qb::ScrollSnap* pager = skillScrollSnap.Get();
    qb::RectTransform* content = pager ? pager->Content().Get() : nullptr;
    qb::RectTransform* dots = pagination.Get();
    // An equal count refills the existing pages in record order, which also moves the equipped
    // mark after a change. Any other count rebuilds everything.
    if (skins.size() == skinList.size()) {
        for (std::size_t i = 0; i < skins.size(); ++i) {
            if (SkinItem* item = skinList[i].Get()) item->DoInitialize(skins[i], skins[i].id == equipped);
            // The child count is read on each pass, so only missing dots are added: with 4 skins
            // and 3 dots, only i = 3 adds one.
            if (!dots || dots->transform().ChildCount() < i + 1)
                PaginationDot::Add(paginationPrefab, dots, transform(), paginationToggleGroup.Get());
        }
        return;
    }
    if (content) TransformExtensions::DeleteAllChild(content->transform());
    if (dots) TransformExtensions::DeleteAllChild(dots->transform());
    skinList.clear();
    for (const SkinData& skin : skins) {
        qb::GameObject* made =
            qb::Templates::Instantiate(skinItemPrefab, content ? &content->transform() : &transform());
        SkinItem* item = made ? made->GetComponent<SkinItem>() : nullptr;
        if (!item) {
            qb::Log::Error("Skin shop: the page template '{0}' made no page for skin {1}", skinItemPrefab, skin.id);
            // Skipped before the list and the dots are touched, so page and dot counts stay equal.
            // The shorter list makes the next call rebuild.
            continue;
        }
        item->DoInitialize(skin, skin.id == equipped);
        skinList.emplace_back(*item);
        PaginationDot::Add(paginationPrefab, dots, transform(), paginationToggleGroup.Get());
    }
}

void SkinDialog::OnPanelCentered(int centerIdx, int /*selectedIdx*/) {
    currentSelctedIdx = centerIdx;
    const int pages = static_cast<int>(skinList.size());
    // With 3 pages, index 1 enables both arrows, index 0 only next and index 2 only previous. An
    // index outside the pages disables both.
    EnableButton(buttonNext, centerIdx >= 0 && centerIdx < pages - 1);
    EnableButton(buttonPrevious, centerIdx > 0 && centerIdx <= pages - 1);
    ReloadButton();
}

SkinItem* SkinDialog::CurrentItem() const {
    // The stored index can point past a rebuilt list, so it is range-checked here and callers must
    // expect null.
    if (currentSelctedIdx < 0 || currentSelctedIdx >= static_cast<int>(skinList.size())) return nullptr;
    return skinList[static_cast<std::size_t>(currentSelctedIdx)].Get();
}

void SkinDialog::ReloadButton() {
    SkinItem* item = CurrentItem();
    if (!item) {
        ShowObject(buttonBuy, false);
        EnableButton(buttonSelect, false);
        return;
    }
    GameSave* save = GameSave::I();
    const SkinData& skin = item->CurrentSkin();
    const bool equipped = skin.id == save->SkinId();
    ShowObject(buttonBuy, IsForSale(skin));
    // Select needs a skin that is owned but not equipped. An unowned skin with a price shows buy
    // and disables select; the equipped one hides buy and reads as selected.
    EnableButton(buttonSelect, save->IsOwnedSkin(skin) && !equipped);
    if (qb::Text* t = selectText.Get()) t->SetText(equipped ? SelectedLabel : SelectLabel);
}

void SkinDialog::OnClickButtonSelect() {
    if (decided) return;
    SkinItem* item = CurrentItem();
    if (!item) return;
    GameSave* save = GameSave::I();
    const SkinData& skin = item->CurrentSkin();
    // Only an owned skin is ever equipped.
    if (skin.id == save->SkinId() || !save->IsOwnedSkin(skin)) return;
    // The new id is saved before EquipFlow starts, so it is already in place when the reloads run.
    save->SetSkinId(skin.id);
    EquipFlow(this).Forget();
}

qb::Task<void> SkinDialog::EquipFlow(qb::Ref<SkinDialog> self) {
    // Closing comes first, so the dialog does not wait for the reload. If it was already closed
    // this does nothing, and the reload still runs.
    if (SkinDialog* dialog = self.Get()) dialog->OnClickButtonClose();
    co_await ReloadSkins();
}

void SkinDialog::OnClickButtonBuy() {
    if (decided || ShopPayment::InFlight()) return;
    SkinItem* item = CurrentItem();
    if (!item || GameSave::I()->IsOwnedSkin(item->CurrentSkin())) return;
    const SkinData& skin = item->CurrentSkin();
    qb::Ref<SkinDialog> self = this;
    // The lambda copies the whole skin record, although the local is a reference into the page, so
    // the grant stays correct if the page is refilled or destroyed before payment completes.
    std::function<void()> grant = [self, skin] {
        GameSave::I()->UnlockSkin(skin);
        EquipFlow(self).Forget();
    };
    // A missing coin price is passed as 0.
    ShopPayment::Offer(CoinPrice(skin).value_or(0), skin.diamondCost, std::move(grant)).Forget();
}

void SkinDialog::OnClickButtonFreeCoin() { StartFreeReward(FreeReward::Coin); }
void SkinDialog::OnClickButtonDiamondAds() { StartFreeReward(FreeReward::Diamond); }
void SkinDialog::OnClickButtonTapjoy() { StartFreeReward(FreeReward::Tapjoy); }
void SkinDialog::OnClickButtonFyber() { StartFreeReward(FreeReward::Fyber); }

void SkinDialog::StartFreeReward(FreeReward reward) {
    // One advert or offer wall at a time: a second tap would start a second flow.
    if (decided || freeRewardInFlight) return;
    // Set before the flow starts, and cleared by the flow itself when it ends.
    freeRewardInFlight = true;
    FreeRewardFlow(this, reward).Forget();
}

qb::Task<void> SkinDialog::FreeRewardFlow(qb::Ref<SkinDialog> self, FreeReward reward) {
    struct Clear {
        qb::Ref<SkinDialog> dialog;
        // The destructor clears the flag on every way out of the coroutine, including the early
        // returns below. Without it, one declined advert would block the reward buttons for as
        // long as the dialog instance lives.
        ~Clear() {
            if (SkinDialog* d = dialog.Get()) d->freeRewardInFlight = false;
        }
    } clear{self};
    if (!GameManager::instantiated()) co_return;
    GameManager* game = GameManager::I();
    switch (reward) {
        case FreeReward::Coin: {
            // A false result ends the flow with no effect played and no coins added.
            if (!co_await game->ShowAdsReward(korvex::RewardAdsPosition::Normal, "Shop Free Coin")) co_return;
            // Looked up only after the await, because the dialog may have gone while the advert
            // ran. The effect then starts from (0, 0) instead of the button.
            SkinDialog* dialog = self.Get();
            if (MainMenuUI* menu = MainMenuUI::I.Get())
                menu->PlayCoinFX(FreeCoin, dialog ? CentreOf(dialog->buttonFreeCoin) : qb::Vector2(0, 0));
            // Outside the menu check, so the coins are added even when there is no menu to play
            // the effect.
            GameSave::I()->EarnCoin(FreeCoin);
            break;
        }
        case FreeReward::Diamond: {
            if (!co_await game->ShowAdsReward(korvex::RewardAdsPosition::Shop, "Shop Free Diamond")) co_return;
            SkinDialog* dialog = self.Get();
            if (MainMenuUI* menu = MainMenuUI::I.Get())
                menu->PlayDiamondFX(0, dialog ? CentreOf(dialog->buttonDiamondAds) : qb::Vector2(0, 0));
            break;
        }
        // Awaited so that the in-flight flag stays set until the offer wall call finishes.
        case FreeReward::Tapjoy: co_await game->ShowTapJoy(); break;
        case FreeReward::Fyber: co_await game->ShowFyber(); break;
    }
}

void SkinDialog::OnClickButtonClose() {
    if (decided) return;
    // Marked before Close runs. EquipFlow also comes through here, so a tap on close and an equip
    // together pop only once.
    decided = true;
    Close(this).Forget();
}

qb::Task<void> SkinDialog::Close(qb::Ref<SkinDialog> self) {
    if (SkinDialog* dialog = self.Get()) co_await dialog->Hide();
}

}  // namespace quorble
