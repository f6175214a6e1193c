// Animator: plays the states of an AnimatorController on a game object: one state at a time with its clip
// time, parameters that transitions test, events at clip times, and curves that drive the object's properties.
//
//   Animator& animator = go.AddComponent<Animator>();
//   animator.SetController(AnimatorController::Load("content/ui/dialog.anim.json").Value());
//   animator.Play("Show");                              // takes effect at the animator's next update
//   animator.SetBool("Running", true);
//   animator.AddEventHandler("PlaySound", [] { ... });
//   AnimatorStateInfo info = animator.GetCurrentStateInfo();
//   if (info.IsName("Show") && info.normalizedTime >= 1) ...             // Show has played to its end
//
// Rules, in the order one update applies them (the engine's Animators stage updates every enabled animator
// once per frame, in the order they were enabled, with the frame's game time times Speed()):
//   1. A Play asked for since the last update switches to its state now, at its normalised time; any
//      transition in progress is dropped. The state's time does not advance in this update.
//      Otherwise the current state's time advances (and, during a cross-fade, the next state's too; when the
//      fade's duration has passed, the next state becomes the current one).
//   2. Unless a cross-fade is in progress, transitions are tried: the any-state ones first (skipping those into
//      the current state), then the current state's, each in declared order. A transition is ready when its
//      exit time has been reached (normalised time >= exitTime, loops counted) and all its conditions hold;
//      the first ready one is taken, and the triggers its conditions test are consumed (reset). At most one
//      transition is taken per update. With duration 0 the target becomes current at once at time 0; else a
//      cross-fade starts and the source stays the current state until it ends.
//   3. Curves of the current state (blended with the next state's during a cross-fade: lerp by the elapsed
//      share of the duration) are written through their property bindings (AnimatedProperties).
//   4. Events whose time the clip passed in this update run their handlers, in clip order: once per loop, an
//      event at 0 when the state's playback starts from 0, one at the clip's end when it is reached. At most
//      64 loops' events run in one update. Handlers run after the update, so they may Play or change
//      parameters; if one disables the animator, the remaining events of that update are dropped.
// A disabled animator (or one on an inactive object) does not advance; its state, parameters and a pending
// Play are kept until it is enabled again. Normalised time is time in the state over the clip's length and
// keeps counting past 1 (a non-looping clip then holds its last frame); an empty state (length 0) reads 1.
// Speed is a multiplier on game time, 0 freezes; negative speeds are taken as 0.
// Unknown states and parameters, and parameters used with the wrong type, are logged (once per animator and
// name) and ignored. Layers: one layer, 0; -1 means "the layer of the state", which is also 0.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatedProperties.h"
#include "platform/anim/AnimatorController.h"
#include "platform/scene/Component.h"
#include "platform/tasks/Task.h"

namespace qb {

// What an animator is playing.
struct AnimatorStateInfo {
    std::int32_t shortNameHash = 0;  // StringToHash of the state's name; 0 without a controller
    float normalizedTime = 0;        // time in the state / clip length, loops counted (1.5: halfway, second loop)
    float length = 0;                // the clip's length in seconds
    bool loop = false;
    bool IsName(std::string_view name) const;
};

class Animator final : public Component {
    QB_COMPONENT(Animator)
public:
    // A stable 32-bit hash of a state or parameter name (FNV-1a), the same in every run and on every device.
    static constexpr std::int32_t StringToHash(std::string_view name) {
        std::uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<std::uint8_t>(c);
            h *= 16777619u;
        }
        return static_cast<std::int32_t>(h);
    }

    Animator();
    ~Animator() override;

    // --- Controller
    // Sets the definition to play (shared, never changed); parameters take their defaults and the default state
    // becomes current at time 0. Null clears it: the animator then does nothing.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return controller_.get(); }
    bool HasState(int layer, std::int32_t stateHash) const;
    bool HasState(std::string_view stateName) const { return HasState(0, StringToHash(stateName)); }

    // --- Playing
    // Switches to a state at the next update, from `normalizedTime` (0: its start). Unknown states are logged
    // and ignored.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0) {
        PlayState(StringToHash(stateName), stateName, layer, normalizedTime);
    }
    void Play(std::int32_t stateHash, int layer = 0, float normalizedTime = 0) {
        PlayState(stateHash, {}, layer, normalizedTime);
    }
    // The state being played; during a cross-fade, its source.
    AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;
    // During a cross-fade, its target; otherwise an empty info (hash 0).
    AnimatorStateInfo GetNextStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    float Speed() const { return speed_; }
    void SetSpeed(float speed);

    // --- Parameters (by name or by StringToHash of the name)
    void SetBool(std::string_view name, bool value);
    void SetBool(std::int32_t hash, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(std::int32_t hash) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(std::int32_t hash, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(std::int32_t hash) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(std::int32_t hash, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(std::int32_t hash) const;
    // A trigger stays set until a transition that tests it is taken, or until reset.
    void SetTrigger(std::string_view name);
    void SetTrigger(std::int32_t hash);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(std::int32_t hash);
    bool GetTrigger(std::string_view name) const;
    bool GetTrigger(std::int32_t hash) const;

    // --- Events
    // Adds a handler for events calling `function`; handlers of one function run in the order added. The id
    // removes it. An event without any handler is logged once per animator and function.
    int AddEventHandler(std::string_view function, std::function<void()> handler);
    void RemoveEventHandler(int id);

    // --- Updating
    // One update of `deltaSeconds` game seconds (times Speed()); the Animators stage calls it every frame.
    // Tests and previews may call it by hand. Does nothing while disabled.
    void Advance(float deltaSeconds);

    // Finishes true when `stateHash` has played to its end (normalised time >= 1) as the current state, false
    // when it is not current or about to be (no pending Play of it, not the target of a cross-fade), when
    // another state takes over, or when the animator is disabled or destroyed. Polled once per frame.
    static Task<bool> WaitForStateEnd(Ref<Animator> animator, std::int32_t stateHash);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playing {
        int state = -1;
        double time = 0;         // seconds since the state began, loops counted
        bool endPassed = false;  // a non-looping clip's end (and its events there) was reached
    };
    struct Pending {
        int state;
        float normalizedTime;
    };
    struct Handler {
        int id;
        std::string function;
        std::function<void()> call;
    };
    struct SlotBinding {
        bool resolved = false;
        std::optional<PropertyBinding> binding;
    };

    bool LayerOk(int layer, const char* call) const;
    // Index of the parameter, or -1 (logged once) when it is missing or of another type.
    int Param(std::int32_t hash, std::string_view name, AnimatorParameterType type) const;
    void Set(std::int32_t hash, std::string_view name, AnimatorParameterType type, float value);
    float Get(std::int32_t hash, std::string_view name, AnimatorParameterType type) const;
    void PlayState(std::int32_t hash, std::string_view name, int layer, float normalizedTime);
    void WarnOnce(std::int32_t key, const std::string& line) const;
    void Enter(Playing& p, int state, float normalizedTime);
    void AdvanceState(Playing& p, double dt, std::vector<const AnimationEventDef*>& events);
    bool TransitionReady(const AnimatorController::Transition& t) const;
    void TakeTransition(const AnimatorController::Transition& t);
    void ApplyCurves();
    PropertyBinding* Binding(int slot);
    void FireEvents(const std::vector<const AnimationEventDef*>& events);
    AnimatorStateInfo Info(const Playing& p) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> values_;  // parameter values by index: bools and triggers 0/1, ints whole numbers
    Playing current_;
    Playing next_;
    bool fading_ = false;
    double fadeElapsed_ = 0;
    double fadeDuration_ = 0;
    std::optional<Pending> pending_;
    float speed_ = 1;
    std::vector<Handler> handlers_;
    int nextHandlerId_ = 1;
    std::vector<SlotBinding> bindings_;
    std::vector<Vector4> slotValues_;  // scratch for blending, by slot
    std::vector<std::uint8_t> slotSet_;
    std::vector<const AnimationEventDef*> eventScratch_;
    mutable std::vector<std::int32_t> warned_;
    int stageSlot_ = -1;  // index in the Animators stage's list while enabled
    friend struct AnimatorStage;
};

}  // namespace qb
