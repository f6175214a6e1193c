// VirtualInput: the "VirtualInput" action set over the platform's loaded definition.
#include "gameplay/VirtualInput.h"

#include <algorithm>
#include <stdexcept>

#include "platform/assets/BuiltInResources.h"
#include "platform/base/Format.h"
#include "platform/log/Log.h"

namespace quorble {
namespace {

// Loads an input definition and serves its "Player" map and "Movement" action through pointers
// into the loaded asset. Each listener is recorded with the three callback ids that are needed to
// take it off the action again. A failed load is logged and leaves the pointers null, which the
// queries and enabling calls test for. Disposal therefore runs in a fixed order: listeners,
// pointers, asset.
const std::vector<qb::InputControlScheme>& NoSchemes() {
    static const std::vector<qb::InputControlScheme> none;
    return none;
}

}  // namespace

VirtualInput::VirtualInput() {
    auto text = qb::BuiltInResources::LoadText(ContentName);
    if (!text) {
        // No exception leaves the constructor for an unreadable text; the object stays usable as
        // an empty set.
        qb::Log::Error("VirtualInput: the input definition cannot be read ({0}); movement keys do nothing",
                       text.ErrorMessage());
        return;
    }
    Load(text.Value(), ContentName);
}

VirtualInput::VirtualInput(std::string_view definitionJson, std::string_view source) { Load(definitionJson, source); }

VirtualInput::~VirtualInput() { Dispose(); }

void VirtualInput::Load(std::string_view definitionJson, std::string_view source) {
    auto parsed = qb::InputActionAsset::FromJson(definitionJson);
    if (!parsed) {
        qb::Log::Error("VirtualInput: '{0}' is not a usable input definition ({1}); movement keys do nothing", source,
                       parsed.ErrorMessage());
        return;
    }
    // Stored before the lookups, because the map and action pointers below refer to objects inside
    // this asset.
    loaded = std::move(parsed).Value();
    m_Player = loaded->FindActionMap("Player");
    // Without the action the asset still stays loaded, so control schemes and other actions can be
    // queried.
    m_Player_Movement = m_Player ? m_Player->FindAction("Movement") : nullptr;
    if (!m_Player_Movement)
        qb::Log::Error("VirtualInput: '{0}' has no action \"Player/Movement\"; movement keys do nothing", source);
}

void VirtualInput::Dispose() {
    // Detach needs the action pointer, so this runs before the pointers are cleared. A second call
    // finds an empty list and null pointers, which lets the destructor follow an explicit Dispose.
    for (const Registration& r : m_PlayerActionsCallbackInterfaces) Detach(r);
    m_PlayerActionsCallbackInterfaces.clear();
    m_Player = nullptr;
    m_Player_Movement = nullptr;
    loaded.reset();
}

const std::vector<qb::InputControlScheme>& VirtualInput::controlSchemes() const {
    // The result is a reference, so the empty case needs a vector that outlives the call.
    return loaded ? loaded->ControlSchemes() : NoSchemes();
}

bool VirtualInput::Contains(const qb::InputAction* action) const {
    if (!action) return false;
    auto all = Actions();
    // Compares addresses, so an action of the same name from another set is not contained.
    return std::find(all.begin(), all.end(), action) != all.end();
}

std::vector<qb::InputAction*> VirtualInput::Actions() const {
    std::vector<qb::InputAction*> out;
    if (!loaded || !m_Player) return out;
    // Raw pointers to actions the map owns; they must not be used after Dispose.
    for (auto& a : m_Player->Actions()) out.push_back(a.get());
    return out;
}

void VirtualInput::Enable() {
    if (loaded) loaded->Enable();
}

void VirtualInput::Disable() {
    if (loaded) loaded->Disable();
}

qb::InputAction* VirtualInput::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    qb::InputAction* found = nullptr;
    if (loaded) {
        // The asset's own lookup goes first; the id scan over the "Player" map is only the
        // fallback.
        found = loaded->FindAction(nameOrId);
        if (!found)
            for (qb::InputAction* a : Actions())
                if (a->Id() == nameOrId) found = a;
    }
    if (!found && throwIfNotFound)
        throw std::invalid_argument(qb::Format("No action '{0}' in the input actions", nameOrId));
    return found;
}

const qb::InputControlScheme* VirtualInput::Scheme(int& cachedIndex, std::string_view name) const {
    if (!loaded) return nullptr;
    // -1 marks an index not looked up yet. The range check below turns an unusable lookup result
    // into null.
    if (cachedIndex == -1) cachedIndex = loaded->FindControlSchemeIndex(name);
    const auto& schemes = loaded->ControlSchemes();
    if (cachedIndex < 0 || cachedIndex >= static_cast<int>(schemes.size())) return nullptr;
    return &schemes[static_cast<std::size_t>(cachedIndex)];
}

void VirtualInput::Detach(const Registration& r) {
    // AddCallbacks registers nothing without the action, so there is nothing to undo here.
    if (!m_Player_Movement) return;
    m_Player_Movement->Remove(r.started);
    m_Player_Movement->Remove(r.performed);
    m_Player_Movement->Remove(r.canceled);
}

qb::InputAction* VirtualInput::PlayerActions::Movement() const { return m_Wrapper->m_Player_Movement; }

qb::InputActionMap* VirtualInput::PlayerActions::Get() const { return m_Wrapper->m_Player; }

void VirtualInput::PlayerActions::Enable() {
    // A non-null map implies a loaded asset, since Load sets the map from it and Dispose clears
    // both; hence loaded is used without a test.
    if (qb::InputActionMap* map = Get()) {
        // An action enabled outside the whole asset still needs the asset registered for its updates.
        m_Wrapper->loaded->Enable();
        map->Enable();
    }
}

void VirtualInput::PlayerActions::Disable() {
    // Disables the map only; the asset's own Disable is not called.
    if (qb::InputActionMap* map = Get()) map->Disable();
}

bool VirtualInput::PlayerActions::enabled() const {
    qb::InputActionMap* map = Get();
    return map && map->Enabled();
}

void VirtualInput::PlayerActions::AddCallbacks(IPlayerActions* instance) {
    auto& list = m_Wrapper->m_PlayerActionsCallbackInterfaces;
    if (!instance || !Movement()) return;
    // A second registration would deliver each event twice, and RemoveCallbacks would take off
    // only the first one.
    if (std::any_of(list.begin(), list.end(), [instance](const Registration& r) { return r.listener == instance; }))
        return;
    // One handler serves all three phases, so a listener has to tell them apart by the context. It
    // captures the bare pointer and does not keep the listener alive.
    auto forward = [instance](const qb::InputActionContext& context) { instance->OnMovement(context); };
    qb::InputAction* movement = Movement();
    // The ids must stand in the order of Registration's fields: started, performed, canceled.
    list.push_back(
        {instance, movement->OnStarted(forward), movement->OnPerformed(forward), movement->OnCanceled(forward)});
}

void VirtualInput::PlayerActions::RemoveCallbacks(IPlayerActions* instance) {
    auto& list = m_Wrapper->m_PlayerActionsCallbackInterfaces;
    auto it =
        std::find_if(list.begin(), list.end(), [instance](const Registration& r) { return r.listener == instance; });
    if (it == list.end()) return;
    // Detach reads the ids from the list element, so it must come before the erase.
    m_Wrapper->Detach(*it);
    list.erase(it);
}

void VirtualInput::PlayerActions::SetCallbacks(IPlayerActions* instance) {
    auto& list = m_Wrapper->m_PlayerActionsCallbackInterfaces;
    // The ids exist only in this list, so every entry is detached before the clear. With the list
    // empty, a listener that was registered before passes the duplicate test and can be added
    // again.
    for (const Registration& r : list) m_Wrapper->Detach(r);
    list.clear();
    AddCallbacks(instance);
}

}  // namespace quorble
