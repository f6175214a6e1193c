// MeshRenderer: draws a mesh at its object's transform with the renderer's materials (Renderer.h).
//
//   auto& r = GameObject::Create("Crate").AddComponent<MeshRenderer>();
//   r.SetPrimitive(PrimitiveType::Box);
//   r.SetSharedMaterial(crateMaterial);
//
// Drawn (recorded) each frame while it is enabled on an active object and its mesh is valid; a malformed
// mesh is skipped, with one error line naming it each time it changes. Each material makes one draw of the whole mesh.
#pragma once

#include <memory>

#include "platform/render/Renderer.h"

namespace qb {

class MeshRenderer final : public Renderer {
    QB_COMPONENT(MeshRenderer)
public:
    const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const Mesh> mesh);
    // The shared primitive mesh of that shape.
    void SetPrimitive(PrimitiveType type) { SetMesh(Mesh::Primitive(type)); }
    // The mesh's bounds moved to the world (zero without a mesh).
    BoundingBox WorldBounds() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    std::shared_ptr<const Mesh> mesh_;
    const Mesh* checkedMesh_ = nullptr;  // the mesh and revision last validated
    std::uint64_t checkedRevision_ = 0;
    bool meshValid_ = false;
};

}  // namespace qb
