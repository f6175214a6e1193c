// Templates: named builders that make a fresh object tree each time they run.
//
//   Templates::Register("Ball", [](Scene& scene) -> GameObject& { ...build...; return root; });
//   GameObject* ball = Templates::Instantiate("Ball");      // null (and an error line) for an unknown name
//
// There is no generic deep copy: pools and copies run the builder again. A builder may read content files.
// The registry lives for the whole run; registering a name again replaces its builder.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/GameObject.h"

namespace qb {

class Scene;

using TemplateBuilder = std::function<GameObject&(Scene&)>;

class Templates {
public:
    static void Register(std::string_view name, TemplateBuilder builder);
    static bool Has(std::string_view name);
    static void Unregister(std::string_view name);
    static std::vector<std::string> Names();
    // Runs the builder in the current scene; the new root is named after the template unless the builder
    // names it. Optionally parented (world pose kept at the builder's values taken as local ones).
    static GameObject* Instantiate(std::string_view name, Transform* parent = nullptr);
};

}  // namespace qb
