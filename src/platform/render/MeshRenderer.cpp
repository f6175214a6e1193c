// Mesh renderers: registration with the render system, bounds.
#include "platform/render/MeshRenderer.h"

#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"

namespace qb {

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) {
    mesh_ = std::move(mesh);
    // Forgets the last validation result, since a new mesh could reuse the address of a freed one
    // and even have the same revision.
    checkedMesh_ = nullptr;
}

BoundingBox MeshRenderer::WorldBounds() const {
    // Without a mesh the box has no size but still sits at the object's position.
    if (!mesh_) return BoundingBox{transform().Position(), Vector3(0)};
    return mesh_->GetBounds().Transformed(transform().LocalToWorldMatrix());
}

void MeshRenderer::OnEnable() { RenderSystem::Enlist(&RenderSystem::meshRenderers_, this); }
void MeshRenderer::OnDisable() { RenderSystem::Delist(&RenderSystem::meshRenderers_, this); }

}  // namespace qb
