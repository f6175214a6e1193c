// MenuScreenTemplates: the main menu's and the splash canvas's builders over their content layouts.
#include "ui/MenuScreenTemplates.h"

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ObjectPool.h"
#include "gameplay/EffectTemplates.h"
#include "platform/anim/Animator.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UIAnimatedProperties.h"
#include "platform/ui/UILayoutReader.h"
#include "platform/ui/UIObject3D.h"
#include "ui/AnimationEvent.h"
#include "ui/FlyMoneyUI.h"
#include "ui/MainMenuButton.h"
#include "ui/MainMenuUI.h"
#include "ui/PopupLayouts.h"
#include "ui/RankHUD.h"
#include "ui/RatioScale.h"
#include "ui/ScreenTemplates.h"
#include "ui/SplashScreen.h"
#include "ui/UITheme.h"

namespace quorble {
namespace {

using Json = nlohmann::ordered_json;
using Layouts = PopupLayouts;

// Registers builders that turn layout JSON into finished screens. The clips, scale entries,
// preview settings and upgrade effect are read once at registration and captured by the builder
// lambdas, so each instantiation reuses them. A builder finds objects by path, stores them in the
// screen's component and connects the controls. Elements that are not found are skipped or left as
// empty references. RegisterTemplates prepares both screens, while CreateSplashScreen registers
// its own template when it is not there yet.
constexpr std::string_view MainMenuLayout = "ui/MainMenuUI.json";
constexpr std::string_view MainMenuClip = "ui/MainMenuUI.anim.json";
constexpr std::string_view SplashLayout = "ui/SplashScreen.json";
constexpr std::string_view SplashClip = "ui/SplashScreen.anim.json";

// One element adapted to the screen class when the template is built.
struct RatioEntry {
    std::string path;
    RatioScale::Def def;
};

// Collects the entries in list order. One malformed item costs only itself, and an empty result
// means that no element is scaled.
std::vector<RatioEntry> ReadRatioScales(std::string_view layout) {
    std::vector<RatioEntry> entries;
    auto json = qb::BuiltInResources::LoadJson(layout);
    // "ratioScale" is optional, so a layout without it gives an empty list with no warning. The
    // object test comes first because the key lookup is meant for objects.
    if (!json || !json.Value().is_object() || !json.Value().contains("ratioScale")) return entries;
    const Json& list = json.Value()["ratioScale"];
    if (!list.is_array()) {
        qb::Log::Warning("Screen layout '{0}': \"ratioScale\" is not a list; no element is adapted", layout);
        return entries;
    }
    for (const Json& item : list) {
        if (!item.is_object() || !item.contains("path") || !item["path"].is_string()) {
            qb::Log::Warning("Screen layout '{0}': a \"ratioScale\" entry without a path is skipped", layout);
            continue;
        }
        // The definition starts with RatioScale's defaults, and only keys that are present with
        // the right type replace them. An item with just a path and "tabletScale": 0.8 changes
        // tabletScale and keeps the other four values.
        RatioEntry entry{item["path"].get<std::string>(), {}};
        // The contains test has to precede item[key]: the item is const, so indexing a missing key
        // is not allowed and would not insert one. A value of another type, such as "0.8" in
        // quotes, silently keeps the default.
        auto number = [&](const char* key, float& value) {
            if (item.contains(key) && item[key].is_number()) value = item[key].get<float>();
        };
        auto flag = [&](const char* key, bool& value) {
            if (item.contains(key) && item[key].is_boolean()) value = item[key].get<bool>();
        };
        flag("useCanvasScaler", entry.def.useCanvasScaler);
        number("tallPhoneScale", entry.def.tallPhoneScale);
        number("tabletScale", entry.def.tabletScale);
        flag("scaleX", entry.def.scaleX);
        flag("scaleY", entry.def.scaleY);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Needs the built object tree, because the paths are resolved from root. An entry whose object is
// not found is passed over and the others still apply.
void ApplyRatioScales(qb::GameObject& root, const std::vector<RatioEntry>& entries, std::string_view layout) {
    for (const RatioEntry& entry : entries)
        if (qb::GameObject* go = Layouts::FindObject(root, entry.path, layout)) go->AddComponent<RatioScale>(entry.def);
}

// The upgrade effect the menu pools: the layout's "upgradeEffect" in the effect content's form. Returns its
// template name, or "" (logged) when it cannot be registered; the menu then shows no upgrade effect.
std::string RegisterUpgradeEffect() {
    Json section = Layouts::Section(MainMenuLayout, "upgradeEffect");
    if (section.empty()) {
        qb::Log::Warning("Screen layout '{0}': no \"upgradeEffect\"; the menu shows no upgrade effect", MainMenuLayout);
        return {};
    }
    // EffectTemplates::Parse takes the text of a whole effects file, so the single section S is
    // wrapped as {"effects": [S]} and dumped back to a string.
    Json file = {{"effects", Json::array({section})}};
    auto parsed = EffectTemplates::Parse(file.dump());
    // A parse can succeed and still hold no effect; testing for that here keeps the front() calls
    // below valid.
    if (!parsed || parsed.Value().empty()) {
        qb::Log::Warning("Screen layout '{0}': the \"upgradeEffect\" cannot be read; the menu shows no upgrade effect",
                         MainMenuLayout);
        return {};
    }
    EffectTemplates::Register(parsed.Value().front());
    // The returned name is what the menu builder later passes to the object pool, so the effect is
    // registered before its name is handed out.
    return parsed.Value().front().name;
}

// Adds the action to the click event of the button at this path; without such a button nothing is
// bound.
template <typename F>
void Bind(qb::GameObject& root, std::string_view path, F action) {
    if (qb::Ref<qb::Button> button = Layouts::Find<qb::Button>(root, path, MainMenuLayout); button)
        button->onClick.AddListener(action);
}

// A menu handler bound to a button: it runs while the menu lives.
template <void (MainMenuUI::*Handler)()>
void BindHandler(qb::GameObject& root, std::string_view path, qb::Ref<MainMenuUI> menu) {
    // Handler is a template argument, so the lambda captures only the reference. It is resolved
    // again at each press, and a press after the menu has gone does nothing.
    Bind(root, path, [menu] {
        if (MainMenuUI* m = menu.Get()) (m->*Handler)();
    });
}

qb::Ref<FlyMoneyUI> MakeFlight(qb::RectTransform* container, std::string_view icon, qb::GameObject* target,
                               qb::GameObject* bar) {
    // Without a container there is no parent for the flight, so the result is an empty reference.
    // The target and the bar are each optional.
    if (!container) return nullptr;
    FlyMoneyUI& fly = FlyMoneyUI::Create(container->transform(), icon);
    if (target) fly._target = &target->transform();
    if (bar) fly._moneyBar = &bar->transform();
    // The flight starts inactive, so building the menu does not show it.
    fly.gameObject().SetActive(false);
    return fly;
}

bool RegisterMainMenu(const std::string& identifier) {
    // Everything down to the effect is loaded outside the builder. Changed content is therefore
    // picked up by a new registration, not by the next menu built.
    Layouts::ControllerPtr clip = Layouts::LoadController(MainMenuClip);
    qb::UIObject3D::Settings preview =
        PopupLayouts::ReadObjectView(Layouts::Section(MainMenuLayout, "preview"), MainMenuLayout);
    std::vector<RatioEntry> ratios = ReadRatioScales(MainMenuLayout);
    std::string effect = RegisterUpgradeEffect();
    return ScreenTemplates::RegisterLayout(
        identifier, MainMenuLayout, [clip, preview, ratios, effect](qb::GameObject& root) -> BaseUIComp& {
            constexpr std::string_view L = MainMenuLayout;
            MainMenuUI& menu = root.AddComponent<MainMenuUI>();
            // The handlers below capture this reference instead of the raw menu, which lets them
            // notice that the menu was destroyed.
            qb::Ref<MainMenuUI> self = menu;
            menu.animator = Layouts::AddAnimator(&root, clip);
            menu.containerRect = Layouts::Find<qb::RectTransform>(root, "Container", L);
            if (qb::GameObject* bar = Layouts::FindObject(root, "TopBar/RankHUD", L)) {
                menu.rankHUD = RankHUD::Attach(*bar);
                // The bar shows experience; it is not a control.
                if (qb::Slider* slider = menu.rankHUD->expProgress.Get()) slider->SetInteractable(false);
            }
            menu.coinText = Layouts::Find<qb::Text>(root, "TopBar/CoinHUD/CoinText", L);
            menu.diamondText = Layouts::Find<qb::Text>(root, "TopBar/DiamondHUD/DiamondText", L);
            menu.diamondHUDContainer = Layouts::FindObject(root, "TopBar/DiamondHUD", L);
            menu.inputPlayerName = Layouts::Find<qb::TextField>(root, MainMenuUI::PlayerNamePath, L);
            if (qb::GameObject* button = Layouts::FindObject(root, MainMenuUI::DailyLoginButtonPath, L)) {
                MainMenuButton& daily = button->AddComponent<MainMenuButton>();
                // These lookups start at the button, not at root, so "Badge" and "Lock/LockText"
                // are paths below the daily login button.
                daily.notifyObject = Layouts::FindObject(*button, "Badge", L);
                daily.lockObject = Layouts::FindObject(*button, "Lock", L);
                daily.lockText = Layouts::Find<qb::Text>(*button, "Lock/LockText", L);
                menu.dailyLoginButton = daily;
            }
            menu.object3D = Layouts::Find<qb::UIObject3D>(root, "PreviewArea/Preview", L);
            if (qb::UIObject3D* object3D = menu.object3D.Get()) object3D->SetSettings(preview);
            menu.object3DUpgradeEffect = effect;
            // An empty name means the effect was not registered, and then no pool is requested.
            // Otherwise the pool is asked for with a size of 1.
            if (!effect.empty()) menu.upgradeEffectPool = ObjectPool::CachePool(effect, 1);

            // Both flights are parented to this container, so it must be looked up before them; if
            // it was not found, both references stay empty.
            qb::RectTransform* container = menu.containerRect.Get();
            menu.flyCoinUI =
                MakeFlight(container, FlyMoneyUI::Coin, Layouts::FindObject(root, "TopBar/CoinHUD/CoinIcon", L),
                           Layouts::FindObject(root, "TopBar/CoinHUD", L));
            menu.flyDiamondUI = MakeFlight(container, FlyMoneyUI::Diamond,
                                           Layouts::FindObject(root, "TopBar/DiamondHUD/DiamondIcon", L),
                                           Layouts::FindObject(root, "TopBar/DiamondHUD", L));

            BindHandler<&MainMenuUI::OnClickButtonPlay>(root, MainMenuUI::PlayButtonPath, self);
            BindHandler<&MainMenuUI::OnClickButtonUpgrade>(root, MainMenuUI::UpgradeButtonPath, self);
            BindHandler<&MainMenuUI::OnClickButtonSkills>(root, MainMenuUI::SkillsButtonPath, self);
            BindHandler<&MainMenuUI::OnClickButtonSkins>(root, MainMenuUI::SkinsButtonPath, self);
            BindHandler<&MainMenuUI::OnClickButtonStats>(root, MainMenuUI::StatsButtonPath, self);
            BindHandler<&MainMenuUI::OnClickButtonSetting>(root, MainMenuUI::SettingButtonPath, self);
            BindHandler<&MainMenuUI::OnClickButtonDailyLogin>(root, MainMenuUI::DailyLoginButtonPath, self);
            BindHandler<&MainMenuUI::OnClickButtonAddCoin>(root, MainMenuUI::AddCoinButtonPath, self);
            BindHandler<&MainMenuUI::OnClickButtonAddDiamond>(root, MainMenuUI::AddDiamondButtonPath, self);
            if (qb::TextField* field = menu.inputPlayerName.Get())
                field->onEndEdit.AddListener([self](const std::string&) {
                    // The submitted text is not passed on, since OnChangedPlayerName takes no
                    // argument.
                    if (MainMenuUI* m = self.Get()) m->OnChangedPlayerName();
                });
            ApplyRatioScales(root, ratios, L);
            return menu;
        });
}

bool RegisterSplash() {
    auto json = qb::BuiltInResources::LoadJson(SplashLayout);
    if (!json || !json.Value().is_object() || !json.Value().contains("root") || !json.Value()["root"].is_object()) {
        qb::Log::Error("Template '{0}' not registered: '{1}' cannot be read or has no \"root\" node",
                       MenuScreenTemplates::SplashScreenTemplate, SplashLayout);
        return false;
    }
    // The root node is copied out because the loaded document is local to this function, while the
    // builder is kept for later. The shared pointer lets copies of the lambda share one node.
    auto rootNode = std::make_shared<Json>(json.Value()["root"]);
    Layouts::ControllerPtr clip = Layouts::LoadController(SplashClip);
    std::vector<RatioEntry> ratios = ReadRatioScales(SplashLayout);
    qb::Templates::Register(MenuScreenTemplates::SplashScreenTemplate,
                            [rootNode, clip, ratios](qb::Scene& scene) -> qb::GameObject& {
                                constexpr std::string_view L = SplashLayout;
                                qb::GameObject* built = qb::UILayoutReader::Build(*rootNode, nullptr, L);
                                // A layout that builds nothing still gives an object to return.
                                // The component is added to it as usual, and the guarded steps
                                // below skip what they cannot find.
                                if (!built) built = &scene.CreateObject(MenuScreenTemplates::SplashScreenTemplate);
                                qb::GameObject& root = *built;
                                ApplyRatioScales(root, ratios, L);
                                SplashScreen& splash = root.AddComponent<SplashScreen>();
                                splash._loadingProgress = Layouts::Find<qb::Slider>(root, "ProgressBar", L);
                                // The bar shows the start-up; a player's drag must not fill it.
                                if (qb::Slider* bar = splash._loadingProgress.Get()) bar->SetInteractable(false);
                                splash.loadingText = Layouts::Find<qb::Text>(root, "LoadingText", L);
                                // AnimationEvent goes on the flash object but is bound to the
                                // root's animator, so it is added only when both exist.
                                if (qb::Ref<qb::Animator> animator = Layouts::AddAnimator(&root, clip); animator)
                                    if (qb::GameObject* flash = Layouts::FindObject(root, "Flash", L))
                                        flash->AddComponent<AnimationEvent>().Bind(*animator);
                                return root;
                            });
    // True means that the builder is registered; elements missing from the layout show up only
    // when it runs.
    return true;
}

}  // namespace

bool MenuScreenTemplates::RegisterTemplates() {
    qb::UIAnimatedProperties::Register();
    const UITheme theme = UITheme::Load();
    // The main menu is registered under the theme's identifier, not under MainMenuUITemplate.
    bool ok = RegisterMainMenu(theme.GetUIPrefab(eUIID::MainMenuUI));
    // RegisterSplash stands left of && so that it runs even when the main menu failed; the other
    // order would skip it. The result is true only if both succeeded.
    ok = RegisterSplash() && ok;
    return ok;
}

SplashScreen& MenuScreenTemplates::CreateSplashScreen() {
    // Covers a call made before RegisterTemplates. The result can be ignored, because the fallback
    // below handles a missing splash.
    if (!qb::Templates::Has(SplashScreenTemplate)) RegisterSplash();
    if (qb::GameObject* go = qb::Templates::Instantiate(SplashScreenTemplate))
        if (SplashScreen* splash = go->GetComponent<SplashScreen>()) return *splash;
    qb::Log::Error("Template '{0}' built no splash screen; a bare one stands in", SplashScreenTemplate);
    // The caller receives a reference, so there must be a component to return even when the
    // template gave none.
    return qb::GameObject::Create(SplashScreenTemplate).AddComponent<SplashScreen>();
}

}  // namespace quorble
