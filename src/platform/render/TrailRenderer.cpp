// Trail points: added while emitting, aged out after the trail's time.
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"

namespace qb {

// Points are appended with the trail's own clock, age_, as their birth time, so the oldest sit at
// the front. Simulate advances the clock, erases from the front up to the first point still within
// time_, then may append one. With age_ at 12 and time_ at 5, points born before 7 go.
void TrailRenderer::SetTime(float seconds) { time_ = std::max(0.0f, seconds); }
void TrailRenderer::SetMinVertexDistance(float distance) { minVertexDistance_ = std::max(0.0f, distance); }
void TrailRenderer::Clear() { points_.clear(); }

void TrailRenderer::Simulate(float deltaTime, bool record) {
    age_ += deltaTime;
    auto expired = std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return age_ - p.born <= time_; });
    points_.erase(points_.begin(), expired);
    if (!emitting_ || !record) return;
    Vector3 here = transform().Position();
    if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance_)
        points_.push_back({here, age_});
}

void TrailRenderer::OnEnable() { RenderSystem::Enlist(&RenderSystem::trails_, this); }
void TrailRenderer::OnDisable() { RenderSystem::Delist(&RenderSystem::trails_, this); }

}  // namespace qb
