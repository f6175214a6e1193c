// eUILayer: the four layers screens open on, drawn in value order (Background lowest).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorble {

enum class eUILayer : std::uint8_t { Background = 0, Menu = 1, Popup = 2, AlwaysOnTop = 3 };

constexpr int UILayerCount = 4;

// "Background", "Menu", "Popup", "AlwaysOnTop"; a value outside the four gives "".
std::string_view ToString(eUILayer layer);
// The layer of that name, or none.
std::optional<eUILayer> ParseUILayer(std::string_view name);

}  // namespace quorble
