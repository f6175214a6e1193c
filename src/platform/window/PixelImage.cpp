// Pixel reads and the PNG writer (stb_image_write).
#include "platform/window/PixelImage.h"

#include <algorithm>

// The single-header writer, compiled here only (static, so another module's copy cannot clash).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "platform/base/Format.h"

namespace qb {

Color PixelImage::At(int x, int y) const {
    if (Empty() || x < 0 || y < 0 || x >= width || y >= height) return Color(0);
    // Widened to size_t before multiplying, so a large image cannot overflow int. In an image 10
    // wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    // The fields are public, so rgba can be shorter than width and height promise.
    if (i + 3 >= rgba.size()) return Color(0);
    return Color(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
}

Color PixelImage::Average(int x, int y, int w, int h) const {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    // Clipping moves the edges: x = -2 with w = 5 leaves columns 0 to 2.
    int x1 = std::min(width, x + w), y1 = std::min(height, y + h);
    if (x1 <= x0 || y1 <= y0) return Color(0);
    Color sum(0);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) sum += At(px, py);
    // Divides by the clipped area, so parts outside the image do not darken the mean.
    return sum / static_cast<float>((x1 - x0) * (y1 - y0));
}

Result<void> PixelImage::WritePng(const std::string& path) const {
    if (Empty()) return Error{Format("Screenshot {0} not written: the image is empty", path)};
    // The writer takes a bare pointer and reads height rows of width * 4 bytes, so a short buffer
    // must be refused first.
    if (rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return Error{
            Format("Screenshot {0} not written: {1} bytes for a {2} x {3} image", path, rgba.size(), width, height)};
    if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0)
        return Error{Format("Screenshot {0} could not be written", path)};
    return {};
}

}  // namespace qb
