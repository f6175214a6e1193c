// UITheme: the screen-to-template table and its content file.
#include "ui/UITheme.h"

#include <nlohmann/json.hpp>

#include "platform/assets/BuiltInResources.h"
#include "platform/log/Log.h"

namespace quorble {

std::string UITheme::GetUIPrefab(eUIID popupIndex) const {
    auto it = popups.find(popupIndex);
    return it != popups.end() ? it->second : ToString(popupIndex);
}

UITheme UITheme::FromJson(const nlohmann::ordered_json& json) {
    UITheme theme;
    // Both tests must precede the lookup: operator[] on a const JSON object has no defined result
    // for a missing key.
    if (!json.is_object() || !json.contains("popups")) {
        qb::Log::Warning("UITheme: no \"popups\" table; every screen uses its own name");
        return theme;
    }
    const auto& popups = json["popups"];
    if (!popups.is_object()) {
        qb::Log::Warning("UITheme: \"popups\" is not a table; every screen uses its own name");
        return theme;
    }
    for (const auto& [name, value] : popups.items()) {
        auto id = ParseUIID(name);
        if (!id) {
            qb::Log::Warning("UITheme: unknown screen '{0}' skipped", name);
            continue;
        }
        // The type is tested first because get<std::string>() throws on a number or null. A
        // skipped entry never reaches the map, so GetUIPrefab falls back to the screen's name.
        if (!value.is_string() || value.get<std::string>().empty()) {
            qb::Log::Warning("UITheme: the identifier of '{0}' is not a text; it keeps its own name", name);
            continue;
        }
        // With {"SkinDialog": "Shop", "Other": 5}, where Other is no screen, just the SkinDialog
        // entry is stored.
        theme.popups[*id] = value.get<std::string>();
    }
    return theme;
}

UITheme UITheme::Load(std::string_view resourceName) {
    auto json = qb::BuiltInResources::LoadJson(resourceName);
    if (!json) {
        qb::Log::Error("UITheme: {0}; every screen uses its own name", json.ErrorMessage());
        // The empty table makes each lookup take the fallback, so callers need no failure check.
        return UITheme{};
    }
    return FromJson(json.Value());
}

}  // namespace quorble
