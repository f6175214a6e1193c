// ScreenTemplates: the registry of screen templates and the layout-file builder.
#include "ui/ScreenTemplates.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/BuiltInResources.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayoutReader.h"

namespace quorble {
namespace {

// Pairs each screen's builder, held by qb::Templates, with its flags, held here under the same
// key. Register writes both halves and Unregister removes both, so a change to one must be made to
// the other. RegisterLayout checks a layout file, copies what it needs and hands Register a
// builder that runs later, once per Instantiate. Instantiate starts from a record such as Find
// returns, builds through qb::Templates and then applies the flags. The map is a function-local
// static, so it exists from its first use, and std::less<> lets it be searched by string_view.
std::map<std::string, std::shared_ptr<const ScreenTemplate>, std::less<>>& Registry() {
    static std::map<std::string, std::shared_ptr<const ScreenTemplate>, std::less<>> registry;
    return registry;
}

// Yields nullopt only when the section is not an object. A bad member is logged and keeps its
// default, so {"layer": "Popup", "isUnique": 1} still gives a Popup screen, with the default
// isUnique and one warning.
std::optional<ScreenFlags> ReadFlags(const nlohmann::ordered_json& screen, std::string_view resource) {
    ScreenFlags flags;
    if (!screen.is_object()) return std::nullopt;
    // The const operator[] of the json library must not be given an absent key, hence contains()
    // before each read.
    if (screen.contains("layer")) {
        // The type test comes first because get<std::string>() throws on a number or an object; a
        // layer that is not a string ends up as an unknown one.
        auto layer = screen["layer"].is_string() ? ParseUILayer(screen["layer"].get<std::string>()) : std::nullopt;
        if (!layer) {
            qb::Log::Warning("Screen layout '{0}': unknown layer; the screen opens on Background", resource);
        } else {
            flags.layer = *layer;
        }
    }
    if (screen.contains("isUnique")) {
        if (screen["isUnique"].is_boolean())
            flags.isUnique = screen["isUnique"].get<bool>();
        else
            qb::Log::Warning("Screen layout '{0}': isUnique is not true or false", resource);
    }
    if (screen.contains("canDestroy")) {
        if (screen["canDestroy"].is_boolean())
            flags.canDestroy = screen["canDestroy"].get<bool>();
        else
            qb::Log::Warning("Screen layout '{0}': canDestroy is not true or false", resource);
    }
    return flags;
}

}  // namespace

void ScreenTemplates::Register(std::string_view key, ScreenFlags flags, qb::TemplateBuilder builder) {
    qb::Templates::Register(key, std::move(builder));
    // Replacing the shared pointer leaves the old record alive for whoever still holds it from
    // Find.
    Registry()[std::string(key)] = std::make_shared<const ScreenTemplate>(ScreenTemplate{std::string(key), flags});
}

bool ScreenTemplates::RegisterLayout(std::string_view key, std::string_view layoutResource, ScreenAttach attach) {
    return RegisterLayout(key, layoutResource, qb::BuiltInResources::LoadJson(layoutResource), std::move(attach));
}

// Every check stands before Register, so a refused layout leaves an earlier registration of the
// same key as it was.
bool ScreenTemplates::RegisterLayout(std::string_view key, std::string_view layoutResource,
                                     const qb::Result<nlohmann::ordered_json>& json, ScreenAttach attach) {
    if (!json) {
        qb::Log::Error("Screen layout '{0}' not registered: {1}", key, json.ErrorMessage());
        return false;
    }
    const auto& layout = json.Value();
    if (!layout.is_object() || !layout.contains("root") || !layout["root"].is_object()) {
        qb::Log::Error("Screen layout '{0}' not registered: '{1}' has no \"root\" node", key, layoutResource);
        return false;
    }
    auto flags =
        ReadFlags(layout.contains("screen") ? layout["screen"] : nlohmann::ordered_json::object(), layoutResource);
    if (!flags) {
        qb::Log::Error("Screen layout '{0}' not registered: \"screen\" is not an object", key);
        return false;
    }
    // A typo in the layout is refused here, so the screen fails to open instead of opening without it.
    if (std::vector<std::string> unknown = qb::UILayoutReader::UnknownNames(layout["root"]); !unknown.empty()) {
        for (const std::string& line : unknown)
            qb::Log::Error("Screen layout '{0}' not registered: '{1}' has an {2}", key, layoutResource, line);
        return false;
    }
    // The builder outlives `json`, so it gets its own copy of the root node; the shared pointer
    // lets copies of the builder use one tree.
    auto root = std::make_shared<nlohmann::ordered_json>(layout["root"]);
    std::string name(key);
    std::string resource(layoutResource);
    // Name and resource are captured as strings because the string_views passed in may end with
    // this call.
    Register(key, *flags, [root, attach, name, resource](qb::Scene&) -> qb::GameObject& {
        qb::GameObject* built = qb::UILayoutReader::Build(*root, nullptr, resource);
        if (!built) built = &qb::Scene::Current().CreateObject(name);  // an unreadable root still gives an object
        attach(*built);
        return *built;
    });
    return true;
}

void ScreenTemplates::Unregister(std::string_view key) {
    qb::Templates::Unregister(key);
    if (auto it = Registry().find(key); it != Registry().end()) Registry().erase(it);
}

std::shared_ptr<const ScreenTemplate> ScreenTemplates::Find(std::string_view key) {
    auto it = Registry().find(key);
    return it != Registry().end() ? it->second : nullptr;
}

qb::GameObject* ScreenTemplates::Instantiate(const ScreenTemplate& screen, qb::Transform* parent) {
    qb::GameObject* go = qb::Templates::Instantiate(screen.key, parent);
    if (!go) return nullptr;
    BaseUIComp* comp = go->GetComponent<BaseUIComp>();
    if (!comp) {
        qb::Log::Error("Screen template '{0}' built no screen component", screen.key);
        // The object was already built under the parent, so it is removed rather than left there
        // without a screen.
        qb::Destroy(*go);
        return nullptr;
    }
    // Flags can only be applied now, as the component exists once the builder has run.
    comp->ApplyFlags(screen.flags);
    if (auto* rect = go->GetComponent<qb::RectTransform>()) rect->Apply();
    return go;
}

}  // namespace quorble
