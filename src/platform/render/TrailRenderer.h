// TrailRenderer: a ribbon of the positions its object passed through in the last `Time()` seconds.
//
// While emitting, the render system adds the object's world position each frame once it is at least
// MinVertexDistance from the last point (the first point at once); points older than Time() seconds (game
// time) drop off. Stopping emission keeps the points until they age out; Clear() drops them at once.
// Recorded each frame while it has points or emits, with its first material's main colour.
#pragma once

#include <vector>

#include "platform/render/Renderer.h"

namespace qb {

class TrailRenderer final : public Renderer {
    QB_COMPONENT(TrailRenderer)
public:
    bool Emitting() const { return emitting_; }
    void SetEmitting(bool emitting) { emitting_ = emitting; }
    // Seconds a point lives (default 5; below 0 counts as 0).
    float Time() const { return time_; }
    void SetTime(float seconds);
    float MinVertexDistance() const { return minVertexDistance_; }
    void SetMinVertexDistance(float distance);
    void Clear();

    int PositionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const { return points_.at(static_cast<std::size_t>(index)).position; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    struct Point {
        Vector3 position;
        double born;
    };
    // Ages the points and drops the expired ones; `record` adds the current position (off while nothing
    // draws frames: reading every trail's world position each frame is a cost no one would see).
    void Simulate(float deltaTime, bool record = true);

    std::vector<Point> points_;
    double age_ = 0;
    float time_ = 5;
    float minVertexDistance_ = 0.1f;
    bool emitting_ = true;
};

}  // namespace qb
