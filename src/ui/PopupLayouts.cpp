// PopupLayouts: layout building, clip loading and rank-icon lookup for the popups and widgets.
#include "ui/PopupLayouts.h"

#include <nlohmann/json.hpp>

#include "core/SpriteManager.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/ui/RectTransform.h"

namespace quorble {

// Turns layout and clip resources into objects, controllers and settings, and answers bad content
// with a log line and a usable substitute. Build yields a bare object, Section an empty JSON
// object, and ReadObjectView the default of the member concerned, so callers can go on without
// checking for these failures. LoadController and FindObject return null instead, and AddAnimator
// accepts both kinds of null. Section and ReadObjectView are meant to be chained: the first picks
// a section of a layout file, the second reads the view members from it.
qb::GameObject* PopupLayouts::FindObject(qb::GameObject& root, std::string_view path, std::string_view layout) {
    qb::GameObject* go = qb::UILayoutReader::FindPath(root, path);
    if (!go) qb::Log::Warning("Screen layout '{0}': no object at '{1}'", layout, path);
    return go;
}

// Three failures end in the same bare object: the file cannot be read, it has no "root" object, or
// the layout reader returns null. In the last case nothing is logged here.
qb::GameObject& PopupLayouts::Build(std::string_view layout, qb::Transform* parent, std::string_view fallbackName) {
    auto json = qb::BuiltInResources::LoadJson(layout);
    qb::GameObject* built = nullptr;
    if (!json) {
        qb::Log::Error("Layout '{0}' cannot be read: {1}", layout, json.ErrorMessage());
    } else if (!json.Value().is_object() || !json.Value().contains("root") || !json.Value()["root"].is_object()) {
        qb::Log::Error("Layout '{0}' has no \"root\" node", layout);
    } else {
        built = qb::UILayoutReader::Build(json.Value()["root"], parent, layout);
    }
    // From here on no tree was built. The substitute gets its rectangle before it is parented, and
    // a null `parent` leaves it where Create put it.
    if (built) return *built;
    qb::GameObject& bare = qb::GameObject::Create(fallbackName);
    bare.AddComponent<qb::RectTransform>();
    if (parent) bare.transform().SetParent(parent, false);
    return bare;
}

PopupLayouts::ControllerPtr PopupLayouts::LoadController(std::string_view resource) {
    auto text = qb::BuiltInResources::LoadText(resource);
    if (!text) {
        qb::Log::Error("Popups: animation '{0}' cannot be read: {1}", resource, text.ErrorMessage());
        return nullptr;
    }
    auto controller = qb::AnimatorController::Parse(text.Value(), resource);
    if (!controller) {
        qb::Log::Error("Popups: animation '{0}' refused: {1}", resource, controller.ErrorMessage());
        return nullptr;
    }
    return controller.Value();
}

// The animator is added even when `controller` is null, so the caller still gets a component to
// hold. The handle is empty only when `object` is null.
qb::Ref<qb::Animator> PopupLayouts::AddAnimator(qb::GameObject* object, const ControllerPtr& controller) {
    if (!object) return nullptr;
    qb::Animator& animator = object->AddComponent<qb::Animator>();
    if (controller) animator.SetController(controller);
    return animator;
}

PopupLayouts::Json PopupLayouts::Section(std::string_view layout, const char* key) {
    return Section(qb::BuiltInResources::LoadJson(layout), layout, key);
}

PopupLayouts::Json PopupLayouts::Section(const qb::Result<Json>& json, std::string_view layout, const char* key) {
    // An unread file or an absent key is silent, since sections are optional; only a key holding
    // the wrong kind of value is warned about below.
    if (!json || !json.Value().is_object() || !json.Value().contains(key)) return Json::object();
    const Json& section = json.Value()[key];
    if (!section.is_object()) {
        qb::Log::Warning("Screen layout '{0}': \"{1}\" is not an object; defaults are used", layout, key);
        return Json::object();
    }
    // Returned as a copy: `section` refers into the file's JSON, which in the overload above is a
    // temporary that ends with the call.
    return section;
}

// Gives the atlas and sprite names, not pointers. The manager, the sprite and the atlas must all
// be present, otherwise the reference is empty.
qb::SpriteRef PopupLayouts::RankIcon(std::string_view iconName) {
    SpriteManager* sprites = SpriteManager::I();
    if (!sprites) return {};
    auto sprite = sprites->GetRankIcon(iconName);
    if (!sprite || !sprites->rankIconAtlas) return {};
    return {sprites->rankIconAtlas->Name(), sprite->Name()};
}

namespace {

// All or nothing: [0, 10, -5] gives (0, 10, -5), while [0, 10] or a null value warns and returns
// the whole fallback. The key is tested first because reading an absent key of a const JSON object
// is not allowed.
qb::Vector3 Triple(const PopupLayouts::Json& o, const char* key, qb::Vector3 fallback, std::string_view layout) {
    if (!o.contains(key)) return fallback;
    const PopupLayouts::Json& v = o[key];
    if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number())
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    qb::Log::Warning("Screen layout '{0}': \"{1}\" is not three numbers; the default is used", layout, key);
    return fallback;
}

float Number(const PopupLayouts::Json& o, const char* key, float fallback, std::string_view layout) {
    if (!o.contains(key)) return fallback;
    if (o[key].is_number()) return o[key].get<float>();
    qb::Log::Warning("Screen layout '{0}': \"{1}\" is not a number; {2} is used", layout, key, fallback);
    return fallback;
}

}  // namespace

qb::UIObject3D::Settings PopupLayouts::ReadObjectView(const Json& section, std::string_view layout) {
    qb::UIObject3D::Settings settings;
    // Each default goes in as its own fallback, so a section holding just "fieldOfView": 30
    // changes that member and leaves the other three alone.
    settings.objectOffset = Triple(section, "objectOffset", settings.objectOffset, layout);
    settings.objectEuler = Triple(section, "objectEuler", settings.objectEuler, layout);
    settings.cameraDistance = Number(section, "cameraDistance", settings.cameraDistance, layout);
    settings.fieldOfView = Number(section, "fieldOfView", settings.fieldOfView, layout);
    return settings;
}

}  // namespace quorble
