// Tween handles: settings, queries, kill and awaiting, all through the generational id.
#include "platform/tween/Tween.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenWorld.h"

namespace qb {

using tween_detail::TweenSlot;
using tween_detail::TweenWorld;

namespace {

// The live slot behind a handle, or null (also when no engine runs).
TweenSlot* Live(TweenId id) {
    TweenWorld* world = TweenWorld::Find();
    // Resolved afresh on each call; do not hold the pointer across anything that may end tweens or
    // make new ones.
    return world ? world->Resolve(id) : nullptr;
}

// Takes the id by value, so the task does not depend on the handle it came from.
Task<void> AwaitTween(TweenId id) {
    TweenSlot* s = Live(id);
    if (!s) co_return;
    // Made on the first await only; later awaits of the same tween share this source.
    if (!s->done) s->done.emplace();
    TaskCompletionSource<> source = *s->done;  // a copy shares the state; the slot may be reused meanwhile
    co_await source;
}

}  // namespace

template <typename Self>
Self& BasicTween<Self>::SetEase(Ease ease) {
    // There is no check for a started tween, so a new ease takes effect in mid-run.
    if (TweenSlot* s = Live(id_)) s->ease = ease;
    return self();
}

template <typename Self>
Self& BasicTween<Self>::SetDelay(float seconds) {
    // Fixed once started: Elapsed subtracts the delay from the running time, so a later change
    // would shift the tween's position.
    if (TweenSlot* s = Live(id_); s && !s->started) s->delay = std::max(0.0f, seconds);
    return self();
}

template <typename Self>
Self& BasicTween<Self>::SetLoops(int loops, LoopType type) {
    if (TweenSlot* s = Live(id_)) {
        // Any negative count becomes -1 and 0 becomes 1, so -3 is stored as -1 and 5 stays 5.
        s->loops = loops < 0 ? -1 : std::max(1, loops);
        s->loopType = type;
    }
    return self();
}

template <typename Self>
Self& BasicTween<Self>::SetRelative(bool relative) {
    if (TweenSlot* s = Live(id_); s && !s->started) s->relative = relative;
    return self();
}

template <typename Self>
Self& BasicTween<Self>::SetSpeedBased(bool speedBased) {
    // Sequences ignore this silently, as do tweens that have started.
    if (TweenSlot* s = Live(id_); s && !s->started && !s->isSequence) s->speedBased = speedBased;
    return self();
}

template <typename Self>
Self& BasicTween<Self>::SetAutoKill(bool autoKill) {
    // Only the flag changes: switching it on for a tween that has already completed does not kill
    // it in this call.
    if (TweenSlot* s = Live(id_)) s->autoKill = autoKill;
    return self();
}

template <typename Self>
Self& BasicTween<Self>::SetUpdate(bool independentOfTimeScale) {
    if (TweenSlot* s = Live(id_)) s->independent = independentOfTimeScale;
    return self();
}

template <typename Self>
Self& BasicTween<Self>::SetTarget(const Object& target) {
    // Stores the object's id and no pointer, so nothing dangles when the target is destroyed.
    if (TweenSlot* s = Live(id_)) s->target = target.Id();
    return self();
}

template <typename Self>
Self& BasicTween<Self>::SetTarget(const Transform& target) {
    // The id stored is the game object's and not the transform's, so both overloads agree on what
    // identifies the target.
    return SetTarget(static_cast<const Object&>(target.gameObject()));
}

template <typename Self>
Self& BasicTween<Self>::SetKey(const void* key) {
    // The address is only stored here, never read through or owned.
    if (TweenSlot* s = Live(id_)) s->key = key;
    return self();
}

template <typename Self>
Self& BasicTween<Self>::OnStart(std::function<void()> callback) {
    // One callback is kept per event: setting another replaces the first, and an empty function
    // clears it. On a dead handle the callback is simply dropped. The other three setters work the
    // same way.
    if (TweenSlot* s = Live(id_)) s->onStart = std::move(callback);
    return self();
}

template <typename Self>
Self& BasicTween<Self>::OnUpdate(std::function<void()> callback) {
    if (TweenSlot* s = Live(id_)) s->onUpdate = std::move(callback);
    return self();
}

template <typename Self>
Self& BasicTween<Self>::OnComplete(std::function<void()> callback) {
    if (TweenSlot* s = Live(id_)) s->onComplete = std::move(callback);
    return self();
}

template <typename Self>
Self& BasicTween<Self>::OnKill(std::function<void()> callback) {
    if (TweenSlot* s = Live(id_)) s->onKill = std::move(callback);
    return self();
}

template <typename Self>
bool BasicTween<Self>::IsValid() const {
    return Live(id_) != nullptr;
}

template <typename Self>
bool BasicTween<Self>::IsPlaying() const {
    TweenSlot* s = Live(id_);
    // A tween still waiting out its delay counts as playing, since only completion is tested.
    return s && !s->completed;
}

template <typename Self>
bool BasicTween<Self>::IsComplete() const {
    TweenSlot* s = Live(id_);
    return s && s->completed;
}

template <typename Self>
float BasicTween<Self>::Elapsed() const {
    TweenSlot* s = Live(id_);
    // The slot's time includes the delay. With a delay of 0.5, a time of 0.3 reads as 0 and a time
    // of 0.8 as 0.3.
    return s ? static_cast<float>(std::max(0.0, s->time - s->delay)) : 0.0f;
}

template <typename Self>
float BasicTween<Self>::Duration() const {
    TweenSlot* s = Live(id_);
    return s ? s->duration : 0.0f;
}

template <typename Self>
int BasicTween<Self>::Loops() const {
    TweenSlot* s = Live(id_);
    // SetLoops never stores 0, which keeps 0 distinct as the answer for a dead handle.
    return s ? s->loops : 0;
}

template <typename Self>
int BasicTween<Self>::CompletedLoops() const {
    TweenSlot* s = Live(id_);
    return s ? s->completedLoops : 0;
}

template <typename Self>
void BasicTween<Self>::Kill(bool complete) {
    TweenWorld* world = TweenWorld::Find();
    // The world's Kill takes a bare slot index without the generation, so this check must come
    // first; otherwise an old handle could kill the tween that now uses the slot.
    if (!world || !world->Resolve(id_)) return;
    world->Kill(id_.index, complete);
}

template <typename Self>
Task<void> BasicTween<Self>::AsTask() const {
    return AwaitTween(id_);
}

// The member templates are defined in this source file and the headers declare these
// instantiations extern, so another handle type built on BasicTween needs its own line here to
// link.
template class BasicTween<Tween>;
template class BasicTween<Sequence>;

}  // namespace qb
