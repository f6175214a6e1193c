// ScreenTemplates: the screen templates, registered by the identifier the theme gives (UITheme).
//
// A screen template is a builder (qb::Templates) plus the screen's flags, which the screen manager reads
// before it builds an instance (the layer to build under, whether one may already be open):
//   ScreenTemplates::Register("MainMenuUI", {eUILayer::Menu}, [](qb::Scene& s) -> qb::GameObject& { ... });
//   ScreenTemplates::RegisterLayout("SettingDialog", "ui/SettingDialog.json",
//       [](qb::GameObject& root) -> BaseUIComp& { return root.AddComponent<SettingDialog>(); });
// A layout file holds {"screen": {"layer": "Popup", "isUnique": true, "canDestroy": false}, "root": node},
// the node as qb::UILayoutReader reads it; the attach function adds the screen component to the built root.
// Instantiate builds a template under a parent and applies its flags to the screen's BaseUIComp.
// The registry lives for the run; registering a key again replaces it. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/Result.h"
#include "platform/scene/Templates.h"
#include "ui/BaseUIComp.h"

namespace quorble {

struct ScreenTemplate {
    std::string key;
    ScreenFlags flags;
};

using ScreenAttach = std::function<BaseUIComp&(qb::GameObject& root)>;

class ScreenTemplates {
public:
    static void Register(std::string_view key, ScreenFlags flags, qb::TemplateBuilder builder);
    // Reads the layout file from the built-in resources now; false (logged) when it is missing or unreadable.
    static bool RegisterLayout(std::string_view key, std::string_view layoutResource, ScreenAttach attach);
    // The same over the file already read (BuiltInResources::LoadJson), for a screen that reads its sections too.
    static bool RegisterLayout(std::string_view key, std::string_view layoutResource,
                               const qb::Result<nlohmann::ordered_json>& file, ScreenAttach attach);
    static void Unregister(std::string_view key);
    // The template of that key, or null.
    static std::shared_ptr<const ScreenTemplate> Find(std::string_view key);
    // Builds an instance under `parent`; null (logged) when the builder is gone or made no screen.
    static qb::GameObject* Instantiate(const ScreenTemplate& screen, qb::Transform* parent);
};

}  // namespace quorble
