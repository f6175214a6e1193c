// MainMenuUI: the main menu's reload, balances, badges, skin preview, money flights and button flows.
#include "ui/MainMenuUI.h"

#include <any>
#include <memory>
#include <stdexcept>

#include "core/AddressablesManager.h"
#include "core/EnumExtensions.h"
#include "core/EventDispatcher.h"
#include "core/ObjectPool.h"
#include "core/SoundManager.h"
#include "data/DataTableManager.h"
#include "data/GameSave.h"
#include "flow/GameRules.h"
#include "flow/LevelManager.h"
#include "gameplay/ParticleEffect.h"
#include "platform/base/Format.h"
#include "platform/log/Log.h"
#include "platform/tasks/Tasks.h"
#include "ui/CanvasManager.h"
#include "ui/FlyMoneyUI.h"
#include "ui/LoadingDialog.h"
#include "ui/RankHUD.h"
#include "ui/UIString.h"

namespace quorble {
namespace {

// Does nothing when the reference is empty or its object is gone, so the flight callbacks and
// OnPlayGame can call it without a check.
void SetActive(const qb::Ref<FlyMoneyUI>& fly, bool active) {
    if (FlyMoneyUI* f = fly.Get()) f->gameObject().SetActive(active);
}

}  // namespace

MainMenuUI::MainMenuUI() { isUnique = true; }

void MainMenuUI::Awake() { I = this; }

void MainMenuUI::OnDestroy() {
    if (I.Get() == this) I.Reset();
}

void MainMenuUI::OnEnable() {
    // The three pairs of event and method must match those in OnDisable. A change raised while the
    // menu is disabled does not reach the counters; ReloadMainUI or the next event brings them up
    // to date.
    EventDispatcher* bus = EventDispatcher::I();
    bus->RegisterListener(EventID::CoinChanged, EventCallback::Of(this, &MainMenuUI::OnCoinChanged));
    bus->RegisterListener(EventID::DiamondChanged, EventCallback::Of(this, &MainMenuUI::OnDiamondChanged));
    bus->RegisterListener(EventID::SetMainMenuNotify, EventCallback::Of(this, &MainMenuUI::OnSetMainMenuNotify));
}

void MainMenuUI::OnDisable() {
    // If a flight is cut short and its last callback never comes, a flag left true would make
    // OnCoinChanged skip every later balance.
    flyingCoin = false;
    // The dispatcher can go before the menu at shutdown; there is then nothing to deregister from.
    if (!EventDispatcher::instantiated()) return;
    EventDispatcher* bus = EventDispatcher::I();
    bus->RemoveListener(EventID::CoinChanged, EventCallback::Of(this, &MainMenuUI::OnCoinChanged));
    bus->RemoveListener(EventID::DiamondChanged, EventCallback::Of(this, &MainMenuUI::OnDiamondChanged));
    bus->RemoveListener(EventID::SetMainMenuNotify, EventCallback::Of(this, &MainMenuUI::OnSetMainMenuNotify));
}

// ---- screen contract

qb::Task<void> MainMenuUI::Init(const UIParameters* /*parameters*/) {
    // Comes before the wait, so the menu already has its values when Init completes.
    ReloadMainUI();
    co_await qb::Tasks::NextFrame();
}

qb::Task<void> MainMenuUI::Show() { co_await qb::Tasks::NextFrame(); }

qb::Task<void> MainMenuUI::Hide() {
    Pop();
    co_await qb::Tasks::NextFrame();
}

// ---- refresh

void MainMenuUI::ReturnMainUI() {
    if (qb::Animator* a = animator.Get()) a->Play(DefaultState, 0, 0.0f);
    // A successful PlayFlow leaves this flag true. Apart from the flow's own error path, this is
    // the one place that makes Play react again.
    playStarted_ = false;
    ReloadMainUI();
}

// Can be called again at any time: each value is read afresh from the save and overwrites what is
// shown.
void MainMenuUI::ReloadMainUI() {
    GameSave* save = GameSave::I();
    UpdateCoin(save->Coin());
    UpdateDiamond(save->Diamond());
    // Without notifying: reading the name back must not count as the player renaming.
    if (qb::TextField* field = inputPlayerName.Get()) field->SetTextWithoutNotify(save->IngameName());
    if (RankHUD* bar = rankHUD.Get()) bar->LoadUI(save->Exp());
    SetUpDailyLoginButton();
    // No tween, so a button caught in mid-animation is at full scale at once. With
    // forceUpdateLayout false, currentUIMark keeps the value SetUpDailyLoginButton has just given
    // it.
    EnableUI(MainMenuPart::DailyLoginNotify, true, false, false);
    Load3DSkin();
    if (SoundManager* sound = SoundManager::I()) sound->PlaySound(MainMusic);
}

// PlayCoinFX reads this text back as a number, so it must stay a bare integer: with "Coins: 150"
// the parse would fail and no coins would fly.
void MainMenuUI::UpdateCoin(int coin) {
    if (qb::Text* text = coinText.Get()) text->SetText(qb::Format("{0}", coin));
}

void MainMenuUI::UpdateDiamond(int diamond) {
    if (qb::Text* text = diamondText.Get()) text->SetText(qb::Format("{0}", diamond));
}

// Sets the badge from the save; lock level 0 keeps the button tappable. The mark ends at
// DailyLoginNotify even without a button.
void MainMenuUI::SetUpDailyLoginButton() {
    currentUIMark = MainMenuPart::None;
    if (MainMenuButton* button = dailyLoginButton.Get())
        button->AssignData(GameSave::I()->IsNotifiOn(MainMenuPart::DailyLoginNotify), 0);
    currentUIMark = MainMenuPart::DailyLoginNotify;
}

void MainMenuUI::UpdateActiveUI(bool /*forceUpdate*/) { SetUpDailyLoginButton(); }

// Refreshes the badge as a side effect. uiFlag is a copy, so the caller gets the mask with
// DailyLoginNotify added only through the return value; currentUIMark is not touched.
MainMenuPart MainMenuUI::CheckActiveUI(MainMenuPart uiFlag) {
    if (MainMenuButton* button = dailyLoginButton.Get())
        button->AssignData(GameSave::I()->IsNotifiOn(MainMenuPart::DailyLoginNotify), 0);
    EnumExtensions::SetFlags(uiFlag, MainMenuPart::DailyLoginNotify);
    return uiFlag;
}

// With DailyLoginNotify in the mask the button follows isShow. Without it the call matters only
// when forceUpdateLayout is true, and the button then gets the opposite: isShow true for another
// part hides it. currentUIMark changes only with forceUpdateLayout.
void MainMenuUI::EnableUI(MainMenuPart uiFlag, bool isShow, bool forceUpdateLayout, bool useTween) {
    MainMenuButton* button = dailyLoginButton.Get();
    if (EnumExtensions::Contains(uiFlag, MainMenuPart::DailyLoginNotify)) {
        if (button) button->Show(isShow, useTween);
        if (forceUpdateLayout) currentUIMark = uiFlag;
    } else if (forceUpdateLayout) {
        if (button) button->Show(!isShow, useTween);
        currentUIMark = uiFlag;
    }
}

// ---- skin preview and effects

void MainMenuUI::Load3DSkin() { Load3DSkinFlow(this, GameSave::I()->SkinId()).Forget(); }

// Static, with a Ref instead of this, because the menu can be destroyed while the template loads.
// After the co_await the menu is reached only through self.Get().
qb::Task<void> MainMenuUI::Load3DSkinFlow(qb::Ref<MainMenuUI> self, int skinId) {
    const SkinData* skin = DataTableManager::I()->SkinConfig().GetRecord(skinId);
    if (!skin) {
        qb::Log::Error("Main menu: no skin record for id {0}; the preview keeps its model", skinId);
        co_return;
    }
    AddressablesManager* assets = AddressablesManager::I();
    std::shared_ptr<qb::TemplateAsset> model = co_await assets->Load<qb::TemplateAsset>(skin->prefabName);
    MainMenuUI* menu = self.Get();
    if (!menu || !model) co_return;
    if (qb::UIObject3D* preview = menu->object3D.Get()) preview->ShowTemplate(model->templateName);
}

void MainMenuUI::ShowUpgradeEffect() {
    // Built on first use, and again if the earlier pool is gone. Without a template name no pool
    // is made and the method returns below.
    if (!upgradeEffectPool.IsValid() && !object3DUpgradeEffect.empty())
        upgradeEffectPool = ObjectPool::CachePool(object3DUpgradeEffect, 1);
    ObjectPool* pool = upgradeEffectPool.Get();
    if (!pool) return;
    ParticleEffect* effect = pool->GetObject<ParticleEffect>();
    if (!effect) return;
    if (qb::UIObject3D* preview = object3D.Get()) {
        // Inside the preview space, or the preview's camera would not see it (the UI covers the scene); the pool
        // takes it back after.
        preview->AddToSpace(effect->gameObject());
        // The configured offset is the fallback; when the preview holds an object, its world
        // position replaces it.
        effect->transform().SetLocalPosition(preview->GetSettings().objectOffset);
        if (qb::GameObject* shown = preview->ShownObject())
            effect->transform().SetPosition(shown->transform().Position());
    }
    // Started after the placement, so the effect does not begin at its old position.
    effect->Play(true, true);
}

// Counts up from the number on the label, not from the save, which may already hold the new total.
// With 100 shown, 250 saved and three shares of 50, the label goes 150, 200, and the last callback
// writes the saved 250.
void MainMenuUI::PlayCoinFX(int amount, qb::Vector2 screenPoint) {
    qb::RectTransform* container = containerRect.Get();
    std::optional<qb::Vector2> local = container ? container->ScreenPointToLocal(screenPoint) : std::nullopt;
    if (!local) return;
    // Read before the flight is marked running: a bad counter must not leave the counter frozen.
    std::string shown = coinText ? coinText->GetText() : std::string();
    std::optional<int> start = GameRules::ParseDecimal(shown);
    if (!start) {
        qb::Log::Error("Main menu: the coin counter '{0}' is not a number; no coins fly", shown);
        return;
    }
    // Set before the flight starts, so a CoinChanged event in the meantime cannot make the counter
    // jump to the total.
    flyingCoin = true;
    FlyMoneyUI* fly = flyCoinUI.Get();
    // No callback will come without a flight object, so the flag is dropped and the saved balance
    // shown here.
    if (!fly) {
        flyingCoin = false;
        UpdateCoin(GameSave::I()->Coin());
        return;
    }
    // On the heap, since the callback runs several times after this method has returned and must
    // find the sum so far.
    auto running = std::make_shared<int>(*start);
    qb::Ref<MainMenuUI> self = this;
    fly->gameObject().SetActive(true);
    fly->Show(amount, *local, nullptr,
              [self, running](int share, bool isLast) {
                  MainMenuUI* menu = self.Get();
                  if (!menu) return;
                  // The last share is not added: the saved balance is written instead, which also
                  // takes in shares that do not add up exactly and changes skipped during the
                  // flight.
                  if (!isLast) {
                      *running += share;
                      menu->UpdateCoin(*running);
                      return;
                  }
                  menu->flyingCoin = false;
                  menu->UpdateCoin(GameSave::I()->Coin());
                  SetActive(menu->flyCoinUI, false);
              })
        .Forget();
}

// Simpler than the coin flight: the shares are ignored and no flag is set, so OnDiamondChanged
// writes the new balance even while diamonds are in the air.
void MainMenuUI::PlayDiamondFX(int amount, qb::Vector2 screenPoint) {
    qb::RectTransform* container = containerRect.Get();
    std::optional<qb::Vector2> local = container ? container->ScreenPointToLocal(screenPoint) : std::nullopt;
    if (!local) return;
    FlyMoneyUI* fly = flyDiamondUI.Get();
    if (!fly) return;
    qb::Ref<MainMenuUI> self = this;
    fly->gameObject().SetActive(true);
    fly->Show(amount, *local, nullptr,
              [self](int, bool isLast) {
                  if (MainMenuUI* menu = self.Get(); menu && isLast) SetActive(menu->flyDiamondUI, false);
              })
        .Forget();
}

// ---- bus

void MainMenuUI::OnCoinChanged(qb::Component* /*sender*/, const EventArgs* /*parameters*/) {
    if (!flyingCoin) UpdateCoin(GameSave::I()->Coin());
}

void MainMenuUI::OnDiamondChanged(qb::Component* /*sender*/, const EventArgs* /*parameters*/) {
    UpdateDiamond(GameSave::I()->Diamond());
}

// The event only names the part; whether the badge shows is read from the save, so a sender must
// update the save before raising it.
void MainMenuUI::OnSetMainMenuNotify(qb::Component* /*sender*/, const EventArgs* parameters) {
    if (!parameters || parameters->empty()) return;
    // The pointer form of any_cast gives null for another type instead of throwing. The comparison
    // below is for equality, so a combination of several flags is ignored.
    const MainMenuPart* part = std::any_cast<MainMenuPart>(&(*parameters)[0]);
    if (!part || *part != MainMenuPart::DailyLoginNotify) return;
    if (MainMenuButton* button = dailyLoginButton.Get())
        button->EnableNotify(GameSave::I()->IsNotifiOn(MainMenuPart::DailyLoginNotify));
}

// ---- buttons

void MainMenuUI::OnClickButtonPlay() {
    // One match per tap: a second tap while the first builds (or its match runs) would build a second one.
    if (playStarted_) return;
    // Set before the flow begins, so it already holds when a second tap arrives.
    playStarted_ = true;
    PlayFlow(this).Forget();
}

qb::Task<void> MainMenuUI::PlayFlow(qb::Ref<MainMenuUI> self) {
    std::string loadingId = UIString(eUIID::LoadingDialog);
    // Declared outside the try so that the handler can reach it. C++ forbids co_await in a
    // handler, which is why the overlay is removed there with PopSelf and not with an awaited
    // Hide.
    qb::Ref<LoadingDialog> loading;
    try {
        qb::Ref<BaseUIComp> pushed = co_await CanvasManager::Push(loadingId);
        // Null both when nothing opened and when the screen is of another type; either way the
        // battlefield is not built.
        loading = qb::Ref<LoadingDialog>(dynamic_cast<LoadingDialog*>(pushed.Get()));
        if (!loading)
            throw std::runtime_error(
                qb::Format("Main menu: the '{0}' overlay did not open; no match starts", loadingId));
        co_await LevelManager::I()->CreateBattleField();
        if (LoadingDialog* dialog = loading.Get()) co_await dialog->Hide();
        MainMenuUI* menu = self.Get();
        // With the menu gone the flow ends here and EnterBattlefield is not called.
        if (!menu) co_return;
        co_await menu->OnPlayGame();
    } catch (...) {
        // The menu stays usable: the overlay goes and Play can be tapped again; the error reaches the log.
        if (LoadingDialog* dialog = loading.Get()) CanvasManager::PopSelf(*dialog, false);
        if (MainMenuUI* menu = self.Get()) menu->playStarted_ = false;
        throw;
    }
    // Reached only when all steps above succeeded. playStarted_ stays true from here until
    // ReturnMainUI clears it.
    LevelManager::I()->EnterBattlefield().Forget();
}

qb::Task<void> MainMenuUI::OnPlayGame() {
    if (SoundManager* sound = SoundManager::I()) sound->StopMusic();
    SetActive(flyCoinUI, false);
    SetActive(flyDiamondUI, false);
    if (qb::Animator* a = animator.Get()) a->Play(PlayNormalState, 0, 0.0f);
    co_await qb::Tasks::NextFrame();
}

// Both parameters are taken by value because PushScreen does not wait: references to its
// temporaries would dangle once the coroutine is suspended.
qb::Task<void> MainMenuUI::PushFlow(std::string identifier, std::optional<UIParameters> parameters) {
    // A screen that cannot be loaded is logged by the screen manager and opens nothing.
    co_await CanvasManager::Push(std::move(identifier), std::move(parameters));
}

void MainMenuUI::PushScreen(eUIID id, std::optional<UIParameters> parameters) {
    PushFlow(UIString(id), std::move(parameters)).Forget();
}

void MainMenuUI::OnClickButtonUpgrade() { PushScreen(eUIID::UpgradePlayerDialog, std::nullopt); }
void MainMenuUI::OnClickButtonStats() { PushScreen(eUIID::PlayerStatsDialog, std::nullopt); }
void MainMenuUI::OnClickButtonSkills() { PushScreen(eUIID::SkillDialog, std::nullopt); }
// The dialog's single parameter is false here and for the add-coin button, and true for the
// add-diamond button.
void MainMenuUI::OnClickButtonSkins() { PushScreen(eUIID::SkinDialog, UIParameters{false}); }
void MainMenuUI::OnClickButtonAddCoin() { OnClickButtonSkins(); }
void MainMenuUI::OnClickButtonAddDiamond() { PushScreen(eUIID::SkinDialog, UIParameters{true}); }
void MainMenuUI::OnClickButtonSetting() { PushScreen(eUIID::SettingDialog, std::nullopt); }
void MainMenuUI::OnClickButtonDailyLogin() { PushScreen(eUIID::DailyLoginDialog, std::nullopt); }

// Hands the text on as typed, with no trimming or length check here. ReloadMainUI fills the field
// without notifying so that it does not end up here.
void MainMenuUI::OnChangedPlayerName() {
    if (qb::TextField* field = inputPlayerName.Get()) GameSave::I()->SetIngameName(field->GetText());
}

}  // namespace quorble
