// The template registry.
#include "platform/scene/Templates.h"

#include <map>

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

namespace qb {
namespace {

// Keeps builder functions in a name-sorted map and runs one on demand to make a fresh object tree.
// The map is built on first use, so even a static initialiser in another file can register, and
// its transparent comparison looks up a string_view without making a string.
std::map<std::string, TemplateBuilder, std::less<>>& Registry() {
    static std::map<std::string, TemplateBuilder, std::less<>> registry;
    return registry;
}

}  // namespace

void Templates::Register(std::string_view name, TemplateBuilder builder) {
    Registry()[std::string(name)] = std::move(builder);
}

bool Templates::Has(std::string_view name) { return Registry().find(name) != Registry().end(); }

void Templates::Unregister(std::string_view name) {
    auto it = Registry().find(name);
    if (it != Registry().end()) Registry().erase(it);
}

std::vector<std::string> Templates::Names() {
    std::vector<std::string> names;
    for (const auto& [name, builder] : Registry()) names.push_back(name);
    return names;
}

GameObject* Templates::Instantiate(std::string_view name, Transform* parent) {
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        Log::Error("Templates.Instantiate: no template named '{0}'", name);
        return nullptr;
    }
    // Running a copy keeps the function alive even if the builder replaces or unregisters its own
    // entry.
    TemplateBuilder builder = it->second;  // the builder may register templates itself
    GameObject& root = builder(Scene::Current());
    if (root.Name().empty() || root.Name() == "GameObject") root.SetName(name);
    // Passing false leaves the builder's local values untouched under the new parent.
    if (parent) root.transform().SetParent(parent, false);
    return &root;
}

}  // namespace qb
