// eUIID and eUILayer names.
#include "ui/eUIID.h"

#include "ui/eUILayer.h"

namespace quorble {
namespace {

// Converts screen ids and layers to text and back by searching two constant tables. kNames pairs
// each id with its name and also supplies AllUIIDs, while kLayerNames holds names only and relies
// on the index being the layer's value. Names must match exactly, case included.
struct Named {
    eUIID id;
    std::string_view name;
};

// An enumerator without a row here would print as its number, such as "10" for MainMenuUI, and its
// name would not parse.
constexpr std::array<Named, 18> kNames{{
    {eUIID::InputCanvas, "InputCanvas"},
    {eUIID::IndicatorCanvas, "IndicatorCanvas"},
    {eUIID::MainMenuUI, "MainMenuUI"},
    {eUIID::GameplayUI, "GameplayUI"},
    {eUIID::ReviveDialog, "ReviveDialog"},
    {eUIID::ResultDialog, "ResultDialog"},
    {eUIID::UpgradePlayerDialog, "UpgradePlayerDialog"},
    {eUIID::PlayerStatsDialog, "PlayerStatsDialog"},
    {eUIID::SkillDialog, "SkillDialog"},
    {eUIID::SkinDialog, "SkinDialog"},
    {eUIID::SettingDialog, "SettingDialog"},
    {eUIID::SpendCurrencyDialog, "SpendCurrencyDialog"},
    {eUIID::NotifyDialog, "NotifyDialog"},
    {eUIID::DailyLoginDialog, "DailyLoginDialog"},
    {eUIID::LoadingDialog, "LoadingDialog"},
    {eUIID::NewSkinDialog, "NewSkinDialog"},
    {eUIID::RankUpDialog, "RankUpDialog"},
    {eUIID::RatingPopup, "RatingPopup"},
}};

constexpr std::array<std::string_view, UILayerCount> kLayerNames{"Background", "Menu", "Popup", "AlwaysOnTop"};

}  // namespace

// The ids are copied in row order, so the value order promised in the header holds only while
// kNames stays sorted by value.
const std::array<eUIID, 18> AllUIIDs = [] {
    std::array<eUIID, 18> all{};
    for (std::size_t i = 0; i < kNames.size(); ++i) all[i] = kNames[i].id;
    return all;
}();

std::string ToString(eUIID id) {
    for (const Named& n : kNames)
        if (n.id == id) return std::string(n.name);
    return std::to_string(static_cast<int>(id));
}

std::optional<eUIID> ParseUIID(std::string_view name) {
    for (const Named& n : kNames)
        if (n.name == name) return n.id;
    return std::nullopt;
}

std::string_view ToString(eUILayer layer) {
    // The value serves as the index: Popup is 2 and gives kLayerNames[2], while 4 fails the bound.
    auto i = static_cast<std::size_t>(layer);
    return i < kLayerNames.size() ? kLayerNames[i] : std::string_view();
}

std::optional<eUILayer> ParseUILayer(std::string_view name) {
    for (std::size_t i = 0; i < kLayerNames.size(); ++i)
        if (kLayerNames[i] == name) return static_cast<eUILayer>(i);
    return std::nullopt;
}

}  // namespace quorble
