// The definition an Animator plays: parameters, states with their clips, transitions; built in code or read
// from a content file, checked once, then shared read-only by every animator that uses it.
//
// Content file (JSON; every field but the names is optional, unknown fields are refused):
//
//   { "parameters": [ {"name": "Running", "type": "bool", "default": false},       // float | int | bool | trigger
//                     {"name": "Hit", "type": "trigger"} ],
//     "defaultState": "Idle",                                                     // else the first state
//     "states": [
//       { "name": "Show", "length": 0.5, "loop": false,                           // clip length in seconds
//         "events": [ {"time": 0.25, "function": "PlaySound"} ],                  // seconds into the clip
//         "curves": [ {"path": "Panel", "property": "alpha",                      // path: child names joined by '/'
//                      "keys": [ {"time": 0, "value": 0}, {"time": 0.5, "value": 1} ]} ],  // value: number or [..]
//         "transitions": [ {"to": "Idle", "exitTime": 1, "duration": 0,
//                           "conditions": [ {"parameter": "Running", "mode": "if"} ]} ] } ],
//     "anyState": [ {"to": "Hurt", "conditions": [ {"parameter": "Hit"} ]} ] }
//
// Condition modes by parameter type: bool "if" / "ifNot" (default "if"); trigger "if"; int "greater", "less",
// "equals", "notEqual"; float "greater", "less". Numeric modes need a "threshold".
// Refused, with the first fault as the error: no states, empty or duplicate names (states and parameters),
// unknown states or parameters, negative or non-finite lengths and times, events outside their clip, curves
// without keys or with keys out of time order or of mixed sizes, a condition mode the parameter's type does not
// take, a transition with neither conditions nor an exit time, a negative duration, an any-state transition
// with an exit time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/base/Result.h"

namespace qb {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

const char* ToString(AnimatorParameterType type);
const char* ToString(AnimatorConditionMode mode);

struct AnimatorParameterDef {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0;  // bool: non-zero is true; int: a whole number; trigger: ignored (starts unset)
};

// A call made when the clip's playback passes `time`: the handlers the animator has for `function` run.
struct AnimationEventDef {
    float time = 0;  // seconds into the clip, 0..length
    std::string function;
};

struct CurveKey {
    float time = 0;  // seconds into the clip
    Vector4 value{0};
};

// Keyframes of one property (see AnimatedProperties), linear between keys, held before the first and after the
// last.
struct PropertyCurveDef {
    std::string path;      // child of the animator's object ("Panel/Title"); empty: the object itself
    std::string property;  // "scale", "position", "alpha", "color"...
    int size = 1;          // floats per key value, 1..4
    std::vector<CurveKey> keys;
};

struct AnimatorStateDef {
    std::string name;
    float length = 1;  // seconds; 0 is an empty state that is finished as soon as it is entered
    bool loop = false;
    std::vector<AnimationEventDef> events;
    std::vector<PropertyCurveDef> curves;
};

struct AnimatorConditionDef {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransitionDef {
    std::string from;  // ignored for any-state transitions
    std::string to;
    std::vector<AnimatorConditionDef> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1;  // normalised time of the source state from which the transition may be taken
    float duration = 0;  // seconds of cross-fade; 0 switches at once
};

class AnimatorController {
public:
    struct Parameter {
        std::string name;
        std::int32_t hash;
        AnimatorParameterType type;
        float defaultValue;
    };
    struct Condition {
        int parameter;  // index into Parameters()
        AnimatorConditionMode mode;
        float threshold;
    };
    struct Transition {
        int to;  // index into States()
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime;
        float duration;
    };
    struct Curve {
        int slot;  // index into Slots(): one per distinct (path, property) of the controller
        int size;
        std::vector<CurveKey> keys;
        Vector4 Evaluate(float time) const;
    };
    struct State {
        std::string name;
        std::int32_t hash;
        float length;
        bool loop;
        std::vector<AnimationEventDef> events;  // in time order
        std::vector<Curve> curves;
        std::vector<Transition> transitions;  // in declared order
    };
    struct Slot {
        std::string path;
        std::string property;
        int size;  // floats per value, the same in every state that drives it
    };

    // Reads a controller from JSON text; `source` names it in error messages.
    static Result<std::shared_ptr<const AnimatorController>> Parse(std::string_view json,
                                                                   std::string_view source = "animator");
    // Reads a controller file; a missing, unreadable or malformed file is an error.
    static Result<std::shared_ptr<const AnimatorController>> Load(const std::filesystem::path& path);

    const std::vector<Parameter>& Parameters() const { return parameters_; }
    const std::vector<State>& States() const { return states_; }
    const std::vector<Transition>& AnyStateTransitions() const { return anyState_; }
    const std::vector<Slot>& Slots() const { return slots_; }
    int DefaultState() const { return defaultState_; }
    // Index of the state / parameter with this name hash, or -1.
    int FindState(std::int32_t hash) const;
    int FindParameter(std::int32_t hash) const;

private:
    friend class AnimatorControllerBuilder;
    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    std::vector<Transition> anyState_;
    std::vector<Slot> slots_;
    int defaultState_ = 0;
};

}  // namespace qb
