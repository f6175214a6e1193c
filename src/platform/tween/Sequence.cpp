// Sequence building: items placed on the timeline through the tween world.
#include "platform/tween/Sequence.h"

#include <algorithm>

#include "platform/tween/TweenWorld.h"

namespace qb {

using tween_detail::TweenWorld;

namespace {
// Sequence handles hold only an id, and each building step is passed to the tween world, so copies
// of a handle build the same timeline. Append and Join give Place a time of -1 and differ in the
// last flag, while Insert gives a real time. With no world, a step does nothing but still returns
// the handle for chaining.
TweenWorld* World() { return TweenWorld::Find(); }
}  // namespace

Sequence& Sequence::Append(Tween tween) {
    if (TweenWorld* w = World()) w->Place(id_, tween.Id(), -1, false);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (TweenWorld* w = World()) w->Place(id_, tween.Id(), -1, true);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
    // Clamping to 0 also keeps a negative time from being taken for the -1 that Append and Join
    // pass.
    if (TweenWorld* w = World()) w->Place(id_, tween.Id(), std::max(0.0f, atSeconds), false);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenWorld* w = World()) w->AppendInterval(id_, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (TweenWorld* w = World()) w->AppendCallback(id_, std::move(callback));
    return *this;
}

}  // namespace qb
