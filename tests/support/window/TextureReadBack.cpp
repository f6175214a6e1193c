// A texture read back through a framebuffer made for the read and deleted after it.
#include "support/window/TextureReadBack.h"

#include <cstddef>

#include "platform/window/GlApi.h"
#include "platform/window/Window.h"

namespace qb::test {

std::vector<std::uint8_t> ReadTexture(Window& window, unsigned texture, int w, int h) {
    GLuint fbo = 0;
    gl::GenFramebuffers(1, &fbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl::BindFramebuffer(GL_FRAMEBUFFER, window.FrameBuffer());
    gl::DeleteFramebuffers(1, &fbo);
    return pixels;
}

}  // namespace qb::test
