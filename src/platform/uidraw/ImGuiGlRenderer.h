// ImGuiGlRenderer: draws ImGuiUIBackend's frames with OpenGL 3 — Dear ImGui's own GL 3 renderer, which Debian's
// libimgui ships compiled in — and makes the GL textures of sprite atlases.
//
//   Result<std::unique_ptr<ImGuiGlRenderer>> made = ImGuiGlRenderer::Create(ui);   GL context current
//   renderer.Draw(width, height);      the backend's last frame into the bound frame buffer (the overlay)
//
// Creation loads the renderer's GL functions, compiles its shaders ("#version 330 core", using nothing OpenGL
// ES 3.0 lacks; an ES build passes "#version 300 es"), uploads the font atlas (one byte a texel, read as white
// with that alpha; the atlas's own pixels are let go then) and becomes the backend's texture uploader. One renderer per backend; it must go before the backend, with the GL context still current, and
// then releases every texture it made. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "platform/base/Result.h"
#include "platform/uidraw/UISpriteTextures.h"

namespace qb {

class ImGuiUIBackend;

class ImGuiGlRenderer final : public UITextureUploader {
public:
    // Fails (nothing changed) without GL 3 functions, or when the backend has a renderer already.
    static Result<std::unique_ptr<ImGuiGlRenderer>> Create(ImGuiUIBackend& ui);
    ~ImGuiGlRenderer() override;
    ImGuiGlRenderer(const ImGuiGlRenderer&) = delete;
    ImGuiGlRenderer& operator=(const ImGuiGlRenderer&) = delete;

    // Draws the last frame built (again, if no new one was built) over what the frame buffer holds, scaled
    // from the frame's screen size to width × height pixels. Nothing before the first frame. Leaves GL state
    // as it found it (the frame buffer binding is never touched).
    void Draw(int width, int height);

    std::uintptr_t Upload(const UITextureImage& image) override;
    void Release(std::uintptr_t texture) override;
    int TexturesMade() const { return static_cast<int>(textureBytes_.size()); }  // alive now, font atlas excluded

private:
    explicit ImGuiGlRenderer(ImGuiUIBackend& ui) : ui_(ui) {}
    ImGuiUIBackend& ui_;
    unsigned fontTexture_ = 0;
    std::int64_t fontBytes_ = 0;
    std::map<std::uintptr_t, std::int64_t> textureBytes_;  // the sprite textures made, by id
    bool uploadFailed_ = false;
};

}  // namespace qb
