// Lookups in a recorded frame.
#include "platform/render/RenderFrame.h"

namespace qb {
namespace {
// The pointer leads into the frame's own vector, so it holds only while that vector is alive and
// unchanged. Names must match exactly.
template <typename T>
const T* FirstNamed(const std::vector<T>& list, std::string_view name) {
    for (const T& item : list)
        if (item.name == name) return &item;
    return nullptr;
}
}  // namespace

const MeshDraw* RenderFrame::FindMesh(std::string_view objectName) const { return FirstNamed(meshes, objectName); }
const ParticleDraw* RenderFrame::FindParticles(std::string_view objectName) const {
    return FirstNamed(particles, objectName);
}
const TrailDraw* RenderFrame::FindTrail(std::string_view objectName) const { return FirstNamed(trails, objectName); }

// Counts draws, not objects: a renderer with two materials makes two draws under one name and adds
// 2.
int RenderFrame::CountMeshes(std::string_view objectName) const {
    int n = 0;
    for (const MeshDraw& m : meshes) n += m.name == objectName ? 1 : 0;
    return n;
}

}  // namespace qb
