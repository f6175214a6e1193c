// Checks a controller definition and resolves its names to indices.
#include "platform/anim/AnimatorControllerBuilder.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/base/Format.h"

namespace qb {
namespace {

// Turns the definitions collected by the chained calls into a read-only controller in which
// states, parameters and animated properties refer to each other by index. The chained calls only
// store what they are given, and Build does the checking and stops at the first fault. Build works
// in a fixed order, parameters, states, transitions and then the default state, because each name
// is looked up among entries already placed in the new controller. Build is const and copies from
// the stored definitions, so a builder can be built again or extended after a failure.
bool Finite(float v) { return std::isfinite(v); }

// A float as its shortest text (Format widens floats to double, which prints 0.7f as 0.699999988...).
std::string Text(float v) {
    // The shortest text of a float fits well within 32 characters (-1.1754944e-38 takes 14).
    // to_chars writes no terminating zero, so the string is made from the two pointers.
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

// Says whether a condition mode makes sense for a parameter type: Equals passes for an Int but not
// for a Float. The switch has no default, so a type value outside the enum falls through to false
// and its conditions are refused.
bool ModeFits(AnimatorParameterType type, AnimatorConditionMode mode) {
    using T = AnimatorParameterType;
    using M = AnimatorConditionMode;
    switch (type) {
        case T::Bool: return mode == M::If || mode == M::IfNot;
        case T::Trigger: return mode == M::If;
        case T::Int: return mode == M::Greater || mode == M::Less || mode == M::Equals || mode == M::NotEqual;
        case T::Float: return mode == M::Greater || mode == M::Less;
    }
    return false;
}

}  // namespace

AnimatorControllerBuilder& AnimatorControllerBuilder::Parameter(std::string name, AnimatorParameterType type,
                                                                float defaultValue) {
    parameters_.push_back({std::move(name), type, defaultValue});
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::State(AnimatorStateDef state) {
    states_.push_back(std::move(state));
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Transition(AnimatorTransitionDef def) {
    // `from` and `to` stay plain names until Build, so a transition may be added before the states
    // it joins.
    transitions_.push_back(std::move(def));
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::AnyStateTransition(AnimatorTransitionDef def) {
    anyState_.push_back(std::move(def));
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::DefaultState(std::string name) {
    // Being optional, the field tells a call with an empty name, which Build refuses, from no call
    // at all.
    defaultState_ = std::move(name);
    return *this;
}

Result<std::shared_ptr<const AnimatorController>> AnimatorControllerBuilder::Build() const {
    auto c = std::make_shared<AnimatorController>();

    for (const AnimatorParameterDef& p : parameters_) {
        if (p.name.empty()) return Error{"a parameter has no name"};
        std::int32_t hash = Animator::StringToHash(p.name);
        // Only earlier parameters are in the controller yet, so a hit is either a repeated name or
        // two names with one hash. Both are refused, since a lookup by hash could not tell the two
        // apart.
        if (int other = c->FindParameter(hash); other >= 0)
            return Error{c->parameters_[other].name == p.name ? Format("parameter '{0}' is declared twice", p.name)
                                                              : Format("parameters '{0}' and '{1}' share a name hash",
                                                                       c->parameters_[other].name, p.name)};
        if (!Finite(p.defaultValue)) return Error{Format("parameter '{0}': default is not a finite number", p.name)};
        // The finite check has to come first, because infinity equals its own floor and would pass
        // here. 2.5 is refused (its floor is 2), while -3 passes.
        if (p.type == AnimatorParameterType::Int && p.defaultValue != std::floor(p.defaultValue))
            return Error{Format("parameter '{0}': default of an int must be a whole number", p.name)};
        // A trigger starts at 0 whatever default was given, and a bool is reduced to 0 or 1, so
        // -0.5 is stored as 1.
        float value = p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue;
        if (p.type == AnimatorParameterType::Bool) value = value != 0 ? 1.0f : 0.0f;
        c->parameters_.push_back({p.name, hash, p.type, value});
    }

    if (states_.empty()) return Error{"the controller has no states"};
    for (const AnimatorStateDef& s : states_) {
        if (s.name.empty()) return Error{"a state has no name"};
        std::int32_t hash = Animator::StringToHash(s.name);
        if (int other = c->FindState(hash); other >= 0)
            return Error{c->states_[other].name == s.name
                             ? Format("state '{0}' is declared twice", s.name)
                             : Format("states '{0}' and '{1}' share a name hash", c->states_[other].name, s.name)};
        // NaN compares false with everything, so the sign test alone would let it through. A
        // length of 0 is allowed.
        if (!Finite(s.length) || s.length < 0)
            return Error{Format("state '{0}': length must be a number of seconds, 0 or more", s.name)};
        // Looping is switched off for a state of length 0, so a looping state in the controller
        // has a length above 0.
        AnimatorController::State state{s.name, hash, s.length, s.loop && s.length > 0, s.events, {}, {}};
        for (std::size_t i = 0; i < s.events.size(); ++i) {
            const AnimationEventDef& e = s.events[i];
            if (e.function.empty()) return Error{Format("state '{0}': event {1} has no function", s.name, i + 1)};
            // Both ends count as inside: in a 2 s clip an event at 2 passes and one at 2.1 does
            // not.
            if (!Finite(e.time) || e.time < 0 || e.time > s.length)
                return Error{Format("state '{0}': event '{1}' at {2} s is outside the clip (0..{3} s)", s.name,
                                    e.function, Text(e.time), Text(s.length))};
        }
        // The copy is sorted, not the definition, so event numbers in the messages above follow
        // the order written. A stable sort keeps events with equal times in that order too.
        std::stable_sort(state.events.begin(), state.events.end(),
                         [](const AnimationEventDef& a, const AnimationEventDef& b) { return a.time < b.time; });
        for (const PropertyCurveDef& curve : s.curves) {
            std::string where = Format("state '{0}': curve '{1}'", s.name,
                                       curve.path.empty() ? curve.property : curve.path + "/" + curve.property);
            if (curve.property.empty()) return Error{Format("state '{0}': a curve has no property", s.name)};
            if (curve.size < 1 || curve.size > 4) return Error{where + ": values must have 1 to 4 numbers"};
            if (curve.keys.empty()) return Error{where + ": no keys"};
            for (std::size_t k = 0; k < curve.keys.size(); ++k) {
                const CurveKey& key = curve.keys[k];
                if (!Finite(key.time) || key.time < 0)
                    return Error{Format("{0}: key {1} has a bad time", where, k + 1)};
                // Equal times are accepted, so keys at 0, 0.5, 0.5 pass while 0.5, 0.2 is refused
                // at key 2.
                if (k > 0 && key.time < curve.keys[k - 1].time)
                    return Error{Format("{0}: key {1} is before the key it follows", where, k + 1)};
                // All four numbers are checked, even those past curve.size that are zeroed later.
                for (int n = 0; n < 4; ++n)
                    if (!Finite(key.value[n])) return Error{Format("{0}: key {1} has a bad value", where, k + 1)};
            }
            // Slots are shared by the whole controller, one for each pair of path and property. If
            // two states animate the same pair, both curves get the same slot number, and the
            // first of them fixes how many numbers its values have.
            int slot = -1;
            for (std::size_t n = 0; n < c->slots_.size(); ++n)
                if (c->slots_[n].path == curve.path && c->slots_[n].property == curve.property) slot = int(n);
            if (slot < 0) {
                slot = static_cast<int>(c->slots_.size());
                c->slots_.push_back({curve.path, curve.property, curve.size});
            } else if (c->slots_[slot].size != curve.size) {
                return Error{Format("{0}: values have {1} numbers here and {2} in another state", where, curve.size,
                                    c->slots_[slot].size)};
            }
            // Comparing slots is enough to find a repeat within one state, because equal path and
            // property pairs have already been given the same slot.
            for (const AnimatorController::Curve& other : state.curves)
                if (other.slot == slot) return Error{where + ": the state drives this property twice"};
            AnimatorController::Curve resolved{slot, curve.size, curve.keys};
            // Clears the unused numbers in the copied keys: with size 2, value[2] and value[3]
            // become 0 whatever the definition held.
            for (CurveKey& key : resolved.keys)
                for (int n = curve.size; n < 4; ++n) key.value[n] = 0;
            state.curves.push_back(std::move(resolved));
        }
        // The state is added only after its events and curves have passed, and its position in
        // states_ is the index that transitions refer to.
        c->states_.push_back(std::move(state));
    }

    // Shared by both kinds of transition, this checks everything except `from`, which any-state
    // transitions do not use. It reads the controller by reference, so parameters_ and states_
    // must be complete before the first call.
    auto resolve = [&](const AnimatorTransitionDef& t, bool anyState,
                       std::string_view where) -> Result<AnimatorController::Transition> {
        int to = c->FindState(Animator::StringToHash(t.to));
        if (t.to.empty() || to < 0) return Error{Format("{0}: unknown state '{1}'", where, t.to)};
        if (!Finite(t.duration) || t.duration < 0) return Error{Format("{0}: duration must be 0 or more", where)};
        if (anyState && t.hasExitTime) return Error{Format("{0}: an any-state transition has no exit time", where)};
        if (t.hasExitTime && (!Finite(t.exitTime) || t.exitTime < 0))
            return Error{Format("{0}: exit time must be 0 or more", where)};
        // Without an exit time or a condition nothing would say when to leave the state, so such a
        // transition is refused.
        if (!t.hasExitTime && t.conditions.empty())
            return Error{Format("{0}: needs conditions or an exit time", where)};
        AnimatorController::Transition out{to, {}, t.hasExitTime, t.exitTime, t.duration};
        for (const AnimatorConditionDef& cond : t.conditions) {
            int p = c->FindParameter(Animator::StringToHash(cond.parameter));
            if (cond.parameter.empty() || p < 0)
                return Error{Format("{0}: unknown parameter '{1}'", where, cond.parameter)};
            AnimatorParameterType type = c->parameters_[p].type;
            if (!ModeFits(type, cond.mode))
                return Error{Format("{0}: parameter '{1}' is {2} and cannot be tested with '{3}'", where,
                                    cond.parameter, ToString(type), ToString(cond.mode))};
            if (!Finite(cond.threshold)) return Error{Format("{0}: threshold is not a finite number", where)};
            out.conditions.push_back({p, cond.mode, cond.threshold});
        }
        return out;
    };

    for (const AnimatorTransitionDef& t : transitions_) {
        int from = c->FindState(Animator::StringToHash(t.from));
        std::string where = Format("transition '{0}' -> '{1}'", t.from, t.to);
        if (t.from.empty() || from < 0) return Error{Format("{0}: unknown state '{1}'", where, t.from)};
        auto resolved = resolve(t, false, where);
        if (!resolved) return Error{resolved.ErrorMessage()};
        // Appending keeps the order in which the transitions of this state were added.
        c->states_[from].transitions.push_back(std::move(resolved).Value());
    }
    for (const AnimatorTransitionDef& t : anyState_) {
        auto resolved = resolve(t, true, Format("any-state transition -> '{0}'", t.to));
        if (!resolved) return Error{resolved.ErrorMessage()};
        c->anyState_.push_back(std::move(resolved).Value());
    }

    if (defaultState_) {
        // Without a named default this step is skipped and the controller keeps its initial
        // defaultState_.
        c->defaultState_ = c->FindState(Animator::StringToHash(*defaultState_));
        if (defaultState_->empty() || c->defaultState_ < 0)
            return Error{Format("default state '{0}' is not a state", *defaultState_)};
    }
    return std::shared_ptr<const AnimatorController>(std::move(c));
}

}  // namespace qb
