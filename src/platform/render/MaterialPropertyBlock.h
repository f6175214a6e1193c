// Per-renderer overrides of material properties (colours and floats by name), applied on top of every
// material of the renderer without copying the materials.
//
//   MaterialPropertyBlock block;
//   block.SetColor("_Color", {1, 0, 0, 0.5f});
//   block.SetFloat("_Glossiness", 0.2f);
//   renderer.SetPropertyBlock(block);        // the renderer keeps a copy
//   renderer.GetPropertyBlock(saved);        // what it holds now (empty when none)
//
// A plain value: copy it freely. Getters of a name the block lacks give 0 (a clear black colour).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Math.h"

namespace qb {

class MaterialPropertyBlock {
public:
    void SetColor(std::string_view name, const Color& value);
    void SetFloat(std::string_view name, float value);
    Color GetColor(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    std::optional<Color> FindColor(std::string_view name) const;
    std::optional<float> FindFloat(std::string_view name) const;
    bool HasColor(std::string_view name) const { return FindColor(name).has_value(); }
    bool HasFloat(std::string_view name) const { return FindFloat(name).has_value(); }

    bool IsEmpty() const { return colors_.empty() && floats_.empty(); }
    void Clear();
    const std::vector<std::pair<std::string, Color>>& Colors() const { return colors_; }
    const std::vector<std::pair<std::string, float>>& Floats() const { return floats_; }

    friend bool operator==(const MaterialPropertyBlock&, const MaterialPropertyBlock&) = default;

private:
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace qb
