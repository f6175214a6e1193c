// PixelImage: an RGBA8 picture read back from the GL frame buffer, and its PNG writer.
//
//   PixelImage shot = window.ReadFrame();
//   Color c = shot.At(10, 20);            pixel 10 from the left, 20 from the top, components 0..1
//   Result<void> ok = shot.WritePng("shot.png");
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/base/Result.h"

namespace qb {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4 bytes, rows top first

    bool Empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x from the left, y from the top); clear black outside the image.
    Color At(int x, int y) const;
    // The mean colour of a rectangle (clipped to the image; clear black when nothing is left).
    Color Average(int x, int y, int w, int h) const;
    // Writes a PNG file; fails (with the reason) for an empty image or a file that cannot be written.
    Result<void> WritePng(const std::string& path) const;
};

}  // namespace qb
