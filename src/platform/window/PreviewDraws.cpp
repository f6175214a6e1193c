// The draws of one UI preview space.
#include "platform/window/PreviewDraws.h"

#include <cmath>

#include "platform/ui/UIObject3D.h"

namespace qb {

bool PreviewDraws::InSpace(const Vector3& rootPosition, const Vector3& position, int layer) {
    if (layer != UIObject3D::PreviewLayer) return false;
    // Half the spacing each way, edges excluded: with a spacing of 10, an offset of 4.9 is inside
    // and 5 is in no slot. Depth (z) is not tested.
    const float reach = UIObject3D::PreviewSpacing * 0.5f;
    const Vector3 delta = position - rootPosition;
    return std::abs(delta.x) < reach && std::abs(delta.y) < reach;
}

void PreviewDraws::Select(const RenderFrame& frame, const Vector3& rootPosition) {
    meshes.clear();
    particles.clear();
    // The matrix's fourth column is the mesh's translation, so its origin decides, not its extent.
    // The stored pointers refer to the frame's own elements.
    for (const MeshDraw& d : frame.meshes)
        if (InSpace(rootPosition, Vector3(d.world[3]), d.layer)) meshes.push_back(&d);
    for (const ParticleDraw& p : frame.particles)
        if (InSpace(rootPosition, p.position, p.layer)) particles.push_back(&p);
}

}  // namespace qb
