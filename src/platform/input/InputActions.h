// Input actions loaded from a JSON definition: maps of actions, bindings to device controls, composites and
// control schemes, with started / performed / cancelled notifications.
//
// Definition (the game's "VirtualInput" file is one):
//   { "name": "VirtualInput",
//     "maps": [ { "name": "Player", "actions": [ { "name": "Movement", "type": "Value",
//                                                  "expectedControlType": "Vector2", "initialStateCheck": true } ],
//                 "bindings": [ { "path": "2DVector", "action": "Movement", "isComposite": true },
//                               { "name": "Up", "path": "<Keyboard>/upArrow", "action": "Movement", "isPartOfComposite": true },
//                               ...,
//                               { "path": "<Gamepad>/leftStick", "action": "Movement" } ] } ],
//     "controlSchemes": [ { "name": "Gamepad", "bindingGroup": "Gamepad", "devices": [ { "devicePath": "<Gamepad>" } ] } ] }
//
// Each frame, after the devices settle, every enabled action reads its bindings; the binding with the largest
// magnitude wins. A value leaving zero sends started then performed; a changed non-zero value sends
// performed; a value returning to zero sends cancelled. A 2D composite of four keys gives unit-length
// diagonals. Callbacks run in the Input stage, on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/base/Result.h"

namespace qb {

class Engine;
class InputActionAsset;

enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

struct InputActionContext {
    InputActionPhase phase;
    Vector2 value;
    Vector2 ReadValue() const { return value; }
};

class InputAction {
public:
    using Callback = std::function<void(const InputActionContext&)>;

    const std::string& Name() const { return name_; }
    const std::string& Id() const { return id_; }
    bool Enabled() const { return enabled_; }
    Vector2 ReadValue() const { return value_; }
    InputActionPhase Phase() const { return phase_; }

    // Returns an id for removal; callbacks added during a notification first hear the next one.
    int OnStarted(Callback cb) { return Add(started_, std::move(cb)); }
    int OnPerformed(Callback cb) { return Add(performed_, std::move(cb)); }
    int OnCanceled(Callback cb) { return Add(canceled_, std::move(cb)); }
    void Remove(int id);

private:
    friend class InputActionAsset;
    friend class InputActionMap;
    struct Binding {
        std::string path;                   // "<Device>/control"
        std::string up, down, left, right;  // parts of a 2D composite, when composite
        bool composite = false;
    };
    struct Entry {
        int id;
        Callback cb;
    };
    int Add(std::vector<Entry>& list, Callback cb);
    void Notify(std::vector<Entry>& list, InputActionPhase phase);
    Vector2 Evaluate() const;
    void Update();
    void SetEnabled(bool enabled);

    std::string name_, id_, type_ = "Value", controlType_ = "Vector2";
    bool initialStateCheck_ = false;
    std::vector<Binding> bindings_;
    bool enabled_ = false;
    bool firstUpdate_ = true;
    Vector2 value_{0};
    InputActionPhase phase_ = InputActionPhase::Disabled;
    std::vector<Entry> started_, performed_, canceled_;
    int nextId_ = 1;
};

class InputActionMap {
public:
    const std::string& Name() const { return name_; }
    // The action by name or id, or null.
    InputAction* FindAction(std::string_view nameOrId);
    std::vector<std::unique_ptr<InputAction>>& Actions() { return actions_; }
    void Enable();
    void Disable();
    bool Enabled() const;

private:
    friend class InputActionAsset;
    std::string name_;
    std::vector<std::unique_ptr<InputAction>> actions_;
};

struct InputControlScheme {
    std::string name;
    std::string bindingGroup;
    std::vector<std::string> devices;
};

class InputActionAsset {
public:
    ~InputActionAsset();
    // Parses a definition; unknown actions in bindings, missing names or a wrong shape are refused.
    static Result<std::unique_ptr<InputActionAsset>> FromJson(std::string_view text);

    const std::string& Name() const { return name_; }
    InputActionMap* FindActionMap(std::string_view name);
    // "Map/Action" or an action name searched in every map.
    InputAction* FindAction(std::string_view path);
    const std::vector<InputControlScheme>& ControlSchemes() const { return schemes_; }
    // Index of the scheme with this name, or -1.
    int FindControlSchemeIndex(std::string_view name) const;
    void Enable();
    void Disable();

private:
    friend class InputActionSystem;
    void Update();
    std::string name_;
    std::vector<std::unique_ptr<InputActionMap>> maps_;
    std::vector<InputControlScheme> schemes_;
    bool registered_ = false;
};

// Per-engine: updates every enabled asset in the Input stage, after the devices.
class InputActionSystem {
public:
    explicit InputActionSystem(Engine& engine);
    ~InputActionSystem();
    void Add(InputActionAsset& asset);
    void Remove(InputActionAsset& asset);

private:
    Engine& engine_;
    int stage_;
    std::vector<InputActionAsset*> assets_;
};

}  // namespace qb
