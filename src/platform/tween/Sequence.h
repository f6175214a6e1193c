// Sequences: tweens and callbacks placed on one timeline, played as a single tween.
//
//   Sequence s = Tweens::MakeSequence();
//   s.Append(Tweens::Move(t, a, 0.5f))          at the end of what is there (0.5 s)
//    .Join(Tweens::Scale(t, 2.0f, 0.25f))       at the start of the last appended or inserted item
//    .AppendInterval(0.3f)                      a pause
//    .AppendCallback([] { ... })                a call at the current end
//    .Insert(0.1f, Tweens::Float(...));         at a given time, not moving the end of an Append chain
//   s.SetLoops(2, LoopType::Yoyo).OnComplete(...);
//
// A tween placed in a sequence belongs to it: it no longer advances alone, and the sequence's loops,
// delay, time kind and kill apply to it. Its own delay and loops (finite only) stay part of its span.
// Each nested tween starts (reads its start value) when the timeline reaches it, so an appended move starts
// where the one before left the object. Going back (a yo-yo loop, or a restart) rewinds the nested tweens,
// latest first. Callbacks fire when the timeline passes their time, in either direction.
// Build a sequence fully in the call that makes it: items added after it started are refused (logged), as
// are dead tweens, tweens that already started, tweens already in a sequence, and the sequence itself.
// Killing a nested tween takes it out; the sequence runs on. Killing a sequence kills what it holds.
#pragma once

#include <functional>

#include "platform/tween/Tween.h"

namespace qb {

class Sequence : public BasicTween<Sequence> {
public:
    Sequence() = default;  // the null sequence: dead
    explicit Sequence(TweenId id) : BasicTween(id) {}

    Sequence& Append(Tween tween);
    Sequence& Append(Sequence sequence) { return Append(Tween(sequence.Id())); }
    Sequence& Join(Tween tween);
    Sequence& Join(Sequence sequence) { return Join(Tween(sequence.Id())); }
    Sequence& Insert(float atSeconds, Tween tween);
    Sequence& Insert(float atSeconds, Sequence sequence) { return Insert(atSeconds, Tween(sequence.Id())); }
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);

    // The same sequence as a plain Tween handle.
    operator Tween() const { return Tween(id_); }
};

extern template class BasicTween<Sequence>;

}  // namespace qb
