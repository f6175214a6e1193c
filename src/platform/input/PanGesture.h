// The pan gesture and the manager that feeds it touches.
//
// A pan follows the touches that began while it was enabled and that the touch blocker let through (the UI
// blocks touches that start on a UI image). It stays Possible until the focus point (the average of its
// touches) has travelled `thresholdPixels` from where the touches began; then it reports Began once,
// Executing every frame while a touch is down, and Ended when the last one lifts. Its handler runs in the
// Input stage. Positions are screen pixels, origin bottom-left, y up.
//
//   PanGesture pan(10);                        // must outlive its registration
//   pan.StateUpdated = [](PanGesture& g) { ... g.State(), g.FocusPoint() ... };
//   GestureManager::Current().Add(pan);
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/base/Math.h"

namespace qb {

class Engine;

class PanGesture {
public:
    enum class GestureState { Possible, Began, Executing, Ended, Cancelled };

    explicit PanGesture(float thresholdPixels = 0) : threshold_(thresholdPixels) {}
    ~PanGesture();
    PanGesture(const PanGesture&) = delete;

    GestureState State() const { return state_; }
    const Vector2& FocusPoint() const { return focus_; }
    bool Enabled() const { return enabled_; }
    // A disabled pan ends an active pan (Cancelled) and ignores touches until enabled again.
    void SetEnabled(bool enabled);
    float ThresholdPixels() const { return threshold_; }
    void SetThresholdPixels(float pixels) { threshold_ = pixels; }

    std::function<void(PanGesture&)> StateUpdated;

private:
    friend class GestureManager;
    void SetState(GestureState s);
    void Reset();

    float threshold_;
    bool enabled_ = true;
    GestureState state_ = GestureState::Possible;
    Vector2 focus_{0};
    std::vector<std::uint64_t> touches_;  // serials of the touches this pan follows
    bool registered_ = false;
};

class GestureManager {
public:
    explicit GestureManager(Engine& engine);
    ~GestureManager();
    static GestureManager& Current();

    void Add(PanGesture& gesture);
    void Remove(PanGesture& gesture);
    // Touches for which this returns true at their start never reach a gesture.
    void SetTouchBlocker(std::function<bool(const Vector2&)> blocker) { blocker_ = std::move(blocker); }
    // Drops every touch being tracked: gestures in progress are cancelled; those touches are ignored until
    // they lift.
    void ClearTrackedTouches();

private:
    void Update();
    Engine& engine_;
    int stage_;
    std::vector<PanGesture*> gestures_;
    std::function<bool(const Vector2&)> blocker_;
    std::unordered_map<std::uint64_t, bool> seen_;  // touch serial → usable by gestures
};

}  // namespace qb
