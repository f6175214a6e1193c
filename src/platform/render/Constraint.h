// Constraints: components that make their object follow weighted source objects every frame.
//
//   auto& follow = go.AddComponent<PositionConstraint>();
//   follow.AddSource({Ref<GameObject>(holder), 1});
//   follow.SetTranslationOffset({0, 1.5f, 0});
//   follow.SetConstraintActive(true);
//
// The render system evaluates every constraint that is active, enabled and on an active object, once per
// frame after LateUpdate, tweens and animators (RenderSystem.h), in the order they were enabled. Sources
// that are gone or weigh 0 or less are skipped; with no source left the object stays where it is. A new
// constraint is inactive, with no sources.
//   PositionConstraint  world position = weighted mean of the sources' positions + TranslationOffset (world)
//   RotationConstraint  world rotation = weighted blend of the sources' rotations, then RotationOffset
//                       (Euler degrees) turned in the object's own axes
//   ScaleConstraint     world scale = weighted mean of the sources' world scales × ScaleOffset, per axis
#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace qb {

struct ConstraintSource {
    Ref<GameObject> sourceTransform;  // the source object (its transform is what counts)
    float weight = 1;
};

class Constraint : public Component {
public:
    bool IsConstraintActive() const { return active_; }
    void SetConstraintActive(bool active) { active_ = active; }

    // Appends a source; returns its index.
    int AddSource(ConstraintSource source);
    // Removes the source at `index`, moving later ones down; an index out of range is refused (logged).
    void RemoveSource(int index);
    // The source at `index`, or an empty one (logged) out of range.
    ConstraintSource GetSource(int index) const;
    void SetSource(int index, ConstraintSource source);
    void SetSources(std::vector<ConstraintSource> sources) { sources_ = std::move(sources); }
    int SourceCount() const { return static_cast<int>(sources_.size()); }
    const std::vector<ConstraintSource>& Sources() const { return sources_; }

protected:
    Constraint() = default;
    void OnEnable() override;
    void OnDisable() override;
    // Moves the object; called by the render system only while the constraint is active.
    virtual void Evaluate() = 0;

    struct Weighted {
        Transform* transform;
        float weight;
    };
    // The usable sources with their weights, and the sum of the weights (0 when none).
    float UsableSources(std::vector<Weighted>& out) const;

private:
    friend class RenderSystem;
    bool InRange(int index, const char* action) const;

    std::vector<ConstraintSource> sources_;
    bool active_ = false;
};

class PositionConstraint final : public Constraint {
    QB_COMPONENT(PositionConstraint)
public:
    const Vector3& TranslationOffset() const { return offset_; }
    void SetTranslationOffset(const Vector3& offset) { offset_ = offset; }

protected:
    void Evaluate() override;

private:
    Vector3 offset_{0};
};

class RotationConstraint final : public Constraint {
    QB_COMPONENT(RotationConstraint)
public:
    const Vector3& RotationOffset() const { return offset_; }
    void SetRotationOffset(const Vector3& eulerDegrees) { offset_ = eulerDegrees; }

protected:
    void Evaluate() override;

private:
    Vector3 offset_{0};
};

class ScaleConstraint final : public Constraint {
    QB_COMPONENT(ScaleConstraint)
public:
    const Vector3& ScaleOffset() const { return offset_; }
    void SetScaleOffset(const Vector3& offset) { offset_ = offset; }

protected:
    void Evaluate() override;

private:
    Vector3 offset_{1};
};

}  // namespace qb
