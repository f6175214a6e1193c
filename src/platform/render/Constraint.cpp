// Constraint sources and the three evaluations.
#include "platform/render/Constraint.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/render/RenderSystem.h"

namespace qb {

int Constraint::AddSource(ConstraintSource source) {
    sources_.push_back(std::move(source));
    return static_cast<int>(sources_.size()) - 1;
}

// Shared by the indexed methods; `action` names the caller in the log. Negative indexes are
// refused too, which makes the casts to size_t behind it valid.
bool Constraint::InRange(int index, const char* action) const {
    if (index >= 0 && index < SourceCount()) return true;
    Log::Error("{0} on {1}: source {2} out of range (it has {3})", action, gameObject().Name(), index, SourceCount());
    return false;
}

void Constraint::RemoveSource(int index) {
    if (InRange(index, "RemoveSource")) sources_.erase(sources_.begin() + index);
}

// Hands out a copy, so a change to it takes effect only through SetSource.
ConstraintSource Constraint::GetSource(int index) const {
    return InRange(index, "GetSource") ? sources_[static_cast<std::size_t>(index)] : ConstraintSource{};
}

void Constraint::SetSource(int index, ConstraintSource source) {
    if (InRange(index, "SetSource")) sources_[static_cast<std::size_t>(index)] = std::move(source);
}

// Refills `out` from scratch and sums just the weights it keeps, so dividing by the result gives
// shares that add up to 1. The transforms are raw pointers, meant for the evaluation at hand.
float Constraint::UsableSources(std::vector<Weighted>& out) const {
    out.clear();
    float total = 0;
    for (const ConstraintSource& s : sources_) {
        GameObject* object = s.sourceTransform.Get();
        // Written as !(weight > 0) so that a NaN weight is skipped as well; weight <= 0 would let
        // it through and spoil the total.
        if (!object || !(s.weight > 0)) continue;
        out.push_back({&object->transform(), s.weight});
        total += s.weight;
    }
    return total;
}

// Enlisting follows the enabled state alone; SetConstraintActive does not touch the list.
void Constraint::OnEnable() { RenderSystem::Enlist(&RenderSystem::constraints_, this); }
void Constraint::OnDisable() { RenderSystem::Delist(&RenderSystem::constraints_, this); }

void PositionConstraint::Evaluate() {
    static std::vector<Weighted> sources;  // reused: no allocation per frame
    float total = UsableSources(sources);
    // Leaves the object untouched and keeps the division below away from zero.
    if (total <= 0) return;
    Vector3 sum{0};
    for (const Weighted& w : sources) sum += w.transform->Position() * w.weight;
    // With sources at x = 0 (weight 1) and x = 10 (weight 3), the mean is 30 / 4 = 7.5 before the
    // offset.
    transform().SetPosition(sum / total + offset_);
}

void RotationConstraint::Evaluate() {
    static std::vector<Weighted> sources;
    float total = UsableSources(sources);
    if (total <= 0) return;
    // Weighted blend on the same hemisphere as the first source, then normalised.
    Quaternion first = sources.front().transform->Rotation();
    // Starts from all zeros, not from the identity, which would pull the blend towards no
    // rotation.
    Quaternion sum(0, 0, 0, 0);
    for (const Weighted& w : sources) {
        Quaternion q = w.transform->Rotation();
        // q and −q are the same rotation, but summed with opposite signs they would cancel out and
        // leave nothing to normalise.
        if (glm::dot(q, first) < 0) q = -q;
        sum += q * (w.weight / total);
    }
    transform().SetRotation(glm::normalize(sum) * math::Euler(offset_));
}

void ScaleConstraint::Evaluate() {
    static std::vector<Weighted> sources;
    float total = UsableSources(sources);
    if (total <= 0) return;
    Vector3 sum{0};
    for (const Weighted& w : sources) sum += w.transform->LossyScale() * w.weight;
    Vector3 wanted = sum / total * offset_;
    // World scale from local: divide by the parent's world scale (axes with a zero parent scale keep theirs).
    Vector3 parent = transform().Parent() ? transform().Parent()->LossyScale() : Vector3(1);
    // Starts from the present local scale, so an axis skipped in the loop keeps its value. For the
    // others, a wanted world scale of 6 under a parent of 2 gives 3.
    Vector3 local = transform().LocalScale();
    for (int i = 0; i < 3; ++i)
        if (std::abs(parent[i]) > math::Epsilon) local[i] = wanted[i] / parent[i];
    transform().SetLocalScale(local);
}

}  // namespace qb
