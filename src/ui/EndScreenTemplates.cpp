// EndScreenTemplates: the revive offer's, the result screen's and the result row's builders over their layouts.
#include "ui/EndScreenTemplates.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIAnimatedProperties.h"
#include "platform/ui/UILayoutReader.h"
#include "services/ShowHideAds.h"
#include "ui/FlyMoneyUI.h"
#include "ui/LeaderboardItem.h"
#include "ui/PopupLayouts.h"
#include "ui/RankHUD.h"
#include "ui/ResultDialog.h"
#include "ui/ReviveDialog.h"
#include "ui/ScreenTemplates.h"
#include "ui/UITheme.h"

namespace quorble {
namespace {

using Json = nlohmann::ordered_json;
using ControllerPtr = PopupLayouts::ControllerPtr;

// Loads the clips, flight settings and row layout at registration, then stores builders that
// assemble the revive offer, the result screen and its leaderboard row on demand. A builder
// attaches the component, looks its parts up by path and adds listeners that hold a reference to
// the dialog. The result screen has an inner order: the rank bar is made before the experience
// flight, which aims at its icon. The result screen finds its rows by template name, so the row
// template and the dialog share one constant.
constexpr std::string_view ReviveDialogLayout = "ui/ReviveDialog.json";
constexpr std::string_view ResultDialogLayout = "ui/ResultDialog.json";
constexpr std::string_view LeaderboardItemLayout = "ui/LeaderboardItem.json";
constexpr std::string_view ReviveShowClip = "ui/ReviveDialog.anim.json";
constexpr std::string_view ReviveCountdownClip = "ui/ReviveCountdown.anim.json";
constexpr std::string_view ResultShowClip = "ui/ResultDialog.anim.json";

using Layouts = PopupLayouts;

qb::GameObject* FindObject(qb::GameObject& root, std::string_view path, std::string_view layout) {
    return Layouts::FindObject(root, path, layout);
}

template <typename T>
qb::Ref<T> Find(qb::GameObject& root, std::string_view path, std::string_view layout) {
    return Layouts::Find<T>(root, path, layout);
}

// A button of the layout running `action`; a missing button is logged (the screen then lacks that choice).
template <typename F>
void Bind(qb::GameObject& root, std::string_view path, std::string_view layout, F action) {
    // The listener is stored in the button and runs much later, so an action must not capture
    // builder locals by reference; the callers below capture a checked reference by value.
    if (qb::Ref<qb::Button> button = Find<qb::Button>(root, path, layout); button) button->onClick.AddListener(action);
}

// A clip file as an animator controller; null (logged) when it cannot be read: the animator then plays nothing
// and an awaited state finishes at once.
ControllerPtr LoadController(std::string_view resource) {
    // Reading and parsing fail separately and are logged with different messages, but both give
    // null, so callers have one case to handle.
    auto text = qb::BuiltInResources::LoadText(resource);
    if (!text) {
        qb::Log::Error("End screens: animation '{0}' cannot be read: {1}", resource, text.ErrorMessage());
        return nullptr;
    }
    auto controller = qb::AnimatorController::Parse(text.Value(), resource);
    if (!controller) {
        qb::Log::Error("End screens: animation '{0}' refused: {1}", resource, controller.ErrorMessage());
        return nullptr;
    }
    return controller.Value();
}

// On entry the value holds the default, and it is written only after the type check. A missing key
// therefore changes nothing quietly, and the warning can print the value that stays in use.
void ReadNumber(const Json& o, const char* key, float& value, std::string_view resource) {
    if (!o.contains(key)) return;
    if (!o[key].is_number()) {
        qb::Log::Warning("Screen layout '{0}': \"{1}\" is not a number; {2} is used", resource, key, value);
        return;
    }
    value = o[key].get<float>();
}

void ReadEase(const Json& o, const char* key, qb::Ease& value, std::string_view resource) {
    if (!o.contains(key)) return;
    // A value that is not a string and a string that names no ease both end as nullopt, so one
    // warning covers the two cases. The current ease stays.
    std::optional<qb::Ease> ease = o[key].is_string() ? qb::ParseEase(o[key].get<std::string>()) : std::nullopt;
    if (!ease) {
        qb::Log::Warning("Screen layout '{0}': \"{1}\" is not an ease name; {2} is used", resource, key,
                         qb::ToString(value));
        return;
    }
    value = *ease;
}

// Each setting is read on its own, so one bad entry does not stop those after it. Keys are matched
// exactly: "endScaleEase" fills _endscaleEase, whose field name has a small "s". A new tunable
// field needs a line here before a layout can change it.
void ApplyFlySettings(FlyMoneyUI& fly, const Json& s, std::string_view resource) {
    ReadNumber(s, "spawnRadius", fly._spawnRadius, resource);
    ReadNumber(s, "scaleValue", fly._scaleValue, resource);
    ReadNumber(s, "startDuration", fly._startDuration, resource);
    ReadEase(s, "startScaleEase", fly._startScaleEase, resource);
    ReadEase(s, "startMoveEase", fly._startMoveEase, resource);
    ReadNumber(s, "delayShow", fly._delayShow, resource);
    ReadNumber(s, "moveDuration", fly._moveDuration, resource);
    ReadEase(s, "moveEase", fly._moveEase, resource);
    ReadEase(s, "endScaleEase", fly._endscaleEase, resource);
    ReadNumber(s, "endScaleValue", fly._endScaleValue, resource);
    ReadNumber(s, "targetScaleValue", fly._targetScaleValue, resource);
    // Sounds have no reader of their own. A missing key leaves the component's sound key as it
    // was, and so does a wrong kind, after a warning.
    if (s.contains("collectSound")) {
        if (s["collectSound"].is_string())
            fly.collectAudio.soundKey = s["collectSound"].get<std::string>();
        else
            qb::Log::Warning("Screen layout '{0}': \"collectSound\" is not a sound key", resource);
    }
}

// A flight on a layout node whose first child is the icon.
qb::Ref<FlyMoneyUI> AddFlight(qb::GameObject& root, std::string_view path, const Json& settings) {
    qb::GameObject* node = FindObject(root, path, ResultDialogLayout);
    // A missing node gives an empty reference, which makes the dialog builder skip the target and
    // the bar of that flight.
    if (!node) return nullptr;
    FlyMoneyUI& fly = node->AddComponent<FlyMoneyUI>();
    ApplyFlySettings(fly, settings, ResultDialogLayout);
    return fly;
}

TransformRef TransformAt(qb::GameObject& root, std::string_view path) {
    qb::GameObject* go = FindObject(root, path, ResultDialogLayout);
    // An absent node becomes an empty TransformRef and not a null dereference.
    return go ? TransformRef(&go->transform()) : TransformRef();
}

bool RegisterReviveDialog(const std::string& key) {
    // Both clips are loaded here once and shared by the dialogs built later. They do not affect
    // the result: with a clip missing, the offer is still registered and this can still return
    // true.
    ControllerPtr show = LoadController(ReviveShowClip);
    ControllerPtr countdown = LoadController(ReviveCountdownClip);
    // This is the default that ReadNumber leaves in place: a section without "reviveTime" gives 5,
    // one with 8 gives 8.
    float reviveTime = 5.0f;
    ReadNumber(Layouts::Section(ReviveDialogLayout, "revive"), "reviveTime", reviveTime, ReviveDialogLayout);
    return ScreenTemplates::RegisterLayout(
        key, ReviveDialogLayout, [show, countdown, reviveTime](qb::GameObject& root) -> BaseUIComp& {
            ReviveDialog& dialog = root.AddComponent<ReviveDialog>();
            dialog.reviveTime = reviveTime;
            dialog.animator = Layouts::AddAnimator(&root, show);
            // The countdown has an animator on its own node, apart from the one on the root, so
            // the show clip and the countdown are driven separately.
            dialog.countdownAnimator =
                Layouts::AddAnimator(FindObject(root, "Panel/Countdown", ReviveDialogLayout), countdown);
            // The listeners copy this reference and ask it for the dialog on each click. A raw
            // pointer or the local "dialog" captured by reference would not tell them whether the
            // dialog still exists.
            qb::Ref<ReviveDialog> self = dialog;
            Bind(root, "CloseButton", ReviveDialogLayout, [self] {
                if (ReviveDialog* d = self.Get()) d->OnClickButtonClose();
            });
            Bind(root, "Panel/ReviveButton", ReviveDialogLayout, [self] {
                if (ReviveDialog* d = self.Get()) d->OnClickButtonRevive();
            });
            // Without advert keys there is no advert to watch: the button goes.
            if (qb::GameObject* button = FindObject(root, "Panel/ReviveButton", ReviveDialogLayout))
                button->AddComponent<korvex::ShowHideAds>();
            return dialog;
        });
}

bool RegisterResultDialog(const std::string& key) {
    ControllerPtr show = LoadController(ResultShowClip);
    // The sections are copied into the builder, so the layout file is not read again for these
    // settings when a result screen is made.
    Json flyCoin = Layouts::Section(ResultDialogLayout, "flyCoin");
    Json flyExp = Layouts::Section(ResultDialogLayout, "flyExp");
    return ScreenTemplates::RegisterLayout(
        key, ResultDialogLayout, [show, flyCoin, flyExp](qb::GameObject& root) -> BaseUIComp& {
            ResultDialog& dialog = root.AddComponent<ResultDialog>();
            constexpr std::string_view L = ResultDialogLayout;
            dialog.animator = Layouts::AddAnimator(&root, show);
            dialog.containerRect = Find<qb::RectTransform>(root, "Container", L);
            dialog.coinText = Find<qb::Text>(root, "Container/TopBar/CoinBar/CoinText", L);
            dialog.diamondText = Find<qb::Text>(root, "Container/TopBar/DiamondBar/DiamondText", L);
            dialog.playerRankText = Find<qb::Text>(root, "Container/PlayerRankText", L);
            // This has to come before the experience flight is wired below, because that step
            // takes its target from the icon of this HUD. Without the holder, rankHUD stays unset.
            if (qb::GameObject* holder = FindObject(root, "Container/RankBar", L))
                dialog.rankHUD = RankHUD::Create(holder->transform());
            // Must match the name used in RegisterLeaderboardItem; the dialog gets the template's
            // name, not a built row.
            dialog.leaderboardItemPrefab = std::string(EndScreenTemplates::LeaderboardItemTemplate);
            dialog.leaderboardContainer = Find<qb::RectTransform>(root, "Container/Leaderboard", L);
            dialog.buttonsContainer = FindObject(root, "Container/Buttons", L);
            dialog.freeCoinButton = FindObject(root, "Container/Buttons/FreeCoinButton", L);
            dialog.freeCoinText = Find<qb::Text>(root, "Container/Buttons/FreeCoinButton/FreeCoinText", L);
            dialog.doubleCoinButton = FindObject(root, "Container/Buttons/DoubleCoinButton", L);
            dialog.doubleCoinText = Find<qb::Text>(root, "Container/Buttons/DoubleCoinButton/DoubleCoinText", L);

            // The coin flight and the experience flight use the same component, with settings from
            // their own sections. The target and the bar are set here because they are nodes of
            // this particular screen and cannot come from the JSON settings.
            dialog.flyCoinUI = AddFlight(root, "Container/FlyCoinUI", flyCoin);
            if (FlyMoneyUI* fly = dialog.flyCoinUI.Get()) {
                fly->_target = TransformAt(root, "Container/TopBar/CoinBar/CoinIcon");
                fly->_moneyBar = TransformAt(root, "Container/TopBar/CoinBar");
            }
            dialog.flyExpUI = AddFlight(root, "Container/FlyExpUI", flyExp);
            if (FlyMoneyUI* fly = dialog.flyExpUI.Get()) {
                RankHUD* hud = dialog.rankHUD.Get();
                qb::Image* icon = hud ? hud->iconImage.Get() : nullptr;
                // The flight aims at the rank icon when there is one. If the HUD or its icon is
                // missing, the whole rank bar is the target, so the flight still ends in the right
                // area.
                fly->_target = icon ? TransformRef(&icon->transform()) : TransformAt(root, "Container/RankBar");
                fly->_moneyBar = TransformAt(root, "Container/RankBar");
            }

            qb::Ref<ResultDialog> self = dialog;
            // This button runs OnClickButtonClose, while the double-coin button below runs
            // OnClickButtonFreeReward. Look the handler up here and not by the button's name.
            Bind(root, "Container/Buttons/FreeCoinButton", L, [self] {
                if (ResultDialog* d = self.Get()) d->OnClickButtonClose();
            });
            Bind(root, "Container/Buttons/DoubleCoinButton", L, [self] {
                if (ResultDialog* d = self.Get()) d->OnClickButtonFreeReward();
            });
            // Only the double-coin button gets this component, as the revive button does in the
            // other dialog; the free-coin button is left without it and stays as the way to close
            // the screen.
            if (qb::GameObject* button = dialog.doubleCoinButton.Get()) button->AddComponent<korvex::ShowHideAds>();
            return dialog;
        });
}

bool RegisterLeaderboardItem() {
    // The row layout is checked at registration. On failure no template is registered by this
    // call, but RegisterTemplates goes on to the two dialogs and reports false at the end.
    auto json = qb::BuiltInResources::LoadJson(LeaderboardItemLayout);
    if (!json || !json.Value().is_object() || !json.Value().contains("root")) {
        qb::Log::Error("Template '{0}' not registered: '{1}' cannot be read or has no \"root\" node",
                       EndScreenTemplates::LeaderboardItemTemplate, LeaderboardItemLayout);
        return false;
    }
    // The subtree outlives the parsed document through this shared pointer, and copying the
    // builder copies a pointer instead of the whole tree.
    auto root = std::make_shared<Json>(json.Value()["root"]);
    qb::Templates::Register(EndScreenTemplates::LeaderboardItemTemplate, [root](qb::Scene& scene) -> qb::GameObject& {
        // Built without a parent, since the template does not know which container the row will go
        // into.
        qb::GameObject* built = qb::UILayoutReader::Build(*root, nullptr, LeaderboardItemLayout);
        if (!built) {
            // The template must return an object, so a failed build is replaced by an empty
            // rectangle. It has no children, so the lookups below find no parts for the row.
            built = &scene.CreateObject(EndScreenTemplates::LeaderboardItemTemplate);
            built->AddComponent<qb::RectTransform>();
        }
        constexpr std::string_view L = LeaderboardItemLayout;
        LeaderboardItem& row = built->AddComponent<LeaderboardItem>();
        row.rankText = Find<qb::Text>(*built, "RankText", L);
        row.nameText = Find<qb::Text>(*built, "NameText", L);
        row.expText = Find<qb::Text>(*built, "ExpText", L);
        row.expIcon = FindObject(*built, "ExpIcon", L);
        row.rankIcon = Find<qb::Image>(*built, "RankIcon", L);
        row.highlightPlayerObject = FindObject(*built, "Highlight", L);
        return *built;
    });
    return true;
}

}  // namespace

bool EndScreenTemplates::RegisterTemplates() {
    qb::UIAnimatedProperties::Register();
    const UITheme theme = UITheme::Load();
    bool ok = RegisterLeaderboardItem();
    // Each call comes before "&& ok", so it runs even after a failure. For example, a failed row
    // layout gives false in the end, yet both dialogs are still registered.
    ok = RegisterReviveDialog(theme.GetUIPrefab(eUIID::ReviveDialog)) && ok;
    ok = RegisterResultDialog(theme.GetUIPrefab(eUIID::ResultDialog)) && ok;
    return ok;
}

}  // namespace quorble
