// Renderer: the base of components that draw with materials (MeshRenderer, TrailRenderer).
//
//   renderer.SetSharedMaterial(skin);              shared with every renderer that uses it
//   renderer.material()->SetMainColor(red);        this renderer's own copy, made on first call
//   renderer.SetPropertyBlock(block);               per-renderer overrides without copying materials
//   renderer.SetCastShadows(false);
//
// Materials are shared pointers. material() replaces the first material, materials() every material, by a
// copy named "<name> (Instance)" unless it already is this renderer's own copy (a material set with
// SetSharedMaterial(s) is shared again), so changes stay on this renderer. sharedMaterial() and
// sharedMaterials() give what the renderer holds now, own copies included, without copying.
// A renderer with no material draws white and opaque.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace qb {

class Renderer : public Component {
public:
    // The first material, or null.
    const std::shared_ptr<Material>& sharedMaterial() const;
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    // Replaces the first material (adds one when there is none); null clears the list.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // This renderer's own copy of the first material (null when it has none).
    const std::shared_ptr<Material>& material();
    // Own copies of every material.
    const std::vector<std::shared_ptr<Material>>& materials();

    // Copies `block` in; an empty block removes the overrides.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    // Copies the current overrides out (an empty block when there are none).
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    bool HasPropertyBlock() const { return block_ != nullptr; }
    const std::shared_ptr<const MaterialPropertyBlock>& PropertyBlock() const { return block_; }

    bool CastShadows() const { return castShadows_; }
    void SetCastShadows(bool on) { castShadows_ = on; }
    bool ReceiveShadows() const { return receiveShadows_; }
    void SetReceiveShadows(bool on) { receiveShadows_ = on; }

    // Enabled on an active object.
    bool IsVisible() const { return IsActiveAndEnabled(); }

protected:
    Renderer() = default;

private:
    void MakeOwnCopies(std::size_t count);

    std::vector<std::shared_ptr<Material>> materials_;
    std::shared_ptr<const MaterialPropertyBlock> block_;
    std::vector<bool> own_;  // per material: this renderer's own copy
    bool castShadows_ = true;
    bool receiveShadows_ = true;
};

}  // namespace qb
