// ImGuiGlRenderer: the Dear ImGui GL 3 renderer's set-up, drawing, and RGBA texture uploads.
#include "platform/uidraw/ImGuiGlRenderer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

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

}  // namespace

Result<std::unique_ptr<ImGuiGlRenderer>> ImGuiGlRenderer::Create(ImGuiUIBackend& ui) {
    ContextScope scope(ui.Context());
    if (ImGui::GetIO().BackendRendererUserData) return Error{"the UI backend has a GL renderer already"};
    if (!gl::Loaded()) {
        if (Result<void> loaded = gl::Load(); !loaded) return Error{"UI renderer: " + loaded.ErrorMessage()};
    }
    if (!ImGui_ImplOpenGL3_Init(kGlslVersion)) return Error{"UI renderer: Dear ImGui's GL 3 renderer could not start"};
    if (!ImGui_ImplOpenGL3_CreateDeviceObjects()) {
        ImGui_ImplOpenGL3_Shutdown();
        return Error{"UI renderer: the shaders or the font texture could not be made"};
    }
    std::unique_ptr<ImGuiGlRenderer> renderer(new ImGuiGlRenderer(ui));
    ui.Sprites().SetUploader(renderer.get());
    return renderer;
}

ImGuiGlRenderer::~ImGuiGlRenderer() {
    ContextScope scope(ui_.Context());
    ui_.Sprites().SetUploader(nullptr);  // releases the atlas textures through this renderer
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
    GLint previous = 0;
    gl::GetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    for (int i = 0; i < 16 && gl::GetError() != GL_NO_ERROR; ++i) {
        // errors of earlier calls are not ours to report
    }
    GLuint texture = 0;
    gl::GenTextures(1, &texture);
    gl::BindTexture(GL_TEXTURE_2D, texture);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   image.rgba.data());
    GLenum error = gl::GetError();
    gl::BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    if (error != GL_NO_ERROR || texture == 0) {
        if (texture) gl::DeleteTextures(1, &texture);
        if (!uploadFailed_)
            Log::Error("UI texture of {0} x {1} pixels could not be made (GL error {2})", image.width, image.height,
                       static_cast<int>(error));
        uploadFailed_ = true;
        return 0;
    }
    ++textures_;
    return texture;
}

void ImGuiGlRenderer::Release(std::uintptr_t texture) {
    if (!texture || !gl::Loaded()) return;
    auto name = static_cast<GLuint>(texture);
    gl::DeleteTextures(1, &name);
    --textures_;
}

}  // namespace qb
