// DialogScreenTemplates: the daily-login, statistics, settings and rating builders over their content layouts.
#include "ui/DialogScreenTemplates.h"

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/BuiltInResources.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIAnimatedProperties.h"
#include "platform/ui/UILayoutReader.h"
#include "ui/DailyLoginDialog.h"
#include "ui/PlayerStatsDialog.h"
#include "ui/PopupLayouts.h"
#include "ui/RatingPopup.h"
#include "ui/ScreenTemplates.h"
#include "ui/SettingDialog.h"
#include "ui/StatItem.h"
#include "ui/UIItemStar.h"
#include "ui/UITheme.h"

namespace quorble {
namespace {

using Json = PopupLayouts::Json;
using ControllerPtr = PopupLayouts::ControllerPtr;

// Reads layouts, clips and settings once at registration and stores builder functions that later
// turn them into dialogs. Each builder owns copies of what it needs, because the registering
// function has returned by the time a dialog is made. A builder adds the dialog component, fills
// its references by looking up node paths in the built tree, then binds its buttons, so the paths
// written here must match the layout files. A missing day node or clip does not stop the
// daily-login builder from being registered, but it makes the result false.
constexpr std::string_view DailyLoginNodeLayout = "ui/DailyLoginNode.json";
constexpr std::string_view DailyLoginNodeClip = "ui/DailyLoginNode.anim.json";
constexpr std::string_view PlayerStatsLayout = "ui/PlayerStatsDialog.json";
constexpr std::string_view StatItemLayout = "ui/StatItem.json";
constexpr std::string_view SettingLayout = "ui/SettingDialog.json";
constexpr std::string_view RatingLayout = "ui/RatingPopup.json";
constexpr std::string_view RatingClip = "ui/RatingPopup.anim.json";

// The layout file's "root" node, or null (logged).
std::shared_ptr<const Json> ReadRoot(std::string_view layout) {
    // Null stands for both an unreadable file and a file without an object under "root". Callers
    // choose what that means: the day builder falls back to a bare object, while the stat row is
    // not registered at all.
    auto json = qb::BuiltInResources::LoadJson(layout);
    if (!json) {
        qb::Log::Error("Layout '{0}' cannot be read: {1}", layout, json.ErrorMessage());
        return nullptr;
    }
    if (!json.Value().is_object() || !json.Value().contains("root") || !json.Value()["root"].is_object()) {
        qb::Log::Error("Layout '{0}' has no \"root\" node", layout);
        return nullptr;
    }
    // The subtree is copied out because the parsed document ends with this function. Sharing it
    // lets copies of a builder hold one tree.
    return std::make_shared<const Json>(json.Value()["root"]);
}

// Builds a node of `layout` (or, without one, a bare object with a rectangle) under `parent`.
qb::GameObject& BuildNode(const std::shared_ptr<const Json>& node, std::string_view layout, qb::Transform* parent,
                          std::string_view name) {
    // Two failures end in the same fallback: no layout at all, and a layout the reader could not
    // build. Callers therefore get a usable object and need no null check, though its named parts
    // will be absent.
    if (node)
        if (qb::GameObject* built = qb::UILayoutReader::Build(*node, parent, layout)) return *built;
    qb::GameObject& bare = qb::Scene::Current().CreateObject(name);
    bare.AddComponent<qb::RectTransform>();
    if (parent) bare.transform().SetParent(parent, false);
    return bare;
}

// An absent key is a normal case and gives nullopt quietly; a present but malformed one is logged
// first. Whole and fractional numbers both pass, so [10, 20.5] gives (10, 20.5), while [10] or
// [10, "20"] gives nullopt. The contains check has to come first, since reading a missing key from
// a const JSON object is not allowed.
std::optional<qb::Vector2> PairOf(const Json& entry, const char* key, std::string_view layout) {
    if (!entry.contains(key)) return std::nullopt;
    const Json& v = entry[key];
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
        return qb::Vector2(v[0].get<float>(), v[1].get<float>());
    qb::Log::Warning("Screen layout '{0}': \"{1}\" is not two numbers; the default is used", layout, key);
    return std::nullopt;
}

qb::SpriteRef SpriteOf(const Json& entry, const char* key, std::string_view layout) {
    if (!entry.contains(key)) return {};
    const Json& v = entry[key];
    // "atlas" may be left out, but when present it must be a string: value() throws if the stored
    // type cannot be converted to the type of its default.
    if (v.is_object() && v.contains("name") && v["name"].is_string() &&
        (!v.contains("atlas") || v["atlas"].is_string()))
        return {v.value("atlas", std::string()), v["name"].get<std::string>()};
    qb::Log::Warning("Screen layout '{0}': \"{1}\" is not a sprite {{\"atlas\", \"name\"}}; none is used", layout, key);
    return {};
}

// --- Daily login

struct DayPlace {
    // An empty optional leaves the rectangle as the day's own layout built it.
    std::optional<qb::Vector2> position, size;
    qb::SpriteRef skinPicture;
};

// The order of the list is the order of the days. An empty result makes RegisterDailyLoginDialog
// return false, although its builder is still registered.
std::vector<DayPlace> ReadDays(std::string_view layout) {
    std::vector<DayPlace> days;
    auto json = qb::BuiltInResources::LoadJson(layout);
    if (!json || !json.Value().is_object()) return days;
    // Both outcomes of this conditional yield a temporary, which the const reference keeps alive
    // to the end of the function. A missing "days" becomes a JSON null and so takes the not-a-list
    // branch below.
    const Json& list = json.Value().contains("days") ? json.Value()["days"] : Json();
    if (!list.is_array()) {
        qb::Log::Error("Screen layout '{0}': \"days\" is not a list; the dialog shows no day", layout);
        return days;
    }
    for (const Json& entry : list) {
        if (!entry.is_object()) {
            qb::Log::Warning("Screen layout '{0}': a \"days\" entry is not an object; it is placed at the centre",
                             layout);
            // A placeholder is kept so that later entries do not move up: if the second of three
            // entries is bad, the third still becomes index 2, "Day3".
            days.push_back({});
            continue;
        }
        days.push_back(
            {PairOf(entry, "position", layout), PairOf(entry, "size", layout), SpriteOf(entry, "skinPicture", layout)});
    }
    return days;
}

// Builds one day under the parent and fills its template data. The claimed state, the reward and
// the callback are not set here; they arrive with DoInitialize.
qb::Ref<DailyLoginNode> MakeDay(const std::shared_ptr<const Json>& node, const ControllerPtr& clip,
                                const DayPlace& place, int index, qb::Transform* parent) {
    static constexpr std::string_view L = DailyLoginNodeLayout;
    const std::string name = "Day" + std::to_string(index + 1);
    qb::GameObject& root = BuildNode(node, L, parent, name);
    // A node built from the shared layout does not get its name from BuildNode's argument, so it
    // is set here for both kinds of result.
    root.SetName(name);
    if (qb::RectTransform* rect = qb::RectTransform::Of(root)) {
        // Only values given by the entry override the layout, so a day may set its position and
        // keep the common size.
        if (place.position) rect->SetAnchoredPosition(*place.position);
        if (place.size) rect->SetSizeDelta(*place.size);
    }
    DailyLoginNode& day = root.AddComponent<DailyLoginNode>();
    day.animator = PopupLayouts::AddAnimator(&root, clip);
    day.background = PopupLayouts::Find<qb::Image>(root, "Background", L);
    day.currentDayFrame = PopupLayouts::FindObject(root, "Frame", L);
    day.currentDayEffect = PopupLayouts::FindObject(root, "Effect", L);
    day.checkIcon = PopupLayouts::FindObject(root, "Check", L);
    day.dayText = PopupLayouts::Find<qb::Text>(root, "DayText", L);
    day.coinObject = PopupLayouts::FindObject(root, "Coin", L);
    day.coinText = PopupLayouts::Find<qb::Text>(root, "Coin/CoinText", L);
    day.skinObject = PopupLayouts::FindObject(root, "Skin", L);
    day.skinImage = PopupLayouts::Find<qb::Image>(root, "Skin/SkinImage", L);
    // Without a picture in the entry, the sprite from the common day layout stays in place.
    if (qb::Image* picture = day.skinImage.Get(); picture && !place.skinPicture.IsEmpty())
        picture->SetSprite(place.skinPicture);
    // The click is bound to the node's own method, which reads the stored callback when clicked.
    // The dialog can therefore supply or replace the callback after the node has been built.
    PopupLayouts::Bind(root, "", L, day, &DailyLoginNode::OnClick);
    return day;
}

bool RegisterDailyLoginDialog(const std::string& key) {
    static constexpr std::string_view L = DialogScreenTemplates::DailyLoginLayout;
    std::shared_ptr<const Json> node = ReadRoot(DailyLoginNodeLayout);
    ControllerPtr clip = PopupLayouts::LoadController(DailyLoginNodeClip);
    std::vector<DayPlace> days = ReadDays(L);
    // The captures are by value because the locals are gone when the builder runs. The day layout,
    // the clip and the places are thus read once and reused for each dialog built.
    bool registered = ScreenTemplates::RegisterLayout(key, L, [node, clip, days](qb::GameObject& root) -> BaseUIComp& {
        DailyLoginDialog& dialog = root.AddComponent<DailyLoginDialog>();
        qb::GameObject* holder = PopupLayouts::FindObject(root, "Panel/Days", L);
        // If the holder is missing, the days go directly under the dialog's root instead of being
        // dropped.
        qb::Transform* parent = holder ? &holder->transform() : &root.transform();
        // The position in dailyNodes equals the index given to MakeDay, so entry 0 is the object
        // named "Day1".
        for (std::size_t i = 0; i < days.size(); ++i)
            dialog.dailyNodes.push_back(MakeDay(node, clip, days[i], static_cast<int>(i), parent));
        PopupLayouts::Bind(root, "Panel/ButtonClose", L, dialog, &DailyLoginDialog::OnClickButtonCLose);
        return dialog;
    });
    // Registration alone is not enough for success: with no day node the days would be bare
    // rectangles, and with no clip there is no claim animation.
    return registered && node && clip && !days.empty();
}

// --- Statistics

bool RegisterStatItem() {
    // The layout is checked before registering, so a failure leaves this call without a template
    // under the name that PlayerStatsDialog is given for its rows.
    std::shared_ptr<const Json> node = ReadRoot(StatItemLayout);
    if (!node) {
        qb::Log::Error("Template '{0}' not registered", DialogScreenTemplates::StatItemTemplate);
        return false;
    }
    qb::Templates::Register(DialogScreenTemplates::StatItemTemplate, [node](qb::Scene&) -> qb::GameObject& {
        qb::GameObject& built = BuildNode(node, StatItemLayout, nullptr, DialogScreenTemplates::StatItemTemplate);
        StatItem& row = built.AddComponent<StatItem>();
        row.titleText = PopupLayouts::Find<qb::Text>(built, "TitleText", StatItemLayout);
        row.statText = PopupLayouts::Find<qb::Text>(built, "StatText", StatItemLayout);
        return built;
    });
    return true;
}

bool RegisterPlayerStatsDialog(const std::string& key) {
    static constexpr std::string_view L = PlayerStatsLayout;
    // The row template's result is kept aside and combined last, so the dialog is registered even
    // when the row failed, and the caller still gets false.
    bool ok = RegisterStatItem();
    return ScreenTemplates::RegisterLayout(
               key, L,
               [](qb::GameObject& root) -> BaseUIComp& {
                   PlayerStatsDialog& dialog = root.AddComponent<PlayerStatsDialog>();
                   dialog.statsContainer = PopupLayouts::Find<qb::RectTransform>(root, "Panel/Stats", L);
                   // The dialog holds the template's name and not an object, so this must stay the
                   // same constant that RegisterStatItem registers under.
                   dialog.statItemPrefab = std::string(DialogScreenTemplates::StatItemTemplate);
                   PopupLayouts::Bind(root, "Panel/ButtonClose", L, dialog, &PlayerStatsDialog::OnClickButtonClose);
                   return dialog;
               }) &&
           ok;
}

// --- Settings

bool RegisterSettingDialog(const std::string& key) {
    static constexpr std::string_view L = SettingLayout;
    return ScreenTemplates::RegisterLayout(key, L, [](qb::GameObject& root) -> BaseUIComp& {
        SettingDialog& dialog = root.AddComponent<SettingDialog>();
        dialog.soundToggle = PopupLayouts::Find<qb::Toggle>(root, "Panel/Sound/Toggle", L);
        dialog.musicToggle = PopupLayouts::Find<qb::Toggle>(root, "Panel/Music/Toggle", L);
        dialog.vibrationToggle = PopupLayouts::Find<qb::Toggle>(root, "Panel/Vibration/Toggle", L);
        PopupLayouts::Bind(root, "Panel/ButtonClose", L, dialog, &SettingDialog::OnClickButtonClose);
        return dialog;
    });
}

// --- Rating prompt

struct RatingLook {
    int defaultStar = 0;
    qb::SpriteRef starOn, starOff;
};

RatingLook ReadRatingLook() {
    Json section = PopupLayouts::Section(RatingLayout, "rating");
    RatingLook look;
    if (section.contains("defaultStar")) {
        // The number must be written as an integer: 3 is taken, while 3.0 or "3" is logged and
        // leaves 0.
        if (section["defaultStar"].is_number_integer())
            look.defaultStar = section["defaultStar"].get<int>();
        else
            qb::Log::Warning("Screen layout '{0}': \"defaultStar\" is not a whole number; {1} is used", RatingLayout,
                             look.defaultStar);
    }
    look.starOn = SpriteOf(section, "starOn", RatingLayout);
    look.starOff = SpriteOf(section, "starOff", RatingLayout);
    return look;
}

// The clip and the look are read once and shared by the popups built later. An unreadable clip
// still leaves the popup registered, but the result is false.
bool RegisterRatingPopup(const std::string& key) {
    static constexpr std::string_view L = RatingLayout;
    ControllerPtr clip = PopupLayouts::LoadController(RatingClip);
    RatingLook look = ReadRatingLook();
    bool registered = ScreenTemplates::RegisterLayout(key, L, [clip, look](qb::GameObject& root) -> BaseUIComp& {
        RatingPopup& popup = root.AddComponent<RatingPopup>();
        popup.animator = PopupLayouts::AddAnimator(&root, clip);
        popup._defaultStar = look.defaultStar;
        // Made after the popup, so each star finds it among its parents.
        if (qb::GameObject* row = PopupLayouts::FindObject(root, "Panel/Stars", L)) {
            // The number of stars comes from the layout: each direct child of the row becomes one,
            // and child order becomes the order of popup.stars.
            for (qb::Transform* child : row->transform().Children()) {
                qb::GameObject& object = child->gameObject();
                UIItemStar& star = object.AddComponent<UIItemStar>();
                // The image is taken from the child itself and not from a node below it, so the
                // layout must put the image on the star object.
                star.starImage = object.GetComponent<qb::Image>();
                star.starOn = look.starOn;
                star.starOff = look.starOff;
                PopupLayouts::Bind(object, "", L, star, &UIItemStar::OnClick);
                popup.stars.emplace_back(star);
            }
        }
        PopupLayouts::Bind(root, "Panel/ButtonRate", L, popup, &RatingPopup::OnBtnRate);
        PopupLayouts::Bind(root, "Panel/ButtonClose", L, popup, &RatingPopup::OnButtonClose);
        return popup;
    });
    return registered && clip;
}

}  // namespace

bool DialogScreenTemplates::RegisterTemplates() {
    qb::UIAnimatedProperties::Register();
    const UITheme theme = UITheme::Load();
    bool ok = RegisterDailyLoginDialog(theme.GetUIPrefab(eUIID::DailyLoginDialog));
    // The call stands to the left of "&& ok" on purpose: with the operands swapped, an earlier
    // failure would short-circuit and leave the remaining dialogs unregistered.
    ok = RegisterPlayerStatsDialog(theme.GetUIPrefab(eUIID::PlayerStatsDialog)) && ok;
    ok = RegisterSettingDialog(theme.GetUIPrefab(eUIID::SettingDialog)) && ok;
    ok = RegisterRatingPopup(theme.GetUIPrefab(eUIID::RatingPopup)) && ok;
    return ok;
}

}  // namespace quorble
