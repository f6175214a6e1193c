// DialogScreenTemplates: the templates of the main menu's small dialogs and the rating prompt, built from their
// content layouts (content/ui/), each registered under the identifier the UI theme (UITheme.json) gives its
// eUIID. Laid out for a portrait phone (1080 x 1920 reference units).
//   DailyLoginDialog   "DailyLoginDialog.json": its "days" list places one day node each ("DailyLoginNode.json"
//                      with its "Claim" clip, "DailyLoginNode.anim.json"); an entry is {"position": [x, y],
//                      "size": [w, h] (optional), "skinPicture": {"atlas", "name"} (optional: the picture a
//                      skin day shows)}
//   PlayerStatsDialog  "PlayerStatsDialog.json", its rows the "StatItem" template ("StatItem.json")
//   SettingDialog      "SettingDialog.json", three toggles
//   RatingPopup        "RatingPopup.json" with its "Show" clip ("RatingPopup.anim.json"); its "rating" section
//                      {"defaultStar", "starOn": {"atlas", "name"}, "starOff": {...}}, the stars being the
//                      children of "Panel/Stars" in order
// A value of the wrong kind is logged and keeps its default.
//
//   DialogScreenTemplates::RegisterTemplates();   idempotent; false (logged) when a layout or clip cannot be read
//
// Main thread only.
#pragma once

#include <string_view>

namespace quorble {

class DialogScreenTemplates {
public:
    static constexpr std::string_view StatItemTemplate = "StatItem";
    static constexpr std::string_view DailyLoginLayout = "ui/DailyLoginDialog.json";

    static bool RegisterTemplates();
};

}  // namespace quorble
