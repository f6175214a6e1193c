// PreviewDraws: what one UI 3D view (UIObject3D) draws from a frame: the meshes and particle systems on the
// preview layer that stand in its own slot of the preview spaces (within half the spacing of its root across x
// and y). Nothing else: another widget's object, the play area and effects outside the space stay out, so a
// view never pays for them. No GL here; the GL backend draws what this picks.
//
//   PreviewDraws draws;
//   draws.Select(frame, previewRoot.transform().Position());
//   draws.meshes, draws.particles       pointers into `frame`, valid while it is
#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/render/RenderFrame.h"

namespace qb {

struct PreviewDraws {
    std::vector<const MeshDraw*> meshes;         // in the frame's order
    std::vector<const ParticleDraw*> particles;  // in the frame's order

    // Replaces the lists with the draws of the preview space whose root stands at `rootPosition`.
    void Select(const RenderFrame& frame, const Vector3& rootPosition);
    bool Empty() const { return meshes.empty() && particles.empty(); }
    // Whether a draw on `layer` at `position` belongs to the space whose root stands at `rootPosition`.
    static bool InSpace(const Vector3& rootPosition, const Vector3& position, int layer);
};

}  // namespace qb
