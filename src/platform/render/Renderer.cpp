// Renderer materials, own copies and property blocks.
#include "platform/render/Renderer.h"

#include <algorithm>

namespace qb {
namespace {
// materials_ and own_ run in parallel: own_[i] tells whether entry i is a copy made by this
// renderer, so every change to one list must be matched in the other. kNone gives sharedMaterial()
// something to refer to when there is no material.
const std::shared_ptr<Material> kNone;
}

const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
    return materials_.empty() ? kNone : materials_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (!material) {
        materials_.clear();
        own_.clear();
    } else if (materials_.empty()) {
        materials_.push_back(std::move(material));
        own_.push_back(false);
    } else {
        materials_.front() = std::move(material);
        own_.front() = false;
    }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    // Nulls are dropped, so later materials shift down: {a, null, b} becomes {a, b}, and b gets
    // index 1.
    std::erase(materials, nullptr);
    materials_ = std::move(materials);
    own_.assign(materials_.size(), false);
}

void Renderer::MakeOwnCopies(std::size_t count) {
    // The min lets material() ask for one copy on an empty list without indexing past its end.
    for (std::size_t i = 0; i < std::min(count, materials_.size()); ++i) {
        if (own_[i]) continue;
        auto copy = std::make_shared<Material>(*materials_[i]);
        copy->SetName(materials_[i]->Name() + " (Instance)");
        materials_[i] = std::move(copy);
        own_[i] = true;
    }
}

const std::shared_ptr<Material>& Renderer::material() {
    MakeOwnCopies(1);
    return sharedMaterial();
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    MakeOwnCopies(materials_.size());
    return materials_;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    // Each call makes a new immutable block, so a frame still holding the previous pointer keeps
    // its old values.
    block_ = block.IsEmpty() ? nullptr : std::make_shared<const MaterialPropertyBlock>(block);
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_ ? *block_ : MaterialPropertyBlock{}; }

}  // namespace qb
