// EndScreenTemplates: the templates of the screens that end a match, built from their content layouts
// (content/ui/): the revive offer ("ReviveDialog.json", its "Show" clip and countdown display), the result
// screen ("ResultDialog.json", its "Show" clip, the rank bar and both money flights) and the result screen's
// row ("LeaderboardItem.json"). Laid out for a portrait phone (1080 × 1920 reference units).
//
//   EndScreenTemplates::RegisterTemplates();   idempotent; false (logged) when a layout cannot be read
//
// The screens are registered under the identifiers the UI theme (UITheme.json) gives eUIID ReviveDialog and
// ResultDialog. Template data read from the layouts: the offer's "revive" {"reviveTime"} and the result
// screen's "flyCoin" / "flyExp" flight settings (FlyMoneyUI's fields without their underscore, eases by name);
// a value of the wrong kind is logged and keeps its default. Main thread only.
#pragma once

#include <string_view>

namespace quorble {

class EndScreenTemplates {
public:
    static constexpr std::string_view LeaderboardItemTemplate = "LeaderboardItem";

    static bool RegisterTemplates();
};

}  // namespace quorble
