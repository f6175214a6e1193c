// ReadTexture: a GL texture's pixels read back through a framebuffer of its own, for tests that check what
// was drawn into one (a UI preview's picture).
//
//   std::vector<std::uint8_t> pixels = qb::test::ReadTexture(*window, texture, 32, 32);
//
// RGBA8, four bytes a pixel, in GL rows (the bottom first). The window's frame target is bound again after.
#pragma once

#include <cstdint>
#include <vector>

namespace qb {
class Window;
}

namespace qb::test {

std::vector<std::uint8_t> ReadTexture(Window& window, unsigned texture, int w, int h);

}  // namespace qb::test
