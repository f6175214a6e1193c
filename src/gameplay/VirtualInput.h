// VirtualInput: the action set made from the input definition "VirtualInput" (content/VirtualInput.json): the
// map "Player" with its one two-axis action "Movement" (arrow keys as a 2D composite, the gamepad's left stick)
// and five control schemes. Every member forwards to the loaded definition.
//
//   VirtualInput input;                                  loads the definition from the content folder
//   input.Player().Movement()->OnPerformed(...);         the action itself
//   input.Player().AddCallbacks(&listener);              listener.OnMovement on started, performed, cancelled
//   input.Enable();
//
// A definition that is missing or malformed is logged ("VirtualInput: ...") and leaves an empty set: every
// query then gives nothing and enabling does nothing. Listeners are not owned and must be removed (or the set
// disposed) before they go. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputActions.h"

namespace quorble {

class VirtualInput {
public:
    static constexpr std::string_view ContentName = "VirtualInput.json";

    // The listener of the map "Player".
    class IPlayerActions {
    public:
        virtual ~IPlayerActions() = default;
        virtual void OnMovement(const qb::InputActionContext& context) = 0;
    };

    // A view of the map "Player" (valid while its set lives).
    class PlayerActions {
    public:
        explicit PlayerActions(VirtualInput& wrapper) : m_Wrapper(&wrapper) {}
        // The action "Movement", or null in an empty set.
        qb::InputAction* Movement() const;
        qb::InputActionMap* Get() const;
        void Enable();
        void Disable();
        bool enabled() const;
        // Ignored for null or a listener already registered; else its OnMovement hears started, performed and
        // cancelled of "Movement".
        void AddCallbacks(IPlayerActions* instance);
        // Detached only when it was registered.
        void RemoveCallbacks(IPlayerActions* instance);
        // Detaches and forgets every listener, then adds this one (null: none).
        void SetCallbacks(IPlayerActions* instance);

    private:
        VirtualInput* m_Wrapper;
    };

    // Loads the definition from the content folder.
    VirtualInput();
    // Uses a definition's text (`source` names it in messages).
    VirtualInput(std::string_view definitionJson, std::string_view source);
    ~VirtualInput();
    VirtualInput(const VirtualInput&) = delete;
    VirtualInput& operator=(const VirtualInput&) = delete;

    // The loaded definition, or null.
    qb::InputActionAsset* asset() const { return loaded.get(); }
    // Destroys the loaded definition (listeners detached); the set is empty afterwards.
    void Dispose();

    const std::vector<qb::InputControlScheme>& controlSchemes() const;
    bool Contains(const qb::InputAction* action) const;
    // Every action of every map, in definition order.
    std::vector<qb::InputAction*> Actions() const;
    void Enable();
    void Disable();
    // By name, "Map/Action" or id; null when missing, or std::invalid_argument with throwIfNotFound.
    qb::InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;

    PlayerActions Player() { return PlayerActions(*this); }

    // The control schemes by name (index looked up on first use, then cached); null when missing.
    const qb::InputControlScheme* KeyboardMouseScheme() const {
        return Scheme(m_KeyboardMouseSchemeIndex, "Keyboard&Mouse");
    }
    const qb::InputControlScheme* GamepadScheme() const { return Scheme(m_GamepadSchemeIndex, "Gamepad"); }
    const qb::InputControlScheme* TouchScheme() const { return Scheme(m_TouchSchemeIndex, "Touch"); }
    const qb::InputControlScheme* JoystickScheme() const { return Scheme(m_JoystickSchemeIndex, "Joystick"); }
    const qb::InputControlScheme* XRScheme() const { return Scheme(m_XRSchemeIndex, "XR"); }

private:
    struct Registration {
        IPlayerActions* listener;
        int started, performed, canceled;
    };
    void Load(std::string_view definitionJson, std::string_view source);
    const qb::InputControlScheme* Scheme(int& cachedIndex, std::string_view name) const;
    void Detach(const Registration& registration);

    std::unique_ptr<qb::InputActionAsset> loaded;
    qb::InputActionMap* m_Player = nullptr;
    qb::InputAction* m_Player_Movement = nullptr;
    std::vector<Registration> m_PlayerActionsCallbackInterfaces;
    mutable int m_KeyboardMouseSchemeIndex = -1;
    mutable int m_GamepadSchemeIndex = -1;
    mutable int m_TouchSchemeIndex = -1;
    mutable int m_JoystickSchemeIndex = -1;
    mutable int m_XRSchemeIndex = -1;
};

}  // namespace quorble
