// ImGuiGlRenderer: the Dear ImGui GL 3 renderer's set-up, drawing, the font texture, and RGBA texture uploads.
#include "platform/uidraw/ImGuiGlRenderer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "platform/base/ResourceMemory.h"
#include "platform/log/Log.h"
#include "platform/uidraw/ImGuiUIBackend.h"
#include "platform/window/GlApi.h"

namespace qb {

namespace {

#if defined(__ANDROID__) || defined(QB_GLES3)
constexpr const char* kGlslVersion = "#version 300 es";
#else
constexpr const char* kGlslVersion = "#version 330 core";
#endif

// Runs with the backend's context current and puts the previous one back.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }

private:
    ImGuiContext* previous_;
};

// The two kinds of texture the UI uploads.
enum class TextureLayout {
    Rgba,      // four bytes a texel, clamped at the edges
    Coverage,  // one byte a texel read as white with that alpha (the font atlas: what Dear ImGui's own RGBA
               // upload holds in four); wrapping left at GL's default, as Dear ImGui's renderer leaves it
};

struct MadeTexture {
    GLuint texture = 0;  // 0 when GL refused it
    GLenum error = GL_NO_ERROR;
};

// Makes a linearly filtered texture of `pixels`, leaving the bound texture as it was.
MadeTexture MakeTexture(TextureLayout layout, int width, int height, const void* pixels) {
    GLint previous = 0;
    gl::GetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    for (int i = 0; i < 16 && gl::GetError() != GL_NO_ERROR; ++i) {
        // errors of earlier calls are not ours to report
    }
    MadeTexture made;
    gl::GenTextures(1, &made.texture);
    gl::BindTexture(GL_TEXTURE_2D, made.texture);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (layout == TextureLayout::Coverage) {
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    } else {
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (layout == TextureLayout::Coverage)
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    else
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    made.error = gl::GetError();
    gl::BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    if (made.error != GL_NO_ERROR && made.texture) {
        gl::DeleteTextures(1, &made.texture);
        made.texture = 0;
    }
    return made;
}

}  // namespace

Result<std::unique_ptr<ImGuiGlRenderer>> ImGuiGlRenderer::Create(ImGuiUIBackend& ui) {
    ContextScope scope(ui.Context());
    if (ImGui::GetIO().BackendRendererUserData) return Error{"the UI backend has a GL renderer already"};
    if (!gl::Loaded()) {
        if (Result<void> loaded = gl::Load(); !loaded) return Error{"UI renderer: " + loaded.ErrorMessage()};
    }
    if (!ImGui_ImplOpenGL3_Init(kGlslVersion)) return Error{"UI renderer: Dear ImGui's GL 3 renderer could not start"};
    // Dear ImGui's renderer bakes and uploads the atlas in RGBA, four bytes a texel, as it makes its shaders: it
    // is handed a stand-in atlas (its built-in font) for that, and the real atlas is uploaded below at one byte
    // a texel. The atlas's pixels are let go once on the GPU (it bakes them again if another renderer asks).
    ImFontAtlas& atlas = ui.Fonts().Atlas();
    bool made = false;
    {
        ImFontAtlas standIn;
        ImGui::GetIO().Fonts = &standIn;
        made = ImGui_ImplOpenGL3_CreateDeviceObjects();
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui::GetIO().Fonts = &atlas;
    }
    if (!made) {
        ImGui_ImplOpenGL3_Shutdown();
        return Error{"UI renderer: the shaders could not be made"};
    }
    unsigned char* coverage = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&coverage, &width, &height);
    const GLuint font = coverage ? MakeTexture(TextureLayout::Coverage, width, height, coverage).texture : 0;
    if (!font) {
        ImGui_ImplOpenGL3_Shutdown();
        return Error{"UI renderer: the font texture could not be made"};
    }
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(font)));
    ui.Fonts().ReleasePixels();
    std::unique_ptr<ImGuiGlRenderer> renderer(new ImGuiGlRenderer(ui));
    renderer->fontTexture_ = font;
    renderer->fontBytes_ = ResourceMemory::ImageBytes(width, height, 1);
    ResourceMemory::Add(ResourceKind::GpuTexture, renderer->fontBytes_);
    ui.Sprites().SetUploader(renderer.get());
    return renderer;
}

ImGuiGlRenderer::~ImGuiGlRenderer() {
    ContextScope scope(ui_.Context());
    ui_.Sprites().SetUploader(nullptr);  // releases the atlas textures through this renderer
    if (fontTexture_ && gl::Loaded()) gl::DeleteTextures(1, &fontTexture_);
    ResourceMemory::Remove(ResourceKind::GpuTexture, fontBytes_);
    ImGui::GetIO().Fonts->SetTexID(nullptr);
    ImGui_ImplOpenGL3_Shutdown();
}

void ImGuiGlRenderer::Draw(int width, int height) {
    ContextScope scope(ui_.Context());
    ImDrawData* data = ui_.DrawData();
    if (!data || width < 1 || height < 1 || data->DisplaySize.x <= 0 || data->DisplaySize.y <= 0) return;
    // The frame was built for the UI's screen size; a window resized since is covered all the same.
    data->FramebufferScale =
        ImVec2(static_cast<float>(width) / data->DisplaySize.x, static_cast<float>(height) / data->DisplaySize.y);
    ImGui_ImplOpenGL3_RenderDrawData(data);
}

std::uintptr_t ImGuiGlRenderer::Upload(const UITextureImage& image) {
    if (!image.Valid() || !gl::Loaded()) return 0;
    const auto [texture, error] = MakeTexture(TextureLayout::Rgba, image.width, image.height, image.rgba.data());
    if (texture == 0) {
        if (!uploadFailed_)
            Log::Error("UI texture of {0} x {1} pixels could not be made (GL error {2})", image.width, image.height,
                       static_cast<int>(error));
        uploadFailed_ = true;
        return 0;
    }
    const std::int64_t bytes = ResourceMemory::ImageBytes(image.width, image.height, 4);
    textureBytes_[texture] = bytes;
    ResourceMemory::Add(ResourceKind::GpuTexture, bytes);
    return texture;
}

void ImGuiGlRenderer::Release(std::uintptr_t texture) {
    if (!texture || !gl::Loaded()) return;
    auto name = static_cast<GLuint>(texture);
    gl::DeleteTextures(1, &name);
    if (auto it = textureBytes_.find(texture); it != textureBytes_.end()) {
        ResourceMemory::Remove(ResourceKind::GpuTexture, it->second);
        textureBytes_.erase(it);
    }
}

}  // namespace qb
