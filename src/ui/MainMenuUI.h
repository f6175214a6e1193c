// MainMenuUI: the main menu (eUIID MainMenuUI), the default screen: opened once at start-up and open for the
// whole run, also under the match screens. It shows the coin and diamond balances, the editable player name,
// the rank bar, a 3D preview of the equipped skin, the daily-login button with its badge, and the buttons that
// open the other screens and start a match. Other screens reach it through I.
//
//   MainMenuUI::I->OnClickButtonPlay();       what a tap on "Play" does: the loading overlay, the battlefield,
//                                             the overlay's Hide, the menu's "Play_Normal" state, then
//                                             LevelManager::EnterBattlefield (begun, not awaited)
//   MainMenuUI::I->ReturnMainUI();            the return home: state "Default" and a full reload
//   MainMenuUI::I->PlayCoinFX(150, point);    coins fly from a screen point into the counter
//
// Handlers start a flow that nobody awaits; an error inside one stops that flow and reaches the error log. A
// screen that cannot be opened (its template is missing) is logged by the screen manager; nothing opens and
// the menu stays usable. While a play flow runs, or its match has not come home yet, further taps on Play do
// nothing, so a double tap builds one match. Every push uses GameManager::GetUIString and the asset front.
// While enabled the menu listens to CoinChanged, DiamondChanged and SetMainMenuNotify on the event bus.
// I is the instance, set when it is created (empty before that and once it is gone: check it). Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/EventCallback.h"
#include "data/MainMenuPart.h"
#include "platform/anim/Animator.h"
#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UIObject3D.h"
#include "ui/BaseUIComp.h"
#include "ui/MainMenuButton.h"
#include "ui/eUIID.h"

namespace quorble {

class FlyMoneyUI;
class ObjectPool;
class RankHUD;

class MainMenuUI final : public BaseUIComp {
    QB_COMPONENT(MainMenuUI)
public:
    static constexpr std::string_view DefaultState = "Default";
    static constexpr std::string_view PlayNormalState = "Play_Normal";
    static constexpr std::string_view MainMusic = "main_music";

    // Paths of the controls below the menu's object (for the UI test driver and the headless runner); from the
    // scene root the menu's object is "Canvas/UI/Menu/MainMenuUI" on the game's canvas.
    static constexpr std::string_view PlayButtonPath = "Bottom/PlayButton";
    static constexpr std::string_view UpgradeButtonPath = "Bottom/UpgradeButton";
    static constexpr std::string_view SkillsButtonPath = "Bottom/SkillsButton";
    static constexpr std::string_view SkinsButtonPath = "Bottom/SkinsButton";
    static constexpr std::string_view StatsButtonPath = "SideButtons/StatsButton";
    static constexpr std::string_view SettingButtonPath = "SideButtons/SettingButton";
    static constexpr std::string_view DailyLoginButtonPath = "SideButtons/DailyLoginButton";
    static constexpr std::string_view AddCoinButtonPath = "TopBar/CoinHUD/AddCoinButton";
    static constexpr std::string_view AddDiamondButtonPath = "TopBar/DiamondHUD/AddDiamondButton";
    static constexpr std::string_view PlayerNamePath = "TopBar/PlayerName";

    static inline qb::Ref<MainMenuUI> I;

    MainMenuUI();

    // Template-set references.
    qb::Ref<qb::Animator> animator;            // states "Default" and "Play_Normal"
    qb::Ref<qb::RectTransform> containerRect;  // fly effects start from its local points
    qb::Ref<RankHUD> rankHUD;
    qb::Ref<qb::Text> coinText;
    qb::Ref<qb::Text> diamondText;
    qb::Ref<qb::GameObject> diamondHUDContainer;  // not driven by code
    qb::Ref<qb::TextField> inputPlayerName;
    qb::Ref<FlyMoneyUI> flyCoinUI;
    qb::Ref<FlyMoneyUI> flyDiamondUI;
    qb::Ref<MainMenuButton> dailyLoginButton;
    qb::Ref<qb::UIObject3D> object3D;   // the skin preview
    std::string object3DUpgradeEffect;  // the upgrade effect's template (a ParticleEffect)

    // State.
    bool flyingCoin = false;                // a coin flight runs: CoinChanged leaves the counter alone
    qb::Ref<ObjectPool> upgradeEffectPool;  // made with one idle effect when the template is set
    MainMenuPart currentUIMark = MainMenuPart::None;

    // Screen contract: Init reloads the menu (parameters are not read), then one frame; Show one frame; Hide
    // pops the menu, then one frame.
    qb::Task<void> Init(const UIParameters* parameters) override;
    qb::Task<void> Show() override;
    qb::Task<void> Hide() override;

    // Plays "Default" (layer 0, time 0) and reloads; the return home calls it. A later tap on Play works again.
    void ReturnMainUI();
    // Balances, name, rank bar, daily-login button, skin preview, then the "main_music" sound.
    void ReloadMainUI();
    void UpdateCoin(int coin);        // writes "{0}"
    void UpdateDiamond(int diamond);  // writes "{0}"
    // Loads the equipped skin's template into the preview; begun, not awaited. An unknown skin id is logged and
    // the preview keeps its object; so does a template that loads as nothing.
    void Load3DSkin();
    // Plays one pooled upgrade effect at the preview's object (back to its pool after its duration).
    void ShowUpgradeEffect();
    // Coins (diamonds) fly from a screen point into their counter; nothing when the point cannot be taken into
    // containerRect. A coin counter that is no integer is logged and nothing flies.
    void PlayCoinFX(int amount, qb::Vector2 screenPoint);
    void PlayDiamondFX(int amount, qb::Vector2 screenPoint);

    // Badge and visibility bookkeeping of the menu parts (only DailyLoginNotify exists).
    void UpdateActiveUI(bool forceUpdate);
    MainMenuPart CheckActiveUI(MainMenuPart uiFlag);
    void EnableUI(MainMenuPart uiFlag, bool isShow, bool forceUpdateLayout, bool useTween);

    // Button handlers (bound in the template).
    void OnClickButtonPlay();
    void OnClickButtonUpgrade();
    void OnClickButtonStats();
    void OnClickButtonSkills();
    void OnClickButtonSkins();
    void OnClickButtonAddCoin();
    void OnClickButtonAddDiamond();
    void OnClickButtonSetting();
    void OnClickButtonDailyLogin();
    void OnChangedPlayerName();

    // A play flow runs, or the match it began has not come home yet (taps on Play are ignored meanwhile).
    bool IsPlayStarted() const { return playStarted_; }

    // Bus handlers.
    void OnCoinChanged(qb::Component* sender, const EventArgs* parameters);
    void OnDiamondChanged(qb::Component* sender, const EventArgs* parameters);
    void OnSetMainMenuNotify(qb::Component* sender, const EventArgs* parameters);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static qb::Task<void> PlayFlow(qb::Ref<MainMenuUI> self);
    static qb::Task<void> PushFlow(std::string identifier, std::optional<UIParameters> parameters);
    static qb::Task<void> Load3DSkinFlow(qb::Ref<MainMenuUI> self, int skinId);
    qb::Task<void> OnPlayGame();
    void SetUpDailyLoginButton();
    void PushScreen(eUIID id, std::optional<UIParameters> parameters);

    bool playStarted_ = false;
};

}  // namespace quorble
