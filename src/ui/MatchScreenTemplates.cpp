// MatchScreenTemplates: the match screens' and indicators' builders over their content layouts.
#include "ui/MatchScreenTemplates.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "gameplay/InputReader.h"
#include "gameplay/ScreenTouchInput.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/log/Log.h"
#include "platform/render/Constraint.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/ui/UIAnimatedProperties.h"
#include "platform/ui/UILayoutReader.h"
#include "ui/GameplayUI.h"
#include "ui/HeadIndicator.h"
#include "ui/Indicator.h"
#include "ui/IndicatorCanvas.h"
#include "ui/InputCanvas.h"
#include "ui/ScreenTemplates.h"

namespace quorble {
namespace {

using Json = nlohmann::ordered_json;
using ControllerPtr = std::shared_ptr<const qb::AnimatorController>;

// These names serve twice: to load the file, and to tell in a warning which file lacks a part or
// has a bad value.
constexpr std::string_view GameplayUILayout = "ui/GameplayUI.json";
constexpr std::string_view InputCanvasLayout = "ui/InputCanvas.json";
constexpr std::string_view IndicatorCanvasLayout = "ui/IndicatorCanvas.json";
constexpr std::string_view IndicatorLayout = "ui/Indicator.json";
constexpr std::string_view HeadIndicatorLayout = "ui/HeadIndicator.json";
constexpr std::string_view GetReadyClip = "ui/GetReady.anim.json";
constexpr std::string_view SwipeHintClip = "ui/SwipeHint.anim.json";

// A missing object and a missing component give the same warning and an empty Ref. The builders
// carry on, so one wrong path costs one reference and not the whole screen.
template <typename T>
qb::Ref<T> Find(qb::GameObject& root, std::string_view path, std::string_view layout) {
    qb::GameObject* go = qb::UILayoutReader::FindPath(root, path);
    T* component = go ? go->GetComponent<T>() : nullptr;
    if (!component) qb::Log::Warning("Screen layout '{0}': no {1} at '{2}'", layout, T::kTypeName, path);
    return component;
}

// For parts where the object itself is needed, to switch it or to add a component to it. The
// result can be null; callers test it or pass it to AddAnimator, which does.
qb::GameObject* FindObject(qb::GameObject& root, std::string_view path, std::string_view layout) {
    qb::GameObject* go = qb::UILayoutReader::FindPath(root, path);
    if (!go) qb::Log::Warning("Screen layout '{0}': no object at '{1}'", layout, path);
    return go;
}

// A clip file as an animator controller; null (logged) when it cannot be read: the animator then plays nothing
// and an awaited state finishes at once.
ControllerPtr LoadController(std::string_view resource) {
    auto text = qb::BuiltInResources::LoadText(resource);
    if (!text) {
        qb::Log::Error("Match screens: animation '{0}' cannot be read: {1}", resource, text.ErrorMessage());
        return nullptr;
    }
    // Reading and parsing fail separately, each with its own log text, so the log tells a missing
    // file from a malformed one.
    auto controller = qb::AnimatorController::Parse(text.Value(), resource);
    if (!controller) {
        qb::Log::Error("Match screens: animation '{0}' refused: {1}", resource, controller.ErrorMessage());
        return nullptr;
    }
    return controller.Value();
}

// A missing object gives an empty Ref. A missing controller still gives an animator, only without
// a clip, so the HUD's reference is set either way.
qb::Ref<qb::Animator> AddAnimator(qb::GameObject* object, const ControllerPtr& controller) {
    if (!object) return nullptr;
    qb::Animator& animator = object->AddComponent<qb::Animator>();
    if (controller) animator.SetController(controller);
    return animator;
}

// The layout file's extra section (beside "screen" and "root"), or an empty object.
Json Section(std::string_view resource, const char* key) {
    auto json = qb::BuiltInResources::LoadJson(resource);
    // An unreadable file or an absent section is passed over without a log here, and all settings
    // then keep their defaults; only a section of the wrong type is warned about.
    if (!json || !json.Value().is_object() || !json.Value().contains(key)) return Json::object();
    const Json& section = json.Value()[key];
    if (!section.is_object()) {
        qb::Log::Warning("Screen layout '{0}': \"{1}\" is not an object; defaults are used", resource, key);
        return Json::object();
    }
    // Returned by value: the reference points into the local json, which ends with this function.
    return section;
}

float NumberOr(const Json& o, const char* key, float fallback, std::string_view resource) {
    // The contains test must come first, because operator[] on a const Json has no defined result
    // for a missing key. An absent setting is normal and not logged; one of the wrong type is. For
    // example 40 gives 40.0, while "40" in quotes gives the fallback and a warning.
    if (!o.contains(key)) return fallback;
    if (!o[key].is_number()) {
        qb::Log::Warning("Screen layout '{0}': \"{1}\" is not a number; {2} is used", resource, key, fallback);
        return fallback;
    }
    return o[key].get<float>();
}

qb::Vector2 PairOr(const Json& o, const char* key, qb::Vector2 fallback, std::string_view resource) {
    if (!o.contains(key)) return fallback;
    const Json& v = o[key];
    // The size is tested before the elements, since indexing a const array past its end is
    // undefined. [120, 80] gives (120, 80); [120] or [120, "80"] gives the fallback for both
    // numbers, never a mix.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        qb::Log::Warning("Screen layout '{0}': \"{1}\" is not two numbers; the default is used", resource, key);
        return fallback;
    }
    return {v[0].get<float>(), v[1].get<float>()};
}

bool RegisterGameplayUI() {
    // Both clips are read once, at registration. The builder captures the shared pointers, so each
    // HUD it builds uses the same controllers, and a clip that failed to load stays null for all
    // of them.
    ControllerPtr getReady = LoadController(GetReadyClip);
    ControllerPtr swipe = LoadController(SwipeHintClip);
    return ScreenTemplates::RegisterLayout(
        MatchScreenTemplates::GameplayUITemplate, GameplayUILayout,
        [getReady, swipe](qb::GameObject& root) -> BaseUIComp& {
            GameplayUI& hud = root.AddComponent<GameplayUI>();
            hud.blockBackground = FindObject(root, "BlockBackground", GameplayUILayout);
            hud.killText = Find<qb::Text>(root, "KillCounter/KillText", GameplayUILayout);
            // Filled before the component exists, because AddComponent below takes it as an
            // argument. Parts not found stay empty in it.
            BlowStateUI::Def blow;
            blow.panel = Find<qb::RectTransform>(root, "BlowState/Panel", GameplayUILayout);
            blow.stateText = Find<qb::Text>(root, "BlowState/Panel/StateText", GameplayUILayout);
            blow.nameText = Find<qb::Text>(root, "BlowState/Panel/NameText", GameplayUILayout);
            blow.distanceText = Find<qb::Text>(root, "BlowState/Panel/DistanceText", GameplayUILayout);
            // Without the holder object there is nothing to carry the component, and
            // hud.blowStateUI stays empty.
            if (qb::GameObject* holder = FindObject(root, "BlowState", GameplayUILayout))
                hud.blowStateUI = holder->AddComponent<BlowStateUI>(blow);
            // FindObject may return null here; AddAnimator turns that into an empty Ref.
            hud.countdownAnimator = AddAnimator(FindObject(root, "Countdown", GameplayUILayout), getReady);
            hud.swipeAnimator = AddAnimator(FindObject(root, "SwipeHint", GameplayUILayout), swipe);
            return hud;
        });
}

bool RegisterInputCanvas() {
    // Read once and captured by value, so later builds do not open the file for these settings
    // again.
    Json settings = Section(InputCanvasLayout, "touchInput");
    return ScreenTemplates::RegisterLayout(
        MatchScreenTemplates::InputCanvasTemplate, InputCanvasLayout, [settings](qb::GameObject& root) -> BaseUIComp& {
            ScreenTouchInput& touch = root.AddComponent<ScreenTouchInput>();
            touch.inputReader = InputReader::Asset();
            touch.joytickRectTransform = Find<qb::RectTransform>(root, "Joystick", InputCanvasLayout);
            touch.JoystickImage = Find<qb::Image>(root, "Joystick/Knob", InputCanvasLayout);
            // The fallback is the component's own current value, so a setting left out of the file
            // keeps the default declared in ScreenTouchInput. The same holds for the settings
            // below.
            touch.ThresholdUnits = NumberOr(settings, "thresholdUnits", touch.ThresholdUnits, InputCanvasLayout);
            touch.DeadZones = PairOr(settings, "deadZones", touch.DeadZones, InputCanvasLayout);
            touch.MaxRangeRadiusMultiplier =
                NumberOr(settings, "maxRangeRadiusMultiplier", touch.MaxRangeRadiusMultiplier, InputCanvasLayout);
            // A value that is not a boolean is skipped without a warning, unlike the numbers
            // above.
            if (settings.contains("eightAxisMode") && settings["eightAxisMode"].is_boolean())
                touch.EightAxisMode = settings["eightAxisMode"].get<bool>();
            // An absent startMode leaves the component's default and logs nothing. Names are
            // compared exactly, case included, so "movetopanstart" counts as unknown and only
            // reaches the warning.
            if (settings.contains("startMode")) {
                std::string mode = settings["startMode"].is_string() ? settings["startMode"].get<std::string>() : "";
                if (mode == "MustStartInside")
                    touch.StartMode = ScreenTouchInput::JoystickStartMode::MustStartInside;
                else if (mode == "MoveToPanStart")
                    touch.StartMode = ScreenTouchInput::JoystickStartMode::MoveToPanStart;
                else if (mode == "PanInsideOrPanMovesInside")
                    touch.StartMode = ScreenTouchInput::JoystickStartMode::PanInsideOrPanMovesInside;
                else
                    qb::Log::Warning("Screen layout '{0}': unknown startMode; MoveToPanStart is used",
                                     InputCanvasLayout);
            }
            InputCanvas& screen = root.AddComponent<InputCanvas>();
            // Assigned after AddComponent has returned, so code that runs while the component is
            // being added still finds touchInput empty.
            screen.touchInput = touch;
            return screen;
        });
}

bool RegisterIndicatorCanvas() {
    Json settings = Section(IndicatorCanvasLayout, "indicators");
    return ScreenTemplates::RegisterLayout(
        MatchScreenTemplates::IndicatorCanvasTemplate, IndicatorCanvasLayout,
        [settings](qb::GameObject& root) -> BaseUIComp& {
            IndicatorCanvas& overlay = root.AddComponent<IndicatorCanvas>();
            overlay.containerRect = Find<qb::RectTransform>(root, "Container", IndicatorCanvasLayout);
            // Only the template names are stored, not objects. That is why the canvas can be
            // registered before the two indicator templates, as long as they exist when the first
            // indicator is made.
            overlay.indicatorPrefab = std::string(MatchScreenTemplates::IndicatorTemplate);
            overlay.headIndicatorPrefab = std::string(MatchScreenTemplates::HeadIndicatorTemplate);
            // Each setting falls back on its own: a file with just paddingTop changes that one and
            // leaves itemSize and the other three paddings at the overlay's defaults.
            overlay.itemSize = PairOr(settings, "itemSize", overlay.itemSize, IndicatorCanvasLayout);
            overlay.paddingTop = NumberOr(settings, "paddingTop", overlay.paddingTop, IndicatorCanvasLayout);
            overlay.paddingBottom = NumberOr(settings, "paddingBottom", overlay.paddingBottom, IndicatorCanvasLayout);
            overlay.paddingRight = NumberOr(settings, "paddingRight", overlay.paddingRight, IndicatorCanvasLayout);
            overlay.paddingLeft = NumberOr(settings, "paddingLeft", overlay.paddingLeft, IndicatorCanvasLayout);
            return overlay;
        });
}

// An indicator is not a screen, so it goes straight to qb::Templates instead of through
// ScreenTemplates::RegisterLayout. A file without a "root" node fails here, at registration, and
// not at the first arrow.
bool RegisterIndicator() {
    auto json = qb::BuiltInResources::LoadJson(IndicatorLayout);
    if (!json || !json.Value().is_object() || !json.Value().contains("root")) {
        qb::Log::Error("Template '{0}' not registered: '{1}' cannot be read or has no \"root\" node",
                       MatchScreenTemplates::IndicatorTemplate, IndicatorLayout);
        return false;
    }
    // The factory runs long after the local json is gone, so it needs its own copy of the node;
    // the shared pointer lets copies of the factory use the same one.
    auto root = std::make_shared<Json>(json.Value()["root"]);
    qb::Templates::Register(MatchScreenTemplates::IndicatorTemplate, [root](qb::Scene& scene) -> qb::GameObject& {
        qb::GameObject* built = qb::UILayoutReader::Build(*root, nullptr, IndicatorLayout);
        // The factory must return a reference, so a layout that cannot be built is replaced by a
        // bare object. The arrow then exists, but the parts missing from that object stay empty.
        if (!built) built = &scene.CreateObject(MatchScreenTemplates::IndicatorTemplate);
        Indicator& arrow = built->AddComponent<Indicator>();
        // The rect and the image sit on the built object itself; only the name text is looked up
        // in a child.
        arrow.cachedRect = built->GetComponent<qb::RectTransform>();
        arrow.indicatorImage = built->GetComponent<qb::Image>();
        arrow.nameText = Find<qb::Text>(*built, "Name", IndicatorLayout);
        return *built;
    });
    // Means that the file was readable and the template is registered. Whether the node builds
    // shows only when an arrow is created.
    return true;
}

// Only the file itself is required. Both "offset" and "label" are optional: without them a tag
// gets the default offset and no text.
bool RegisterHeadIndicator() {
    auto json = qb::BuiltInResources::LoadJson(HeadIndicatorLayout);
    if (!json || !json.Value().is_object()) {
        qb::Log::Error("Template '{0}' not registered: '{1}' cannot be read",
                       MatchScreenTemplates::HeadIndicatorTemplate, HeadIndicatorLayout);
        return false;
    }
    const Json& file = json.Value();
    qb::Vector3 offset = HeadIndicator::DefaultOffset;
    if (file.contains("offset")) {
        const Json& v = file["offset"];
        // Three numbers or nothing: [0, 2, 0] gives (0, 2, 0), while [0, 2] keeps the whole
        // default and logs a warning.
        if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number())
            offset = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        else
            qb::Log::Warning("Template '{0}': \"offset\" is not three numbers; the default is used",
                             HeadIndicatorLayout);
    }
    // Copied out of the file for the factory's later calls. Without a "label" the copy is a null
    // value, which the is_object test in the factory turns into a tag without text.
    auto label = std::make_shared<Json>(file.contains("label") ? file["label"] : Json());
    qb::Templates::Register(
        MatchScreenTemplates::HeadIndicatorTemplate, [label, offset](qb::Scene& scene) -> qb::GameObject& {
            // The root is made in code and not from the layout, so it exists even when the label
            // cannot be built.
            qb::GameObject& root = scene.CreateObject(MatchScreenTemplates::HeadIndicatorTemplate);
            // Added before HeadIndicator, which is handed a reference to it below.
            qb::PositionConstraint& follow = root.AddComponent<qb::PositionConstraint>();
            qb::GameObject* text = label->is_object()
                                       ? qb::UILayoutReader::Build(*label, &root.transform(), HeadIndicatorLayout)
                                       : nullptr;
            HeadIndicator& tag = root.AddComponent<HeadIndicator>();
            tag.offset = offset;
            tag.positionConstraint = follow;
            if (text) tag.nameText = text->GetComponent<qb::Text>();
            return root;
        });
    return true;
}

}  // namespace

// Returns true only when all five registrations succeeded. False does not mean that nothing was
// registered: the templates that worked stay available.
bool MatchScreenTemplates::RegisterTemplates() {
    // Comes before any clip is parsed or played; RegisterGameplayUI below loads the first ones.
    qb::UIAnimatedProperties::Register();
    bool ok = RegisterGameplayUI();
    // The call stands left of && on purpose: written as "ok && RegisterInputCanvas()" it would be
    // skipped after an earlier failure. This way, if the HUD fails, the other four are still
    // registered and the result is false.
    ok = RegisterInputCanvas() && ok;
    ok = RegisterIndicatorCanvas() && ok;
    ok = RegisterIndicator() && ok;
    ok = RegisterHeadIndicator() && ok;
    return ok;
}

}  // namespace quorble
