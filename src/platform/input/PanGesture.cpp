// The pan gesture recogniser.
#include "platform/input/PanGesture.h"

#include <algorithm>

#include "platform/input/InputDevices.h"
#include "platform/scene/Engine.h"

namespace qb {

// Turns raw touches into pan states. Once per Input stage the manager's Update records new
// touches, hands usable ones to waiting pans, averages their positions and reports changes through
// StateUpdated. Touches are followed by serial, since finger ids are reused. The manager holds
// plain pointers to the pans, so a registered pan removes itself on destruction, and a manager
// that goes first clears the pans' flags.
PanGesture::~PanGesture() {
    if (!registered_) return;
    if (Engine* e = Engine::CurrentOrNull())
        if (auto* m = e->FindService<GestureManager>()) m->Remove(*this);
}

void PanGesture::SetState(GestureState s) {
    state_ = s;
    if (StateUpdated) StateUpdated(*this);
}

// Goes back to waiting without calling the handler; callers that owe it a final state send that
// first or separately.
void PanGesture::Reset() {
    touches_.clear();
    state_ = GestureState::Possible;
}

void PanGesture::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) {
        // Sent before the reset so the handler can still see Cancelled; a pan that had not begun
        // is reset silently.
        if (state_ == GestureState::Began || state_ == GestureState::Executing) SetState(GestureState::Cancelled);
        Reset();
    }
}

GestureManager::GestureManager(Engine& engine) : engine_(engine) {
    InputDevices::Current();  // the devices' stage runs first
    stage_ = engine_.AddStage(Engine::Stage::Input, "gestures", [this] { Update(); });
}

GestureManager::~GestureManager() {
    for (PanGesture* g : gestures_) g->registered_ = false;
    engine_.RemoveStage(stage_);
}

GestureManager& GestureManager::Current() { return Engine::Current().Service<GestureManager>(); }

void GestureManager::Add(PanGesture& gesture) {
    if (gesture.registered_) return;
    gesture.registered_ = true;
    gestures_.push_back(&gesture);
}

void GestureManager::Remove(PanGesture& gesture) {
    std::erase(gestures_, &gesture);
    gesture.registered_ = false;
    gesture.Reset();
}

void GestureManager::ClearTrackedTouches() {
    // The entries are kept and marked unusable. Erasing them would make Update treat fingers still
    // down as new touches and start pans with them.
    for (auto& [id, usable] : seen_) usable = false;
    // Walks a copy because a handler may add or remove gestures.
    for (PanGesture* g : std::vector<PanGesture*>(gestures_)) {
        bool active = g->state_ == PanGesture::GestureState::Began || g->state_ == PanGesture::GestureState::Executing;
        g->Reset();
        if (active) g->SetState(PanGesture::GestureState::Cancelled);
        g->state_ = PanGesture::GestureState::Possible;
    }
}

void GestureManager::Update() {
    const auto& touches = InputDevices::Current().Touches();
    // The blocker is asked once per touch, with its start position, and the answer is kept: a
    // finger that later slides on or off a blocked area does not change sides.
    for (const Touch& t : touches)
        if (!seen_.count(t.serial)) seen_[t.serial] = !(blocker_ && blocker_(t.startPosition));
    // A pan that has not begun takes every usable finger that is down; a pan in progress takes no new ones.
    for (PanGesture* g : gestures_) {
        if (!g->enabled_ || g->state_ != PanGesture::GestureState::Possible) continue;
        for (const Touch& t : touches)
            if (!t.ended && seen_[t.serial] &&
                std::find(g->touches_.begin(), g->touches_.end(), t.serial) == g->touches_.end())
                g->touches_.push_back(t.serial);
    }
    auto find = [&](std::uint64_t serial) -> const Touch* {
        for (const Touch& t : touches)
            if (t.serial == serial) return &t;
        return nullptr;
    };
    for (PanGesture* g : std::vector<PanGesture*>(gestures_)) {
        if (!g->enabled_ || g->touches_.empty()) continue;
        Vector2 focus{0}, start{0};
        int down = 0, count = 0;
        for (std::uint64_t serial : g->touches_) {
            const Touch* t = find(serial);
            // A touch lifted this frame is still listed, so it counts towards the focus but not
            // towards down. That gives the Ended report a final position.
            if (!t || !seen_[serial]) continue;
            focus += t->position;
            start += t->startPosition;
            ++count;
            if (!t->ended) ++down;
        }
        if (count == 0) {
            g->Reset();
            continue;
        }
        g->focus_ = focus / static_cast<float>(count);
        bool active = g->state_ == PanGesture::GestureState::Began || g->state_ == PanGesture::GestureState::Executing;
        // A tap that never reached the threshold is reset without any report.
        if (down == 0) {
            if (active) g->SetState(PanGesture::GestureState::Ended);
            g->Reset();
            continue;
        }
        if (active) {
            // Start is averaged over the same touches as the focus. Fingers from x 100 and 200 now
            // at 112 and 208 move the focus from 150 to 160, so a threshold of 10 is met and the
            // pan begins.
            g->SetState(PanGesture::GestureState::Executing);
        } else if (glm::length(g->focus_ - start / static_cast<float>(count)) >= g->threshold_) {
            g->SetState(PanGesture::GestureState::Began);
        }
    }
    // Forget lifted touches once every gesture has seen them.
    for (auto it = seen_.begin(); it != seen_.end();) {
        const Touch* t = find(it->first);
        if (!t) {
            // Drops the serial from the pans as well, so a pan that goes on with other fingers
            // does not collect dead ones.
            for (PanGesture* g : gestures_) std::erase(g->touches_, it->first);
            it = seen_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace qb
