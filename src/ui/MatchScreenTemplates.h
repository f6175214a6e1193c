// MatchScreenTemplates: the templates of the match's screens, built from their content layouts (content/ui/):
// "GameplayUI" (the HUD, with its "GetReady" countdown and swipe-hint clips), "InputCanvas" (the joystick
// layer), "IndicatorCanvas" (the arrow overlay), and the pooled "Indicator" (an arrow) and "HeadIndicator" (a
// name tag). Laid out for a portrait phone (540 × 960 reference units).
//
//   MatchScreenTemplates::RegisterTemplates();   idempotent; false (logged) when a layout cannot be read
//
// The screens open by the identifiers the UI theme gives them (UITheme.json). Main thread only.
#pragma once

#include <string_view>

namespace quorble {

class MatchScreenTemplates {
public:
    static constexpr std::string_view GameplayUITemplate = "GameplayUI";
    static constexpr std::string_view InputCanvasTemplate = "InputCanvas";
    static constexpr std::string_view IndicatorCanvasTemplate = "IndicatorCanvas";
    static constexpr std::string_view IndicatorTemplate = "Indicator";
    static constexpr std::string_view HeadIndicatorTemplate = "HeadIndicator";

    static bool RegisterTemplates();
};

}  // namespace quorble
