// UITheme: the configuration that maps each screen (eUIID) to the identifier of its template.
//
//   UITheme theme = UITheme::FromJson(json);     {"popups": {"MainMenuUI": "MainMenuUI", "SkinDialog": "Shop"}}
//   theme.GetUIPrefab(eUIID::SkinDialog)          "Shop"; a screen without an entry gives its enumerator's name
//
// The game's theme is the content file "UITheme.json" (UITheme::Load). Keys are enumerator names; an unknown
// name, an identifier that is not a non-empty text, or a file that is missing or not JSON is logged and
// skipped, leaving those screens on their enumerator names.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "ui/eUIID.h"

namespace quorble {

class UITheme {
public:
    // The content file of the game's theme.
    static constexpr std::string_view ContentName = "UITheme.json";

    std::map<eUIID, std::string> popups;

    std::string GetUIPrefab(eUIID popupIndex) const;

    static UITheme FromJson(const nlohmann::ordered_json& json);
    // Reads the theme from the built-in resources (content/); an unreadable file gives an empty theme.
    static UITheme Load(std::string_view resourceName = ContentName);
};

}  // namespace quorble
