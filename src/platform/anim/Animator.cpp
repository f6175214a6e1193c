// The animator's update, its parameters and events, and the Animators stage that updates every enabled one.
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tasks/Tasks.h"
#include "platform/time/Time.h"

namespace qb {

// The list of enabled animators of one engine, walked in its Animators stage. It lives in the stage callback,
// so it goes with the engine; the next engine gets a fresh one.
struct AnimatorStage {
    // Compared with the running engine in CurrentStage, so that a list belonging to another engine
    // is not used.
    Engine* engine = nullptr;
    std::vector<Animator*> animators;  // null where one was disabled during a walk
    bool walking = false;
    bool holes = false;

    // The animator remembers its index in the list, which lets Remove find it without a search.
    void Add(Animator& a) {
        a.stageSlot_ = static_cast<int>(animators.size());
        animators.push_back(&a);
    }
    // Blanks the entry first and closes the gap later. During a walk the entries must not shift,
    // or Run would skip an animator; outside a walk the list is compacted at once.
    void Remove(Animator& a) {
        // A slot of -1 means not listed, so a second removal, for example by the destructor after
        // OnDisable, does nothing.
        if (a.stageSlot_ < 0 || a.stageSlot_ >= static_cast<int>(animators.size())) return;
        animators[a.stageSlot_] = nullptr;
        a.stageSlot_ = -1;
        holes = true;
        if (!walking) Compact();
    }
    void Compact() {
        std::erase(animators, nullptr);
        // The remembered slots must follow the move: [A, null, C] becomes [A, C], and C's slot
        // goes from 2 to 1.
        for (std::size_t i = 0; i < animators.size(); ++i) animators[i]->stageSlot_ = static_cast<int>(i);
        holes = false;
    }
    void Run() {
        walking = true;
        float dt = Time::DeltaTime();
        // Animators enabled during the walk wait for the next frame.
        std::size_t count = animators.size();
        // The walk goes by index because Add may reallocate the vector while an animator is
        // advancing. An animator disabled and enabled again during the walk gets a new entry past
        // the count.
        for (std::size_t i = 0; i < count; ++i)
            if (Animator* a = animators[i]) a->Advance(dt);
        walking = false;
        if (holes) Compact();
    }
};

namespace {

// A weak reference: the stage callback holds the owning one, so this pointer expires when the
// callback is destroyed.
std::weak_ptr<AnimatorStage> gStage;

// The stage of the running engine, made (and plugged into its Animators stage) on first use.
std::shared_ptr<AnimatorStage> CurrentStage(bool create) {
    Engine* engine = Engine::CurrentOrNull();
    std::shared_ptr<AnimatorStage> stage = gStage.lock();
    // Without an engine nothing is created. With create false the caller gets nothing rather than
    // a new stage, which suits removal.
    if (stage && stage->engine == engine) return stage;
    if (!create || !engine) return nullptr;
    stage = std::make_shared<AnimatorStage>();
    stage->engine = engine;
    engine->AddStage(Engine::Stage::Animators, "Animators", [stage] { stage->Run(); });
    gStage = stage;
    return stage;
}

// The most loops of one state whose events are gathered in a single update.
constexpr int kMaxLoopsWithEvents = 64;

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const { return shortNameHash == Animator::StringToHash(name); }

Animator::Animator() = default;

Animator::~Animator() {
    // Asking without creating keeps the destruction of an animator from plugging a new stage into
    // the engine.
    if (stageSlot_ >= 0)
        if (auto stage = CurrentStage(false)) stage->Remove(*this);
}

void Animator::OnEnable() {
    // The hierarchy may have changed while disabled: bind the curves afresh.
    for (SlotBinding& b : bindings_) b = {};
    if (auto stage = CurrentStage(true); stage && stageSlot_ < 0) stage->Add(*this);
}

// Being disabled inside the walk is allowed, for instance by its own event handler; Remove then
// leaves a hole for Run to close.
void Animator::OnDisable() {
    if (auto stage = CurrentStage(false)) stage->Remove(*this);
}

// Each key is logged once per animator, since many callers run every frame. Different messages
// that share a key also share that single line.
void Animator::WarnOnce(std::int32_t key, const std::string& line) const {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Log::Warning("{0}", line);
}

// --- Controller

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // The states, parameter indices and slots held below all refer to the controller, so they are
    // dropped before the new one is put to use.
    controller_ = std::move(controller);
    pending_.reset();
    fading_ = false;
    next_ = {};
    current_ = {};
    values_.clear();
    bindings_.clear();
    slotValues_.clear();
    slotSet_.clear();
    if (!controller_) return;
    // values_ runs parallel to the controller's parameters: the index found for a parameter is
    // also the index of its value.
    for (const AnimatorController::Parameter& p : controller_->Parameters()) values_.push_back(p.defaultValue);
    std::size_t slots = controller_->Slots().size();
    bindings_.resize(slots);
    slotValues_.resize(slots, Vector4(0));
    slotSet_.resize(slots, 0);
    // The default state is entered right away and not through pending_, so state queries answer
    // before the first update. Its curves are applied at the next Advance.
    Enter(current_, controller_->DefaultState(), 0);
}

bool Animator::LayerOk(int layer, const char* call) const {
    // Layer -1 is accepted as another way of naming the single layer.
    if (layer == 0 || layer == -1) return true;
    WarnOnce(StringToHash(call) ^ layer,
             Format("Animator on '{0}': {1} on layer {2}; it has one layer, 0", gameObject().Name(), call, layer));
    return false;
}

bool Animator::HasState(int layer, std::int32_t stateHash) const {
    return (layer == 0 || layer == -1) && controller_ && controller_->FindState(stateHash) >= 0;
}

// --- Playing

void Animator::PlayState(std::int32_t hash, std::string_view name, int layer, float normalizedTime) {
    // Play checks its request now but leaves the switch to the next Advance. Until then
    // GetCurrentStateInfo still reports the old state, and a later Play replaces this one.
    if (!LayerOk(layer, "Play")) return;
    if (!controller_) {
        WarnOnce(0, Format("Animator on '{0}': Play without a controller", gameObject().Name()));
        return;
    }
    int state = controller_->FindState(hash);
    if (state < 0) {
        WarnOnce(hash, name.empty() ? Format("Animator on '{0}': no state with hash {1}", gameObject().Name(), hash)
                                    : Format("Animator on '{0}': no state '{1}'", gameObject().Name(), name));
        return;
    }
    // A NaN, infinite or negative start becomes the beginning of the state.
    if (!std::isfinite(normalizedTime) || normalizedTime < 0) normalizedTime = 0;
    pending_ = Pending{state, normalizedTime};
}

// The start is a fraction of the state's length and is stored in seconds: 0.5 of a 2 s state gives
// 1 s.
void Animator::Enter(Playing& p, int state, float normalizedTime) {
    p.state = state;
    p.time = static_cast<double>(normalizedTime) * controller_->States()[state].length;
    p.endPassed = false;
}

AnimatorStateInfo Animator::Info(const Playing& p) const {
    if (!controller_ || p.state < 0) return {};
    const AnimatorController::State& s = controller_->States()[p.state];
    // The result is not wrapped or capped: 3 s into a 2 s state gives 1.5, so the whole part
    // counts finished loops. A state without length reads 1, which counts as finished.
    float normalized = s.length > 0 ? static_cast<float>(p.time / s.length) : 1.0f;
    return {s.hash, normalized, s.length, s.loop};
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (!LayerOk(layer, "GetCurrentStateInfo")) return {};
    return Info(current_);
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
    if (!LayerOk(layer, "GetNextStateInfo") || !fading_) return {};
    return Info(next_);
}

bool Animator::IsInTransition(int layer) const { return LayerOk(layer, "IsInTransition") && fading_; }

// Negative and non-finite speeds become 0. That freezes the time of the states, while Advance
// still checks transitions and applies curves.
void Animator::SetSpeed(float speed) { speed_ = std::isfinite(speed) && speed > 0 ? speed : 0.0f; }

// --- Parameters

int Animator::Param(std::int32_t hash, std::string_view name, AnimatorParameterType type) const {
    // Gives the parameter's index when both its hash and its type match, otherwise -1 after a
    // warning. Set then stores nothing, and Get answers 0.
    int index = controller_ ? controller_->FindParameter(hash) : -1;
    if (index >= 0 && controller_->Parameters()[index].type == type) return index;
    std::string label = name.empty() ? Format("with hash {0}", hash) : Format("'{0}'", name);
    if (index < 0) {
        WarnOnce(hash, Format("Animator on '{0}': no parameter {1}", gameObject().Name(), label));
        return -1;
    }
    AnimatorParameterType actual = controller_->Parameters()[index].type;
    // The type is part of the key, so wrong uses as different types are reported separately.
    // Adding 1 keeps a type with value 0 from sharing the key of the missing-parameter warning.
    WarnOnce(hash ^ (static_cast<std::int32_t>(type) + 1),
             Format("Animator on '{0}': parameter {1} is {2}, not {3}", gameObject().Name(), label, ToString(actual),
                    ToString(type)));
    return -1;
}

// All four parameter types are kept as floats, with bools and triggers as 0 or 1, so
// TransitionReady can compare them uniformly.
void Animator::Set(std::int32_t hash, std::string_view name, AnimatorParameterType type, float value) {
    if (int i = Param(hash, name, type); i >= 0) values_[i] = value;
}

float Animator::Get(std::int32_t hash, std::string_view name, AnimatorParameterType type) const {
    int i = Param(hash, name, type);
    return i >= 0 ? values_[i] : 0.0f;
}

using PT = AnimatorParameterType;
void Animator::SetBool(std::string_view name, bool value) { Set(StringToHash(name), name, PT::Bool, value); }
void Animator::SetBool(std::int32_t hash, bool value) { Set(hash, {}, PT::Bool, value); }
bool Animator::GetBool(std::string_view name) const { return Get(StringToHash(name), name, PT::Bool) != 0; }
bool Animator::GetBool(std::int32_t hash) const { return Get(hash, {}, PT::Bool) != 0; }
void Animator::SetInteger(std::string_view name, int value) {
    Set(StringToHash(name), name, PT::Int, static_cast<float>(value));
}
void Animator::SetInteger(std::int32_t hash, int value) { Set(hash, {}, PT::Int, static_cast<float>(value)); }
int Animator::GetInteger(std::string_view name) const {
    return static_cast<int>(Get(StringToHash(name), name, PT::Int));
}
int Animator::GetInteger(std::int32_t hash) const { return static_cast<int>(Get(hash, {}, PT::Int)); }
void Animator::SetFloat(std::string_view name, float value) {
    // A non-finite value is stored as 0; a NaN would make both the Greater and the Less condition
    // fail.
    Set(StringToHash(name), name, PT::Float, std::isfinite(value) ? value : 0.0f);
}
void Animator::SetFloat(std::int32_t hash, float value) {
    Set(hash, {}, PT::Float, std::isfinite(value) ? value : 0.0f);
}
float Animator::GetFloat(std::string_view name) const { return Get(StringToHash(name), name, PT::Float); }
float Animator::GetFloat(std::int32_t hash) const { return Get(hash, {}, PT::Float); }
void Animator::SetTrigger(std::string_view name) { Set(StringToHash(name), name, PT::Trigger, 1); }
void Animator::SetTrigger(std::int32_t hash) { Set(hash, {}, PT::Trigger, 1); }
void Animator::ResetTrigger(std::string_view name) { Set(StringToHash(name), name, PT::Trigger, 0); }
void Animator::ResetTrigger(std::int32_t hash) { Set(hash, {}, PT::Trigger, 0); }
bool Animator::GetTrigger(std::string_view name) const { return Get(StringToHash(name), name, PT::Trigger) != 0; }
bool Animator::GetTrigger(std::int32_t hash) const { return Get(hash, {}, PT::Trigger) != 0; }

// --- Events

int Animator::AddEventHandler(std::string_view function, std::function<void()> handler) {
    // Several handlers may share a function name; each has its own id and they are called in the
    // order they were added.
    int id = nextHandlerId_++;
    handlers_.push_back({id, std::string(function), std::move(handler)});
    return id;
}

void Animator::RemoveEventHandler(int id) {
    std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

void Animator::FireEvents(const std::vector<const AnimationEventDef*>& events) {
    for (const AnimationEventDef* e : events) {
        // Checked before each event: a handler that disables the animator stops the events after
        // it, though the remaining handlers of its own event still run.
        if (!IsActiveAndEnabled()) return;
        // Handlers may add or remove handlers: call the ones there when the event fired.
        std::vector<std::function<void()>> calls;
        for (const Handler& h : handlers_)
            if (h.function == e->function && h.call) calls.push_back(h.call);
        if (calls.empty()) {
            // The constant sets this key apart from the plain hash of the same name, which other
            // warnings use.
            WarnOnce(StringToHash(e->function) ^ 0x5a5a5a5a,
                     Format("Animator on '{0}': no handler for event '{1}'", gameObject().Name(), e->function));
            continue;
        }
        for (const auto& call : calls) {
            // An exception ends one handler; it is logged, and the next handler still runs.
            try {
                call();
            } catch (const std::exception& ex) {
                Log::Error("Animator event '{0}' on '{1}' failed: {2}", e->function, gameObject().Name(), ex.what());
            }
        }
    }
}

// --- Updating

void Animator::AdvanceState(Playing& p, double dt, std::vector<const AnimationEventDef*>& events) {
    // Moves the state from t0 to t1 and gathers the events in between. The span includes t0 and
    // excludes t1, so an event lying exactly on the border of two updates fires once, in the later
    // one.
    const AnimatorController::State& s = controller_->States()[p.state];
    double t0 = p.time;
    double t1 = t0 + dt;
    p.time = t1;
    double length = s.length;
    if (!s.loop) {
        if (p.endPassed) return;
        // The end is the exception to the excluded t1. With length 1 and an update from 0.9 to
        // 1.1, an event at 1.0 fires here, and endPassed keeps it from firing again while the time
        // runs on.
        bool end = t1 >= length;
        for (const AnimationEventDef& e : s.events)
            if (e.time >= t0 && (end || e.time < t1)) events.push_back(&e);
        p.endPassed = end;
        return;
    }
    if (dt <= 0 || s.events.empty()) return;
    // The span is split by loops. With length 2 and an update from 1.5 to 4.5, loop 0 covers 1.5
    // to 2, loop 1 covers 0 to 2 and loop 2 covers 0 to 0.5.
    double firstLoop = std::floor(t0 / length);
    double lastLoop = std::floor(t1 / length);
    // After a very long update just the last 64 loops are gone through, which bounds the number of
    // events from one call.
    for (double k = std::max(firstLoop, lastLoop - (kMaxLoopsWithEvents - 1)); k <= lastLoop; k += 1) {
        double from = std::max(t0, k * length) - k * length;
        // An event placed exactly at the clip's end would match no time of the next loop, so a
        // loop that finishes here includes its end.
        bool whole = k < lastLoop;  // this loop ends inside the update: its end is included
        double to = whole ? length : t1 - k * length;
        for (const AnimationEventDef& e : s.events)
            if (e.time >= from && (e.time < to || (whole && e.time <= to))) events.push_back(&e);
    }
}

bool Animator::TransitionReady(const AnimatorController::Transition& t) const {
    // The time is not wrapped per loop: with an exit time of 0.75, a looping state stays ready
    // from 0.75 of its first loop onward.
    if (t.hasExitTime && Info(current_).normalizedTime < t.exitTime) return false;
    // All conditions must hold. With none, the exit time alone decides, and without that either
    // the transition is ready at once.
    for (const AnimatorController::Condition& c : t.conditions) {
        float v = values_[c.parameter];
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: holds = v != 0; break;
            case AnimatorConditionMode::IfNot: holds = v == 0; break;
            case AnimatorConditionMode::Greater: holds = v > c.threshold; break;
            case AnimatorConditionMode::Less: holds = v < c.threshold; break;
            // The threshold is a float while integer values are whole, so it is rounded before
            // comparing: 2.6 matches the value 3.
            case AnimatorConditionMode::Equals: holds = v == std::round(c.threshold); break;
            case AnimatorConditionMode::NotEqual: holds = v != std::round(c.threshold); break;
        }
        if (!holds) return false;
    }
    return true;
}

// Taking a transition uses up the triggers it tested. Triggers that it did not test stay set until
// another transition takes them or ResetTrigger clears them.
void Animator::TakeTransition(const AnimatorController::Transition& t) {
    for (const AnimatorController::Condition& c : t.conditions)
        if (controller_->Parameters()[c.parameter].type == AnimatorParameterType::Trigger) values_[c.parameter] = 0;
    // Without a duration the change is a cut. Otherwise the target starts from its beginning in
    // next_, while current_ stays the state being left until the fade ends.
    if (t.duration <= 0) {
        Enter(current_, t.to, 0);
        return;
    }
    Enter(next_, t.to, 0);
    fading_ = true;
    fadeElapsed_ = 0;
    fadeDuration_ = t.duration;
}

PropertyBinding* Animator::Binding(int slot) {
    SlotBinding& b = bindings_[slot];
    if (b.resolved) return b.binding ? &*b.binding : nullptr;
    // Marked before the search, so a failure is remembered as well and is not searched again each
    // frame. OnEnable and SetController clear the mark, which gives a child added later another
    // chance.
    b.resolved = true;
    const AnimatorController::Slot& s = controller_->Slots()[slot];
    GameObject* target = &gameObject();
    std::string_view path = s.path;
    // Goes down one child per path part: "a/b" finds a and then b below it. An empty path leaves
    // the animator's own object as the target.
    while (!path.empty() && target) {
        std::size_t cut = path.find('/');
        std::string_view name = path.substr(0, cut);
        path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
        Transform* child = target->transform().Find(name);
        target = child ? &child->gameObject() : nullptr;
    }
    std::string label = s.path.empty() ? s.property : s.path + "/" + s.property;
    if (!target) {
        WarnOnce(StringToHash(label),
                 Format("Animator on '{0}': no child '{1}' for curve '{2}'", gameObject().Name(), s.path, label));
        return nullptr;
    }
    b.binding = AnimatedProperties::Resolve(*target, s.property);
    if (!b.binding) {
        WarnOnce(StringToHash(label), Format("Animator on '{0}': '{1}' has no animated property '{2}'",
                                             gameObject().Name(), target->Name(), s.property));
        return nullptr;
    }
    // A setter expecting another number of floats would read components the curve does not supply,
    // so the binding is dropped.
    if (b.binding->size != s.size) {
        WarnOnce(StringToHash(label), Format("Animator on '{0}': property '{1}' takes {2} numbers, the curve gives {3}",
                                             gameObject().Name(), label, b.binding->size, s.size));
        b.binding.reset();
        return nullptr;
    }
    return &*b.binding;
}

namespace {
// Maps the ever growing state time into the clip: at 5 s a looping 2 s clip is read at 1 s, and
// one that does not loop is held at its end.
float ClipTime(const AnimatorController::State& s, double time) {
    if (s.length <= 0) return 0;
    if (s.loop) return static_cast<float>(std::fmod(time, static_cast<double>(s.length)));
    return static_cast<float>(std::min<double>(time, s.length));
}
}  // namespace

void Animator::ApplyCurves() {
    if (controller_->Slots().empty()) return;
    const AnimatorController::State& cur = controller_->States()[current_.state];
    // The current state's values go in first because the fade below blends from them.
    for (const AnimatorController::Curve& c : cur.curves) {
        slotValues_[c.slot] = c.Evaluate(ClipTime(cur, current_.time));
        slotSet_[c.slot] = 1;
    }
    if (fading_) {
        const AnimatorController::State& nxt = controller_->States()[next_.state];
        // The weight of the incoming state grows linearly from 0 to 1 over the fade.
        float w = fadeDuration_ > 0 ? static_cast<float>(std::min(1.0, fadeElapsed_ / fadeDuration_)) : 1.0f;
        for (const AnimatorController::Curve& c : nxt.curves) {
            Vector4 v = c.Evaluate(ClipTime(nxt, next_.time));
            // With 2 from the current state, 6 from the next and a weight of 0.25, the result is 2
            // + 4 * 0.25 = 3. A slot that the current state does not animate takes the next
            // state's value in full from the start.
            slotValues_[c.slot] = slotSet_[c.slot] ? slotValues_[c.slot] + (v - slotValues_[c.slot]) * w : v;
            slotSet_[c.slot] = 1;
        }
    }
    for (std::size_t slot = 0; slot < slotSet_.size(); ++slot) {
        // A slot that neither state animates is not written, so its property keeps the last value
        // it was given. Clearing the mark readies the slot for the next update.
        if (!slotSet_[slot]) continue;
        slotSet_[slot] = 0;
        if (PropertyBinding* b = Binding(static_cast<int>(slot))) b->set(slotValues_[slot]);
    }
}

// One update runs in a fixed order: a pending Play or the passing of time, then at most one
// transition, then the curves, then the events.
void Animator::Advance(float deltaSeconds) {
    if (!controller_ || !IsActiveAndEnabled()) return;
    auto controller = controller_;  // event handlers may replace it; its events must outlive the call
    double dt = std::isfinite(deltaSeconds) && deltaSeconds > 0 ? static_cast<double>(deltaSeconds) * speed_ : 0.0;
    std::vector<const AnimationEventDef*> events;
    // The scratch list saves an allocation per update. It is taken out while in use, so a handler
    // that calls Advance again works on a list of its own.
    events.swap(eventScratch_);

    if (pending_) {
        // A state started by Play is shown at exactly the requested time: this update's time is
        // not added, and a running fade is dropped. Its events are gathered from the next update
        // on.
        Enter(current_, pending_->state, pending_->normalizedTime);
        pending_.reset();
        fading_ = false;
    } else {
        // The state being left keeps running during a fade, so both states move on and both can
        // give events.
        AdvanceState(current_, dt, events);
        if (fading_) {
            AdvanceState(next_, dt, events);
            fadeElapsed_ += dt;
            if (fadeElapsed_ >= fadeDuration_) {
                // The incoming state keeps its time when it becomes the current one, so it plays
                // on without a jump.
                current_ = next_;
                fading_ = false;
            }
        }
    }

    // No transition is taken during a fade. One that ends in this update opens the check at once,
    // for the new current state.
    if (!fading_) {
        const AnimatorController::Transition* taken = nullptr;
        // Transitions from any state come before the state's own, and the first ready one wins.
        // Skipping those that lead to the current state keeps a lasting condition from restarting
        // it every update.
        for (const AnimatorController::Transition& t : controller->AnyStateTransitions())
            if (t.to != current_.state && TransitionReady(t)) {
                taken = &t;
                break;
            }
        if (!taken)
            for (const AnimatorController::Transition& t : controller->States()[current_.state].transitions)
                if (TransitionReady(t)) {
                    taken = &t;
                    break;
                }
        if (taken) TakeTransition(*taken);
    }

    // The curves are applied before the events fire, so handlers see the objects as this frame
    // shows them.
    ApplyCurves();
    FireEvents(events);
    events.clear();
    // Hands the emptied list back with its capacity for the next update.
    if (eventScratch_.empty()) eventScratch_.swap(events);
}

// Looks once per frame and gives true when the state reaches its end. It gives false when the
// animator is gone, disabled or without a controller, or when the state is unknown or not playing.
Task<bool> Animator::WaitForStateEnd(Ref<Animator> animator, std::int32_t stateHash) {
    for (;;) {
        // Looked up anew on each round, because the animator may be destroyed between two frames.
        Animator* a = animator.Get();
        if (!a || !a->IsActiveAndEnabled() || !a->controller_) co_return false;
        int state = a->controller_->FindState(stateHash);
        if (state < 0) co_return false;
        // The pending request is looked at first: right after Play the current state is still the
        // old one, and testing that would end the wait at once.
        if (a->pending_) {
            if (a->pending_->state != state) co_return false;
        } else if (a->current_.state == state) {
            // A looping state counts as ended after its first full loop, since its normalized time
            // runs on past 1.
            if (a->Info(a->current_).normalizedTime >= 1) co_return true;
        } else if (!(a->fading_ && a->next_.state == state)) {
            // The state is neither current nor fading in, so it was left before its end was seen.
            co_return false;
        }
        // A named awaiter: GCC 12 mishandles temporaries inside a co_await expression.
        auto nextFrame = Tasks::NextFrame();
        co_await nextFrame;
    }
}

}  // namespace qb
