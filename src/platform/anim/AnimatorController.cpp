// Controller queries, curve evaluation and the content-file reader.
#include "platform/anim/AnimatorController.h"

#include "platform/json/StrictReader.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/anim/AnimatorControllerBuilder.h"
#include "platform/base/Format.h"
#include "platform/storage/Files.h"

namespace qb {

// Builds a shared, read-only AnimatorController from JSON text and answers the lookups made on it
// afterwards. Load reads the file and hands its text to Parse, which parses the JSON, lets
// ReadController feed an AnimatorControllerBuilder, and returns what Build gives. The small
// readers stop at the first fault through Fail; Parse catches it and turns it into an Error that
// starts with the source name. Names pass to the builder as text, while the finished controller is
// searched by hash and refers to its parts by index.
const char* ToString(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "?";
}

// These texts are also the spelling used in content files: ConditionMode compares against them, so
// changing one changes which files are accepted.
const char* ToString(AnimatorConditionMode mode) {
    switch (mode) {
        case AnimatorConditionMode::If: return "if";
        case AnimatorConditionMode::IfNot: return "ifNot";
        case AnimatorConditionMode::Greater: return "greater";
        case AnimatorConditionMode::Less: return "less";
        case AnimatorConditionMode::Equals: return "equals";
        case AnimatorConditionMode::NotEqual: return "notEqual";
    }
    return "?";
}

// Needs at least one key, and keys in time order. With keys 0 -> 0 and 0.5 -> 1, time 0.25 stops
// at i = 1, giving span 0.5, t = 0.5 and the value 0.5.
Vector4 AnimatorController::Curve::Evaluate(float time) const {
    // Past these two tests the time lies strictly between the first and last keys, so the scan
    // below needs no bounds check: it stops at the last key at the latest.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Curves hold a handful of keys: a linear scan beats a search.
    std::size_t i = 1;
    while (keys[i].time < time) ++i;
    // Two neighbouring keys with the same time make a step. With keys at 0, 1, 1 and 2, time 1
    // stops at the first of the pair and yields its value; any later time starts from the second.
    const CurveKey& a = keys[i - 1];
    const CurveKey& b = keys[i];
    float span = b.time - a.time;
    float t = span > 0 ? (time - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * t;
}

// Returns the first match, as an index that stays valid for the controller's life because states
// are not changed after building.
int AnimatorController::FindState(std::int32_t hash) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].hash == hash) return static_cast<int>(i);
    return -1;
}

// Parameters are searched apart from states, so a state and a parameter may share a name and
// therefore a hash.
int AnimatorController::FindParameter(std::int32_t hash) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].hash == hash) return static_cast<int>(i);
    return -1;
}

namespace {

using json::Array;
using json::ExpectObject;
using json::Fail;
using json::String;

// A JSON number as a float; one that does not fit a float is refused rather than cast.
float AsFloat(const Json& j, std::string_view where, std::string_view what) {
    if (!j.is_number()) Fail(where, Format("{0} must be a number", what));
    // Read as a double first so that the range can be tested before narrowing: 1e39 fits a double
    // but not a float, and converting it would be undefined.
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        Fail(where, Format("{0} is out of range", what));
    return static_cast<float>(d);
}

// `present` lets a caller tell an omitted field from one that spells out the fallback value. The
// fallback covers absence only; a field of another type, null included, is a fault.
float Number(const Json& o, const char* key, std::string_view where, float fallback, bool* present = nullptr) {
    auto it = o.find(key);
    if (present) *present = it != o.end();
    if (it == o.end()) return fallback;
    return AsFloat(*it, where, Format("field '{0}'", key));
}

// Only JSON true and false are taken; 0, 1 and quoted words are faults, not conversions.
bool Bool(const Json& o, const char* key, std::string_view where, bool fallback) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_boolean()) Fail(where, Format("field '{0}' must be true or false", key));
    return it->get<bool>();
}

AnimatorParameterType ParameterType(const std::string& text, std::string_view where) {
    if (text == "float") return AnimatorParameterType::Float;
    if (text == "int") return AnimatorParameterType::Int;
    if (text == "bool") return AnimatorParameterType::Bool;
    if (text == "trigger") return AnimatorParameterType::Trigger;
    // Fail does not return, which is why no value follows it here or in ConditionMode.
    Fail(where, Format("type '{0}' is not float, int, bool or trigger", text));
}

AnimatorConditionMode ConditionMode(const std::string& text, std::string_view where) {
    // A new mode must be added to this list as well as to ToString, or files that use it are
    // refused as unknown.
    for (auto mode : {AnimatorConditionMode::If, AnimatorConditionMode::IfNot, AnimatorConditionMode::Greater,
                      AnimatorConditionMode::Less, AnimatorConditionMode::Equals, AnimatorConditionMode::NotEqual})
        if (text == ToString(mode)) return mode;
    Fail(where, Format("unknown condition mode '{0}'", text));
}

// `parameters` serves only to judge conditions without a mode; the target's name is passed on
// without being looked up. An any-state transition comes with an empty `from`.
AnimatorTransitionDef ReadTransition(const Json& j, const std::string& from, std::string_view where,
                                     const std::vector<AnimatorParameterDef>& parameters) {
    ExpectObject(j, where, {"to", "conditions", "exitTime", "duration"});
    AnimatorTransitionDef t;
    t.from = from;
    t.to = String(j, "to", where, true);
    // Writing "exitTime": 1 and leaving it out both store 1, but only the first sets hasExitTime,
    // and with it the wait for the clip's end.
    t.exitTime = Number(j, "exitTime", where, 1, &t.hasExitTime);
    t.duration = Number(j, "duration", where, 0);
    if (const Json* conditions = Array(j, "conditions", where)) {
        for (std::size_t i = 0; i < conditions->size(); ++i) {
            std::string at = Format("{0}: condition {1}", where, i + 1);
            const Json& c = (*conditions)[i];
            ExpectObject(c, at, {"parameter", "mode", "threshold"});
            AnimatorConditionDef cond;
            cond.parameter = String(c, "parameter", at, true);
            std::string mode = String(c, "mode", at, false);
            bool hasThreshold = false;
            cond.threshold = Number(c, "threshold", at, 0, &hasThreshold);
            // Without a mode the condition keeps AnimatorConditionDef's default, If. A parameter
            // name that is not in the list matches nothing in the loop and raises no fault here.
            if (!mode.empty()) {
                cond.mode = ConditionMode(mode, at);
            } else {
                // Only bools and triggers have an obvious test.
                for (const AnimatorParameterDef& p : parameters)
                    if (p.name == cond.parameter &&
                        (p.type == AnimatorParameterType::Int || p.type == AnimatorParameterType::Float))
                        Fail(at, Format("parameter '{0}' is {1}: give a mode", p.name, ToString(p.type)));
            }
            bool numeric = cond.mode == AnimatorConditionMode::Greater || cond.mode == AnimatorConditionMode::Less ||
                           cond.mode == AnimatorConditionMode::Equals || cond.mode == AnimatorConditionMode::NotEqual;
            // Without this, "greater" with no threshold would quietly compare against the fallback
            // 0. `mode` is never empty here, since a numeric mode can only come from the text.
            if (numeric && !hasThreshold) Fail(at, Format("mode '{0}' needs a threshold", mode));
            t.conditions.push_back(std::move(cond));
        }
    }
    return t;
}

PropertyCurveDef ReadCurve(const Json& j, std::string_view where) {
    ExpectObject(j, where, {"path", "property", "keys"});
    PropertyCurveDef curve;
    curve.path = String(j, "path", where, false);
    curve.property = String(j, "property", where, true);
    const Json* keys = Array(j, "keys", where);
    // An empty list is refused like a missing one: the first key sets the curve's size, and
    // Evaluate reads the first and last keys unconditionally.
    if (!keys || keys->empty()) Fail(where, "no keys");
    for (std::size_t k = 0; k < keys->size(); ++k) {
        std::string at = Format("{0}: key {1}", where, k + 1);
        const Json& key = (*keys)[k];
        ExpectObject(key, at, {"time", "value"});
        CurveKey out;
        bool hasTime = false;
        out.time = Number(key, "time", at, 0, &hasTime);
        // Number alone would turn a missing time into 0 and silently move the key to the clip's
        // start.
        if (!hasTime) Fail(at, "field 'time' is missing");
        auto value = key.find("value");
        if (value == key.end()) Fail(at, "field 'value' is missing");
        int size = 0;
        // A plain number and a one-element list mean the same: size 1, stored in x. Longer lists
        // fill the components in order, so [1, 0.5] has size 2.
        if (value->is_number()) {
            out.value.x = AsFloat(*value, at, "value");
            size = 1;
        } else if (value->is_array() && !value->empty() && value->size() <= 4) {
            for (std::size_t n = 0; n < value->size(); ++n) {
                out.value[static_cast<int>(n)] = AsFloat((*value)[n], at, "value");
            }
            size = static_cast<int>(value->size());
        } else {
            Fail(at, "value must be a number or a list of 1 to 4 numbers");
        }
        // The first key decides the size for the whole curve: after [1, 2], a key of [1, 2, 3]
        // fails with "value has 3 numbers, the first key has 2".
        if (k == 0) curve.size = size;
        if (size != curve.size) Fail(at, Format("value has {0} numbers, the first key has {1}", size, curve.size));
        curve.keys.push_back(out);
    }
    return curve;
}

// Reads the sections in a fixed order, whatever their order in the file: parameters come first
// because ReadTransition needs their types.
AnimatorControllerBuilder ReadController(const Json& root) {
    ExpectObject(root, "", {"parameters", "defaultState", "states", "anyState"});
    AnimatorControllerBuilder builder;
    std::vector<AnimatorParameterDef> parameters;
    if (const Json* list = Array(root, "parameters", "")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            std::string at = Format("parameter {0}", i + 1);
            const Json& p = (*list)[i];
            ExpectObject(p, at, {"name", "type", "default"});
            AnimatorParameterDef def;
            def.name = String(p, "name", at, true);
            def.type = ParameterType(String(p, "type", at, true), at);
            auto value = p.find("default");
            if (value != p.end()) {
                // True is stored as 1 and false as 0. A trigger matches neither branch, so giving
                // it any default is a fault.
                if (def.type == AnimatorParameterType::Bool && value->is_boolean())
                    def.defaultValue = value->get<bool>();
                else if (def.type != AnimatorParameterType::Bool && def.type != AnimatorParameterType::Trigger &&
                         value->is_number())
                    def.defaultValue = AsFloat(*value, at, "default");
                else
                    Fail(at, Format("default does not fit a {0}", ToString(def.type)));
            }
            // Kept beside the builder's copy for the ReadTransition calls further down.
            parameters.push_back(def);
            builder.Parameter(def.name, def.type, def.defaultValue);
        }
    }
    const Json* states = Array(root, "states", "");
    if (!states || states->empty()) Fail("", "the controller has no states");
    for (std::size_t i = 0; i < states->size(); ++i) {
        const Json& s = (*states)[i];
        std::string at = Format("state {0}", i + 1);
        ExpectObject(s, at, {"name", "length", "loop", "events", "curves", "transitions"});
        AnimatorStateDef def;
        def.name = String(s, "name", at, true);
        // Once the name is known, faults cite it in place of the position: "state 2" becomes
        // "state 'Show'".
        at = Format("state '{0}'", def.name);
        def.length = Number(s, "length", at, 1);
        def.loop = Bool(s, "loop", at, false);
        if (const Json* events = Array(s, "events", at)) {
            for (std::size_t e = 0; e < events->size(); ++e) {
                std::string eventAt = Format("{0}: event {1}", at, e + 1);
                const Json& ev = (*events)[e];
                ExpectObject(ev, eventAt, {"time", "function"});
                // An event without a time sits at 0, the clip's start. Braces evaluate left to
                // right, so a bad time is reported before a bad function.
                def.events.push_back({Number(ev, "time", eventAt, 0), String(ev, "function", eventAt, true)});
            }
        }
        if (const Json* curves = Array(s, "curves", at))
            for (std::size_t n = 0; n < curves->size(); ++n)
                def.curves.push_back(ReadCurve((*curves)[n], Format("{0}: curve {1}", at, n + 1)));
        if (const Json* transitions = Array(s, "transitions", at))
            for (std::size_t n = 0; n < transitions->size(); ++n)
                builder.Transition(
                    ReadTransition((*transitions)[n], def.name, Format("{0}: transition {1}", at, n + 1), parameters));
        builder.State(std::move(def));
    }
    if (const Json* any = Array(root, "anyState", ""))
        for (std::size_t n = 0; n < any->size(); ++n)
            builder.AnyStateTransition(
                ReadTransition((*any)[n], {}, Format("any-state transition {0}", n + 1), parameters));
    std::string defaultState = String(root, "defaultState", "", false);
    // The builder is told only when the field exists; otherwise its own choice of default state
    // stands.
    if (root.contains("defaultState")) builder.DefaultState(defaultState);
    return builder;
}

}  // namespace

Result<std::shared_ptr<const AnimatorController>> AnimatorController::Parse(std::string_view json,
                                                                            std::string_view source) {
    auto parsed = qb::json::Parse(json);
    if (!parsed) return Error{Format("{0}: not valid JSON ({1})", source, parsed.ErrorMessage())};
    const Json root = std::move(parsed).Value();
    // Covers both reading and building, so standard exceptions thrown by either, such as a failed
    // allocation, also come back as an Error.
    try {
        AnimatorControllerBuilder builder = ReadController(root);
        auto built = builder.Build();
        if (!built) return Error{Format("{0}: {1}", source, built.ErrorMessage())};
        return built;
    } catch (const json::JsonFault& fault) {
        return Error{Format("{0}: {1}", source, fault.message)};
    } catch (const std::exception& e) {
        return Error{Format("{0}: {1}", source, e.what())};
    }
}

Result<std::shared_ptr<const AnimatorController>> AnimatorController::Load(const std::filesystem::path& path) {
    Result<std::string> text = files::ReadAll(path);
    if (!text) return Error{text.ErrorMessage()};
    // Messages carry the bare file name: "content/ui/dialog.anim.json" is cited as
    // "dialog.anim.json". The temporary string behind the view lives until Parse returns.
    return Parse(text.Value(), path.filename().string());
}

}  // namespace qb
