// Input actions: definition parsing, binding evaluation and phase notifications.
#include "platform/input/InputActions.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/base/OutsideInput.h"
#include "platform/input/InputDevices.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"

namespace qb {
namespace {

// "<Keyboard>/upArrow" → {"Keyboard", "upArrow"}.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    // Anything that does not open with '<', or has no '>', comes back whole as the control with an
    // empty device, so it matches neither the keyboard nor the gamepad.
    if (path.size() < 3 || path[0] != '<') return {"", path};
    std::size_t close = path.find('>');
    if (close == std::string::npos) return {"", path};
    std::string device = path.substr(1, close - 1);
    // Skips two characters, the '>' and the separator after it. For "<Keyboard>/upArrow" close is
    // 9, so the control starts at 11; for a bare "<Gamepad>" close + 2 is 10, past the size of 9,
    // and the control is empty instead of substr throwing.
    std::string control = close + 2 <= path.size() ? path.substr(close + 2) : "";
    return {device, control};
}

// A composite side that was never bound has an empty path, which yields an empty device here and
// so counts as a released key.
float KeyValue(const InputDevices& d, const std::string& path) {
    auto [device, control] = SplitPath(path);
    return device == "Keyboard" && d.Key(control) ? 1.0f : 0.0f;
}

}  // namespace

// The three callback lists share one id counter, so an id names a single callback and Remove can
// sweep all the lists without knowing which one holds it.
int InputAction::Add(std::vector<Entry>& list, Callback cb) {
    int id = nextId_++;
    list.push_back({id, std::move(cb)});
    return id;
}

void InputAction::Remove(int id) {
    for (auto* list : {&started_, &performed_, &canceled_})
        std::erase_if(*list, [id](const Entry& e) { return e.id == id; });
}

// The phase is stored before the callbacks run, so Phase() read inside one agrees with its
// context. Because a copy is walked, a callback removed by an earlier one is still called in this
// pass.
void InputAction::Notify(std::vector<Entry>& list, InputActionPhase phase) {
    phase_ = phase;
    InputActionContext context{phase, value_};
    std::vector<Entry> snapshot = list;  // a callback may add or remove callbacks
    for (const Entry& e : snapshot) e.cb(context);
}

Vector2 InputAction::Evaluate() const {
    const InputDevices& d = InputDevices::Current();
    Vector2 best{0};
    float bestLength = 0;
    for (const Binding& b : bindings_) {
        Vector2 v{0};
        if (b.composite) {
            v = {KeyValue(d, b.right) - KeyValue(d, b.left), KeyValue(d, b.up) - KeyValue(d, b.down)};
            v = math::Normalized(v);  // digital keys: unit length, diagonals included
        } else {
            auto [device, control] = SplitPath(b.path);
            if (device == "Gamepad" && control == "leftStick")
                v = d.LeftStick();
            else if (device == "Keyboard")
                v = {KeyValue(d, b.path), 0};
        }
        float length = glm::length(v);
        if (length > bestLength) {
            best = v;
            bestLength = length;
        }
    }
    return best;
}

// Compares the new value with last frame's to choose the notifications. A control already held
// when the action is enabled differs from the zeroed value, so it sends started on the first
// update.
void InputAction::Update() {
    if (!enabled_) return;
    Vector2 v = Evaluate();
    // Must be read before value_ is overwritten below, or the step from zero to non-zero could not
    // be told from an ordinary change.
    bool wasActive = glm::length2(value_) > 0;
    bool active = glm::length2(v) > 0;
    bool changed = v != value_ || (firstUpdate_ && initialStateCheck_ && active);
    firstUpdate_ = false;
    // Stored ahead of the notifications because Notify builds its context from value_, and
    // callbacks may also call ReadValue().
    value_ = v;
    if (!changed) return;
    if (active && !wasActive) {
        Notify(started_, InputActionPhase::Started);
        Notify(performed_, InputActionPhase::Performed);
    } else if (active) {
        Notify(performed_, InputActionPhase::Performed);
    } else {
        Notify(canceled_, InputActionPhase::Canceled);
        // Canceled lasts only while its callbacks run; afterwards the action waits for the next
        // non-zero value.
        phase_ = InputActionPhase::Waiting;
    }
}

void InputAction::SetEnabled(bool enabled) {
    // Repeated calls must not restart an action that is already enabled, nor send a second cancel
    // for a disabled one.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled) {
        phase_ = InputActionPhase::Waiting;
        firstUpdate_ = true;
    } else {
        // The old activity is noted first, then the value is cleared, so cancel callbacks receive
        // zero. An action that was at rest is disabled without a notification.
        bool wasActive = glm::length2(value_) > 0;
        value_ = Vector2(0);
        if (wasActive) Notify(canceled_, InputActionPhase::Canceled);
        phase_ = InputActionPhase::Disabled;
    }
}

// The first match in definition order wins. Actions without an id are skipped in the id
// comparison, so an empty search text does not match them. The map keeps ownership of the returned
// action.
InputAction* InputActionMap::FindAction(std::string_view nameOrId) {
    for (auto& a : actions_)
        if (a->name_ == nameOrId || (!a->id_.empty() && a->id_ == nameOrId)) return a.get();
    return nullptr;
}

void InputActionMap::Enable() {
    for (auto& a : actions_) a->SetEnabled(true);
}
void InputActionMap::Disable() {
    for (auto& a : actions_) a->SetEnabled(false);
}
// True as soon as one action is enabled, even if others are not; a map without actions reports
// false.
bool InputActionMap::Enabled() const {
    return std::any_of(actions_.begin(), actions_.end(), [](const auto& a) { return a->Enabled(); });
}

Result<std::unique_ptr<InputActionAsset>> InputActionAsset::FromJson(std::string_view text) {
    if (JsonNestsDeeperThan(text, MaxJsonDepth))
        return Error{Format("input definition: nests deeper than {0} levels", MaxJsonDepth)};
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return Error{"input definition: not a JSON object"};
    auto asset = std::make_unique<InputActionAsset>();
    auto str = [](const nlohmann::json& j, const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    asset->name_ = str(doc, "name");
    auto maps = doc.find("maps");
    if (maps == doc.end() || !maps->is_array() || maps->empty()) return Error{"input definition: no maps"};
    for (const auto& m : *maps) {
        if (!m.is_object() || str(m, "name").empty()) return Error{"input definition: a map without a name"};
        auto map = std::make_unique<InputActionMap>();
        map->name_ = str(m, "name");
        auto actions = m.find("actions");
        if (actions == m.end() || !actions->is_array()) return Error{Format("input map '{0}': no actions", map->name_)};
        for (const auto& a : *actions) {
            if (!a.is_object() || str(a, "name").empty())
                return Error{Format("input map '{0}': an action without a name", map->name_)};
            auto action = std::make_unique<InputAction>();
            action->name_ = str(a, "name");
            action->id_ = str(a, "id");
            if (!str(a, "type").empty()) action->type_ = str(a, "type");
            if (!str(a, "expectedControlType").empty()) action->controlType_ = str(a, "expectedControlType");
            action->initialStateCheck_ = a.value("initialStateCheck", false);
            map->actions_.push_back(std::move(action));
        }
        auto bindings = m.find("bindings");
        if (bindings != m.end() && bindings->is_array()) {
            InputAction::Binding* composite = nullptr;
            for (const auto& b : *bindings) {
                if (!b.is_object()) return Error{Format("input map '{0}': a binding is not an object", map->name_)};
                InputAction* target = map->FindAction(str(b, "action"));
                if (!target)
                    return Error{Format("input map '{0}': a binding names the unknown action '{1}'", map->name_,
                                        str(b, "action"))};
                if (b.value("isComposite", false)) {
                    if (str(b, "path") != "2DVector")
                        return Error{Format("input map '{0}': unknown composite '{1}'", map->name_, str(b, "path"))};
                    target->bindings_.push_back({});
                    composite = &target->bindings_.back();
                    composite->composite = true;
                    composite->path = "2DVector";
                } else if (b.value("isPartOfComposite", false)) {
                    if (!composite)
                        return Error{Format("input map '{0}': a composite part without its composite", map->name_)};
                    std::string part = str(b, "name");
                    std::string path = str(b, "path");
                    if (part == "Up")
                        composite->up = path;
                    else if (part == "Down")
                        composite->down = path;
                    else if (part == "Left")
                        composite->left = path;
                    else if (part == "Right")
                        composite->right = path;
                    else
                        return Error{Format("input map '{0}': unknown composite part '{1}'", map->name_, part)};
                } else {
                    composite = nullptr;
                    target->bindings_.push_back({});
                    target->bindings_.back().path = str(b, "path");
                }
            }
        }
        asset->maps_.push_back(std::move(map));
    }
    auto schemes = doc.find("controlSchemes");
    if (schemes != doc.end() && schemes->is_array()) {
        for (const auto& s : *schemes) {
            if (!s.is_object()) continue;
            InputControlScheme scheme{str(s, "name"), str(s, "bindingGroup"), {}};
            if (auto devices = s.find("devices"); devices != s.end() && devices->is_array())
                for (const auto& d : *devices)
                    if (d.is_object()) scheme.devices.push_back(str(d, "devicePath"));
            asset->schemes_.push_back(std::move(scheme));
        }
    }
    return asset;
}

// The system holds plain pointers, so a registered asset has to take itself out before its memory
// goes. If the system was destroyed first, it has already cleared registered_ and there is nothing
// to do.
InputActionAsset::~InputActionAsset() {
    if (!registered_) return;
    if (Engine* e = Engine::CurrentOrNull())
        if (auto* system = e->FindService<InputActionSystem>()) system->Remove(*this);
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view name) {
    for (auto& m : maps_)
        if (m->name_ == name) return m.get();
    return nullptr;
}

// "Player/Movement" splits at the first slash into map "Player" and action "Movement". With a
// slash there is no fallback to other maps; without one, the first map holding a match wins.
InputAction* InputActionAsset::FindAction(std::string_view path) {
    std::size_t slash = path.find('/');
    if (slash != std::string_view::npos) {
        InputActionMap* map = FindActionMap(path.substr(0, slash));
        return map ? map->FindAction(path.substr(slash + 1)) : nullptr;
    }
    for (auto& m : maps_)
        if (InputAction* a = m->FindAction(path)) return a;
    return nullptr;
}

int InputActionAsset::FindControlSchemeIndex(std::string_view name) const {
    for (std::size_t i = 0; i < schemes_.size(); ++i)
        if (schemes_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Registration makes the Input stage update this asset, and repeating it is harmless because Add
// ignores a registered asset.
void InputActionAsset::Enable() {
    Engine::Current().Service<InputActionSystem>().Add(*this);
    for (auto& m : maps_) m->Enable();
}

// The asset stays registered. Its disabled actions return at once from Update, so enabling again
// only has to switch them on.
void InputActionAsset::Disable() {
    for (auto& m : maps_) m->Disable();
}

void InputActionAsset::Update() {
    for (auto& m : maps_)
        for (auto& a : m->actions_) a->Update();
}

InputActionSystem::InputActionSystem(Engine& engine) : engine_(engine) {
    InputDevices::Current();  // the devices' stage runs first
    stage_ = engine_.AddStage(Engine::Stage::Input, "input actions", [this] {
        // Callbacks run inside Update and may add, remove or destroy assets. The copy keeps the
        // loop valid, and the lookup before each call skips an asset that has gone since.
        std::vector<InputActionAsset*> assets = assets_;
        for (InputActionAsset* a : assets)
            if (std::find(assets_.begin(), assets_.end(), a) != assets_.end()) a->Update();
    });
}

InputActionSystem::~InputActionSystem() {
    // Assets may outlive the system; clearing the flag stops their destructors from looking for
    // it. The stage is removed too, since its function captures this object.
    for (InputActionAsset* a : assets_) a->registered_ = false;
    engine_.RemoveStage(stage_);
}

void InputActionSystem::Add(InputActionAsset& asset) {
    if (asset.registered_) return;
    asset.registered_ = true;
    assets_.push_back(&asset);
}

void InputActionSystem::Remove(InputActionAsset& asset) {
    std::erase(assets_, &asset);
    asset.registered_ = false;
}

}  // namespace qb
