// ShopScreenTemplates: the purchase confirmation and the shops over their content layouts.
#include "ui/ShopScreenTemplates.h"

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/assets/BuiltInResources.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/UILayoutReader.h"
#include "platform/ui/UIObject3D.h"
#include "ui/PaginationDot.h"
#include "ui/PopupLayouts.h"
#include "ui/ScreenTemplates.h"
#include "ui/SkillDialog.h"
#include "ui/SkillItem.h"
#include "ui/SkinDialog.h"
#include "ui/SkinItem.h"
#include "ui/SpendCurrencyDialog.h"
#include "ui/UITheme.h"
#include "ui/UpgradePlayerDialog.h"

namespace quorble {
namespace {

// Registers the purchase confirmation, the character upgrade dialog, the skill and skin shops, and
// the pages and dots the shops are filled with. Screens go through ScreenTemplates with their
// flags, whereas pages and dots go through RegisterPart straight to qb::Templates. Registration
// only reads and checks the layout files; the attach functions run later, once for each instance
// built, adding the component, filling its references by node path and binding its buttons. The
// paths must match the layout files, so renaming a node means changing both. RegisterTemplates
// runs the whole set and reports whether all of it succeeded.
constexpr std::string_view SpendCurrencyLayout = "ui/SpendCurrencyDialog.json";
constexpr std::string_view UpgradePlayerLayout = "ui/UpgradePlayerDialog.json";
constexpr std::string_view SkillLayout = "ui/SkillDialog.json";
constexpr std::string_view SkillItemLayout = "ui/SkillItem.json";
constexpr std::string_view SkinLayout = "ui/SkinDialog.json";
constexpr std::string_view SkinItemLayout = "ui/SkinItem.json";
constexpr std::string_view PaginationDotLayout = "ui/PaginationDot.json";

// A shop dialog's pager below `prefix`: "Pager", its dots "Dots/Content" (PaginationDot pages joined to their
// toggle group), "ButtonNext" and "ButtonPrevious". The page buttons drive the pager themselves; the code only
// enables them.
template <typename Dialog>
void WirePager(qb::GameObject& root, std::string_view layout, std::string_view prefix, Dialog& dialog) {
    // The prefix is the node that holds the pager: "Panel" gives "Panel/Pager" for the skill shop,
    // and "Panel/Skins" gives "Panel/Skins/Pager" for the skin shop.
    const std::string pager = std::string(prefix) + "/Pager";
    const std::string next = std::string(prefix) + "/ButtonNext";
    const std::string previous = std::string(prefix) + "/ButtonPrevious";
    const std::string dots = std::string(prefix) + "/Dots/Content";
    dialog.buttonNext = PopupLayouts::Find<qb::Button>(root, next, layout);
    dialog.buttonPrevious = PopupLayouts::Find<qb::Button>(root, previous, layout);
    dialog.skillScrollSnap = PopupLayouts::Find<qb::ScrollSnap>(root, pager, layout);
    // Toggle group and content rectangle are two components of the same "Dots/Content" node, so
    // both lookups use one path.
    dialog.paginationToggleGroup = PopupLayouts::Find<qb::ToggleGroup>(root, dots, layout);
    dialog.pagination = PopupLayouts::Find<qb::RectTransform>(root, dots, layout);
    // Dots are referred to by template name, which has to be the one RegisterPaginationDot
    // registers.
    dialog.paginationPrefab = std::string(ShopScreenTemplates::PaginationDotTemplate);
    // The click listeners capture this Ref instead of the dialog: they need only the pager, and a
    // click after the pager is gone does nothing.
    qb::Ref<qb::ScrollSnap> scroll = PopupLayouts::Find<qb::ScrollSnap>(root, pager, layout);
    // A layout without this button gets no listener, and the rest of the wiring continues.
    if (qb::Ref<qb::Button> button = PopupLayouts::Find<qb::Button>(root, next, layout))
        button->onClick.AddListener([scroll] {
            if (qb::ScrollSnap* p = scroll.Get()) p->GoToNextPanel();
        });
    if (qb::Ref<qb::Button> button = PopupLayouts::Find<qb::Button>(root, previous, layout))
        button->onClick.AddListener([scroll] {
            if (qb::ScrollSnap* p = scroll.Get()) p->GoToPreviousPanel();
        });
}

// `L` is static constexpr, so the attach function can use it without capturing it, and the text it
// views still exists when the builder runs long after this call.
bool RegisterSpendCurrencyDialog(const std::string& key) {
    static constexpr std::string_view L = SpendCurrencyLayout;
    return ScreenTemplates::RegisterLayout(key, L, [](qb::GameObject& root) -> BaseUIComp& {
        SpendCurrencyDialog& dialog = root.AddComponent<SpendCurrencyDialog>();
        // The two pay buttons are held as whole objects, and their price texts are children of
        // them, so hiding a button object takes its price along.
        dialog.buttonSpendCoin = PopupLayouts::FindObject(root, "Panel/ButtonCoin", L);
        dialog.buttonSpendDiamond = PopupLayouts::FindObject(root, "Panel/ButtonDiamond", L);
        dialog.coinText = PopupLayouts::Find<qb::Text>(root, "Panel/ButtonCoin/Price", L);
        dialog.diamondText = PopupLayouts::Find<qb::Text>(root, "Panel/ButtonDiamond/Price", L);
        // Binding belongs to the attach function because every built instance has its own buttons
        // and its own dialog to call.
        PopupLayouts::Bind(root, "Panel/ButtonCoin", L, dialog, &SpendCurrencyDialog::OnClickButtonCoin);
        PopupLayouts::Bind(root, "Panel/ButtonDiamond", L, dialog, &SpendCurrencyDialog::OnClickButtonDiamond);
        PopupLayouts::Bind(root, "Panel/ButtonClose", L, dialog, &SpendCurrencyDialog::OnClickButtonClose);
        return dialog;
    });
}

// Registers the character upgrade dialog, whose speed and mass rows each pair a "Current" text
// with a "Next" one.
bool RegisterUpgradePlayerDialog(const std::string& key) {
    static constexpr std::string_view L = UpgradePlayerLayout;
    return ScreenTemplates::RegisterLayout(key, L, [](qb::GameObject& root) -> BaseUIComp& {
        UpgradePlayerDialog& dialog = root.AddComponent<UpgradePlayerDialog>();
        // The upgrade button is looked up here for the dialog's own use and bound separately below
        // for the click; both need the same path.
        dialog.upgradeButton = PopupLayouts::Find<qb::Button>(root, "Panel/ButtonUpgrade", L);
        dialog.upgradeText = PopupLayouts::Find<qb::Text>(root, "Panel/ButtonUpgrade/Label", L);
        dialog.currentSpeedText = PopupLayouts::Find<qb::Text>(root, "Panel/Speed/Current", L);
        dialog.nextSpeedText = PopupLayouts::Find<qb::Text>(root, "Panel/Speed/Next", L);
        dialog.currentMassText = PopupLayouts::Find<qb::Text>(root, "Panel/Mass/Current", L);
        dialog.nextMassText = PopupLayouts::Find<qb::Text>(root, "Panel/Mass/Next", L);
        PopupLayouts::Bind(root, "Panel/ButtonUpgrade", L, dialog, &UpgradePlayerDialog::OnClickButtonUpgrade);
        PopupLayouts::Bind(root, "Panel/ButtonClose", L, dialog, &UpgradePlayerDialog::OnClickButtonClose);
        return dialog;
    });
}

// A page or dot template from its layout file; false (logged) when the file cannot be read.
template <typename Attach>
bool RegisterPart(std::string_view name, std::string_view layout, Attach attach) {
    // The result is tested before Value() is read, and the object test precedes contains("root"),
    // so each condition relies on the one before it.
    auto json = qb::BuiltInResources::LoadJson(layout);
    if (!json || !json.Value().is_object() || !json.Value().contains("root")) {
        qb::Log::Error("Layout '{0}' cannot be read; template '{1}' not registered", layout, name);
        return false;
    }
    // `json` ends with this function while the builder stays registered, so the root node is
    // copied into shared, read-only storage that the builder keeps alive.
    auto node = std::make_shared<const PopupLayouts::Json>(json.Value()["root"]);
    // The builder needs these after the call, when the views passed in may no longer be valid, so
    // it captures owned strings.
    const std::string key(name);
    const std::string resource(layout);
    // These parts have no screen flags and skip the screen registry: ScreenTemplates::Find does
    // not know them, and they are built by name through qb::Templates::Instantiate.
    qb::Templates::Register(key, [node, key, resource, attach](qb::Scene& scene) -> qb::GameObject& {
        qb::GameObject* built = qb::UILayoutReader::Build(*node, nullptr, resource);
        // A root that cannot be built is replaced by a bare object named after the template. It
        // gets a RectTransform so that it can still take its place in a UI layout.
        if (!built) {
            built = &scene.CreateObject(key);
            built->AddComponent<qb::RectTransform>();
        }
        // The attach function also runs over the bare replacement, which has none of the layout's
        // child nodes, so it must cope with lookups that find nothing.
        attach(*built);
        return *built;
    });
    return true;
}

// Image and toggle are taken from the dot's root node itself, so the layout must put both
// components there and not on a child.
bool RegisterPaginationDot() {
    return RegisterPart(ShopScreenTemplates::PaginationDotTemplate, PaginationDotLayout, [](qb::GameObject& root) {
        PaginationDot& dot = root.AddComponent<PaginationDot>();
        dot.image = root.GetComponent<qb::Image>();
        dot._toggle = root.GetComponent<qb::Toggle>();
    });
}

// Registers one page of the skill shop's pager. Paths start at the page's own root, hence
// "NameText" without a "Panel/" in front.
bool RegisterSkillItem() {
    static constexpr std::string_view L = SkillItemLayout;
    return RegisterPart(ShopScreenTemplates::SkillItemTemplate, L, [](qb::GameObject& root) {
        SkillItem& item = root.AddComponent<SkillItem>();
        item.nameText = PopupLayouts::Find<qb::Text>(root, "NameText", L);
        item.levelText = PopupLayouts::Find<qb::Text>(root, "LevelText", L);
        item.descriptionText = PopupLayouts::Find<qb::Text>(root, "DescriptionText", L);
        item.skillIcon = PopupLayouts::Find<qb::Image>(root, "Icon", L);
    });
}

// The effect template a shop layout's section names, or "" (logged).
std::string EffectOf(const PopupLayouts::Json& section, std::string_view layout) {
    // The string test guards get<std::string>(), which throws on any other type. An empty result
    // is what RegisterSkillDialog's builder takes as the sign to build the dialog without an
    // effect.
    if (section.contains("upgradeEffect") && section["upgradeEffect"].is_string())
        return section["upgradeEffect"].get<std::string>();
    qb::Log::Warning("Screen layout '{0}': no \"upgradeEffect\" template name; the shop shows no upgrade effect",
                     layout);
    return {};
}

// A 3D view's settings from a member of a shop layout's section; the defaults when it is absent.
qb::UIObject3D::Settings ReadView(const PopupLayouts::Json& section, std::string_view layout, const char* member) {
    // A member of the wrong type also gives the defaults, without a log line of its own.
    if (!section.contains(member) || !section[member].is_object()) return {};
    return PopupLayouts::ReadObjectView(section[member], layout);
}

// The skill shop's effect view: "Panel/EffectView" framed by the "skill" section's "effectView".
constexpr std::string_view EffectViewPath = "Panel/EffectView";

// Registers the skill page first and then the dialog. The dialog's file is loaded once and serves
// twice, for the "skill" section read here and for the layout registration below.
bool RegisterSkillDialog(const std::string& key) {
    static constexpr std::string_view L = SkillLayout;
    // The result is kept, not returned at once: a failed page does not stop the dialog from being
    // registered.
    bool ok = RegisterSkillItem();
    const auto file = qb::BuiltInResources::LoadJson(L);
    const PopupLayouts::Json section = PopupLayouts::Section(file, L, "skill");
    // Effect name and view settings are read at registration and captured by value, so building an
    // instance does not read the file again.
    const std::string effect = EffectOf(section, L);
    const qb::UIObject3D::Settings effectView = ReadView(section, L, "effectView");
    // The dialog's registration stands left of `&& ok` so that it runs whatever `ok` holds. With a
    // failed page and a good dialog the screen is registered and the result is false.
    return ScreenTemplates::RegisterLayout(
               key, L, file,
               [effect, effectView](qb::GameObject& root) -> BaseUIComp& {
                   SkillDialog& dialog = root.AddComponent<SkillDialog>();
                   // This fills the pager fields and binds the page buttons; the lines after it
                   // cover only what the skill shop has of its own.
                   WirePager(root, L, "Panel", dialog);
                   dialog.buttonUpgrade = PopupLayouts::Find<qb::Button>(root, "Panel/ButtonUpgrade", L);
                   dialog.upgradeText = PopupLayouts::Find<qb::Text>(root, "Panel/ButtonUpgrade/Label", L);
                   dialog.buttonSelect = PopupLayouts::Find<qb::Button>(root, "Panel/ButtonSelect", L);
                   dialog.selectText = PopupLayouts::Find<qb::Text>(root, "Panel/ButtonSelect/Label", L);
                   // Must be the name RegisterSkillItem registers, since the pages are referred to
                   // by template name.
                   dialog.skillItemPrefab = std::string(ShopScreenTemplates::SkillItemTemplate);
                   // The effect is optional at each step: no name, no such template or no view
                   // node each leave the dialog usable. The instance is created under the dialog's
                   // root, so it belongs to that dialog and not to the scene at large.
                   if (!effect.empty())
                       if (qb::GameObject* fx = qb::Templates::Instantiate(effect, &root.transform())) {
                           // The component is stored before the view is looked up, so a layout
                           // without the view node still leaves the dialog its effect reference.
                           dialog.upgradeEffect = fx->GetComponent<ParticleEffect>();
                           // The UI covers the scene: the effect shows in its own 3D view over the pages.
                           if (qb::Ref<qb::UIObject3D> view =
                                   PopupLayouts::Find<qb::UIObject3D>(root, EffectViewPath, L);
                               view) {
                               // The settings go in before the object is shown, so the view starts
                               // with its framing from the layout.
                               view->SetSettings(effectView);
                               view->Show(*fx);
                           }
                       }
                   PopupLayouts::Bind(root, "Panel/ButtonUpgrade", L, dialog, &SkillDialog::OnClickButtonUpgrade);
                   PopupLayouts::Bind(root, "Panel/ButtonSelect", L, dialog, &SkillDialog::OnClickButtonSelect);
                   PopupLayouts::Bind(root, "Panel/ButtonClose", L, dialog, &SkillDialog::OnClickButtonClose);
                   return dialog;
               }) &&
           ok;
}

// The skin pages, their 3D view framed by `preview`.
bool RegisterSkinItem(const qb::UIObject3D::Settings& preview) {
    // The attach function captures `preview` by value, as the caller's object behind the reference
    // is gone by the time a page is built.
    static constexpr std::string_view L = SkinItemLayout;
    return RegisterPart(ShopScreenTemplates::SkinItemTemplate, L, [preview](qb::GameObject& root) {
        SkinItem& item = root.AddComponent<SkinItem>();
        item.nameText = PopupLayouts::Find<qb::Text>(root, "NameText", L);
        item.requireText = PopupLayouts::Find<qb::Text>(root, "RequireText", L);
        item.object3D = PopupLayouts::Find<qb::UIObject3D>(root, "Preview", L);
        // Pages without a "Preview" node have no view to frame, hence the check.
        if (qb::UIObject3D* view = item.object3D.Get()) view->SetSettings(preview);
        item.checkIcon = PopupLayouts::FindObject(root, "Check", L);
    });
}

// Registers the skin shop and its pages. The pages have a layout file of their own, but the
// framing of their 3D view comes from the dialog's file, so that file is loaded before the pages
// are registered.
bool RegisterSkinDialog(const std::string& key) {
    static constexpr std::string_view L = SkinLayout;
    // The "skin" section's "preview" frames the pages' 3D view.
    const auto file = qb::BuiltInResources::LoadJson(L);
    // As in the skill shop, a failure here is only remembered and the dialog is still registered.
    const bool ok = RegisterSkinItem(ReadView(PopupLayouts::Section(file, L, "skin"), L, "preview"));
    return ScreenTemplates::RegisterLayout(
               key, L, file,
               [](qb::GameObject& root) -> BaseUIComp& {
                   SkinDialog& dialog = root.AddComponent<SkinDialog>();
                   // With this prefix the pager, its dots and its page buttons all lie inside
                   // "Panel/Skins", the same object that skinObject refers to below, so switching
                   // that object switches them with it.
                   WirePager(root, L, "Panel/Skins", dialog);
                   dialog.buttonSelect = PopupLayouts::Find<qb::Button>(root, "Panel/Skins/ButtonSelect", L);
                   dialog.selectText = PopupLayouts::Find<qb::Text>(root, "Panel/Skins/ButtonSelect/Label", L);
                   // The buy button is held as an object while the select button above is held as
                   // a Button component, so code using them reaches each one differently.
                   dialog.buttonBuy = PopupLayouts::FindObject(root, "Panel/Skins/ButtonBuy", L);
                   // Both reward buttons are held by their RectTransform; the clicks still come
                   // from the bindings further down, which use the same paths.
                   dialog.buttonFreeCoin =
                       PopupLayouts::Find<qb::RectTransform>(root, "Panel/FreeRewards/ButtonFreeCoin", L);
                   dialog.freeCoinText =
                       PopupLayouts::Find<qb::Text>(root, "Panel/FreeRewards/ButtonFreeCoin/Amount", L);
                   dialog.buttonDiamondAds =
                       PopupLayouts::Find<qb::RectTransform>(root, "Panel/FreeRewards/ButtonDiamondAds", L);
                   // The field and the node are spelled differently here; the path has to follow
                   // the layout's spelling.
                   dialog.buttonTabJoy = PopupLayouts::FindObject(root, "Panel/FreeRewards/ButtonTapjoy", L);
                   dialog.buttonFyber = PopupLayouts::FindObject(root, "Panel/FreeRewards/ButtonFyber", L);
                   // Each tab is a pair of objects, the content and the marker on its tab button.
                   // The four references serve the two tabs: skins first, free rewards second.
                   dialog.skinObject = PopupLayouts::FindObject(root, "Panel/Skins", L);
                   dialog.skinTab = PopupLayouts::FindObject(root, "Panel/Tabs/ButtonSkin/Marker", L);
                   dialog.freeRewardObject = PopupLayouts::FindObject(root, "Panel/FreeRewards", L);
                   dialog.freeRewardTab = PopupLayouts::FindObject(root, "Panel/Tabs/ButtonFreeReward/Marker", L);
                   dialog.skinItemPrefab = std::string(ShopScreenTemplates::SkinItemTemplate);
                   // The tab buttons lie under "Panel/Tabs", outside both contents, so they stay
                   // reachable whichever content is hidden.
                   PopupLayouts::Bind(root, "Panel/Tabs/ButtonSkin", L, dialog, &SkinDialog::OnClickButtonSkin);
                   PopupLayouts::Bind(root, "Panel/Tabs/ButtonFreeReward", L, dialog,
                                      &SkinDialog::OnClickButtonFreeReward);
                   PopupLayouts::Bind(root, "Panel/Skins/ButtonBuy", L, dialog, &SkinDialog::OnClickButtonBuy);
                   PopupLayouts::Bind(root, "Panel/Skins/ButtonSelect", L, dialog, &SkinDialog::OnClickButtonSelect);
                   PopupLayouts::Bind(root, "Panel/FreeRewards/ButtonFreeCoin", L, dialog,
                                      &SkinDialog::OnClickButtonFreeCoin);
                   PopupLayouts::Bind(root, "Panel/FreeRewards/ButtonDiamondAds", L, dialog,
                                      &SkinDialog::OnClickButtonDiamondAds);
                   PopupLayouts::Bind(root, "Panel/FreeRewards/ButtonTapjoy", L, dialog,
                                      &SkinDialog::OnClickButtonTapjoy);
                   PopupLayouts::Bind(root, "Panel/FreeRewards/ButtonFyber", L, dialog,
                                      &SkinDialog::OnClickButtonFyber);
                   // The close button sits directly under "Panel", so it belongs to neither tab.
                   PopupLayouts::Bind(root, "Panel/ButtonClose", L, dialog, &SkinDialog::OnClickButtonClose);
                   return dialog;
               }) &&
           ok;
}

}  // namespace

// Attempts all five registrations even after a failure and returns true only if every one
// succeeded.
bool ShopScreenTemplates::RegisterTemplates() {
    // The theme supplies the keys under which screens are registered and is needed only during
    // this call, because the registries keep their own copies of the keys.
    const UITheme theme = UITheme::Load();
    bool ok = RegisterSpendCurrencyDialog(theme.GetUIPrefab(eUIID::SpendCurrencyDialog));
    // The call comes before `&& ok` on purpose: with `ok` first, one failure would short-circuit
    // and leave the remaining templates unregistered.
    ok = RegisterUpgradePlayerDialog(theme.GetUIPrefab(eUIID::UpgradePlayerDialog)) && ok;
    // Its place before the shops is not essential, since the dialogs refer to the dots by name and
    // need them only when an instance is built.
    ok = RegisterPaginationDot() && ok;  // the dots of both shops' pagers
    ok = RegisterSkillDialog(theme.GetUIPrefab(eUIID::SkillDialog)) && ok;
    ok = RegisterSkinDialog(theme.GetUIPrefab(eUIID::SkinDialog)) && ok;
    return ok;
}

}  // namespace quorble
