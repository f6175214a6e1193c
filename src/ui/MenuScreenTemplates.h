// MenuScreenTemplates: the templates of the main road's screens, built from their content layouts (content/ui/):
// "MainMenuUI" (the main menu, with its "Default" / "Play_Normal" clips) and "SplashScreen" (the loading
// canvas, a scene object outside the screen manager). Laid out for a portrait phone (1080 × 1920 reference
// units); on tablets the menu's groups shrink (the layouts' "ratioScale" entries, RatioScale).
//
//   MenuScreenTemplates::RegisterTemplates();             idempotent; false (logged) when a layout cannot be read
//   SplashScreen& splash = MenuScreenTemplates::CreateSplashScreen();   the splash canvas in the current scene
//
// The main menu opens by the identifier the UI theme gives it (UITheme.json), through the asset catalogue.
// Main thread only.
#pragma once

#include <string_view>

namespace quorble {

class SplashScreen;

class MenuScreenTemplates {
public:
    static constexpr std::string_view MainMenuUITemplate = "MainMenuUI";
    static constexpr std::string_view SplashScreenTemplate = "SplashScreen";

    static bool RegisterTemplates();
    // Builds the splash canvas ("SplashScreen" template; a bare splash without its layout, logged).
    static SplashScreen& CreateSplashScreen();
};

}  // namespace quorble
