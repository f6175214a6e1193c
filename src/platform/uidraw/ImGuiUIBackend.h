// ImGuiUIBackend: the UI's drawing backend on Dear ImGui draw lists: each frame's UIDrawList becomes triangles on
// the background draw list of a Dear ImGui context of its own, with the developer panels' windows and the log
// console's window on top.
//
//   ImGuiUIBackend ui;                         fonts found and baked, context made (no GL needed)
//   ui.Sprites().AddAtlasFile(atlas, png);     atlases the images name
//   ui.SetPreviewTextures(fn);                 where the 3D object in UI gets its texture (the GL renderer)
//   ui.AddPanel(&panel);                       a ToolPanel drawn over the UI in every frame, while visible
//   UISystem::SetBackend(&ui);                 then every Render stage builds a frame
//   ImGuiGlRenderer draws ui.DrawData() after the 3D frame (ImGuiWindowBinding wires all this to the window)
//
// Coordinates: the draw list is in screen pixels with the origin bottom left and y up; Dear ImGui's origin is
// top left with y down. UIGeometry::ToImGui is the only place the two meet.
// What a command becomes:
//   Image, no sprite          a quad in the colour (grey look: the colour's luminance)
//   Image, sprite             Simple (optionally keeping the sprite's aspect), Sliced (nine-slice with the
//                             sprite's border; Simple when it has none), Tiled, Filled (horizontal, vertical,
//                             radial 90/180/360; UIGeometry::Fill gives the origins); an unknown sprite is drawn
//                             as a plain quad (logged once)
//   Image, built-in sprite    atlas "builtin": "RoundedRect" (corner radius `roundedRadius` canvas units) and
//                             "Circle" (the inscribed ellipse), anti-aliased shapes in the colour, any fill
//   Text                      the runs' colours, wrapped and aligned in the quad (UITextLayout), the face
//                             baked nearest above the size in pixels
//   Object3D                  the preview texture for the quad's pixel size, drawn over the quad; the texture
//                             is premultiplied (GlRenderBackend's previews), so it blends as such, between
//                             a callback that sets that blending and Dear ImGui's reset of its state
// A command's clip rectangle becomes a Dear ImGui clip rectangle. Rotated and scaled quads are drawn as
// they are. Canvas units: a command's units per pixel come from its widget's rectangle (the `source`) while
// the widget lives; without it one unit is one pixel. Commands with non-finite corners are skipped.
// Main thread only; one frame in flight: DrawData is valid until the next BuildFrame.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/ui/UIBackend.h"
#include "platform/uidraw/UIFonts.h"
#include "platform/uidraw/UISpriteTextures.h"

struct ImDrawData;
struct ImDrawCmd;
struct ImDrawList;
struct ImGuiContext;

namespace qb {

class LogConsole;
class ToolPanel;

struct ImGuiUIBackendDef {
    UIFontsDef fonts;
    float roundedRadius = 16;  // canvas units: the corner radius of the built-in "RoundedRect"
};

// Counts of the last frame built.
struct ImGuiUIFrameStats {
    int commands = 0;  // in the UI's list
    int drawn = 0;     // that produced geometry
    int vertices = 0;  // in the whole frame (console included)
    int indices = 0;
    int drawCalls = 0;  // Dear ImGui draw commands (texture or clip changes split them)
};

class ImGuiUIBackend final : public UIBackend {
public:
    static constexpr std::string_view BuiltInAtlas = "builtin";
    static constexpr std::string_view RoundedRectSprite = "RoundedRect";
    static constexpr std::string_view CircleSprite = "Circle";

    explicit ImGuiUIBackend(const ImGuiUIBackendDef& def = {});
    ~ImGuiUIBackend() override;
    ImGuiUIBackend(const ImGuiUIBackend&) = delete;
    ImGuiUIBackend& operator=(const ImGuiUIBackend&) = delete;

    // UIBackend: builds the frame for the running engine's screen size (UISystem::ScreenSize).
    void Render(const UIDrawList& list) override;
    // Builds a frame for a screen of `screenSize` pixels: new Dear ImGui frame, the list, the panels in the order
    // added, the console, render.
    // A screen without area builds nothing (DrawData is null then).
    void BuildFrame(const UIDrawList& list, Vector2 screenSize);
    // The last frame built, or null; valid until the next BuildFrame.
    ImDrawData* DrawData() const;
    // The frame's number, counting from 1 (0 before the first); renderers skip a frame drawn already.
    std::uint64_t FrameNumber() const { return frameNumber_; }
    const ImGuiUIFrameStats& LastStats() const { return stats_; }

    ImGuiContext* Context() const { return context_; }
    UIFonts& Fonts() { return *fonts_; }
    UISpriteTextures& Sprites() { return sprites_; }

    // Drawn over the UI while visible; not owned (unset it before it goes).
    void SetConsole(LogConsole* console) { console_ = console; }
    LogConsole* Console() const { return console_; }

    // Developer panels drawn over the UI while visible, in the order added; not owned (remove one before it
    // goes). Adding one twice keeps one entry.
    void AddPanel(ToolPanel* panel);
    void RemovePanel(ToolPanel* panel);
    // Whether a Dear ImGui window of this backend is on screen: the console or a panel, visible.
    bool WidgetsShown() const;

    // The texture that shows an Object3D command's preview, rendered at (width, height) pixels, GL orientation
    // (row 0 at the bottom); 0 when there is none. Without a source the preview is left out.
    using PreviewTextureSource = std::function<std::uintptr_t(const UIDrawCommand& command, int width, int height)>;
    void SetPreviewTextures(PreviewTextureSource source) { previews_ = std::move(source); }

private:
    struct Frame;
    void DrawCommand(Frame& frame, const UIDrawCommand& command);
    void DrawImage(Frame& frame, const UIDrawCommand& command);
    void DrawText(Frame& frame, const UIDrawCommand& command);
    void DrawObject3D(Frame& frame, const UIDrawCommand& command);
    // Draw-list callback: the GL blending of premultiplied pictures for the draws that follow.
    static void PremultipliedBlend(const ImDrawList* list, const ImDrawCmd* command);

    ImGuiUIBackendDef def_;
    std::unique_ptr<UIFonts> fonts_;
    UISpriteTextures sprites_;
    ImGuiContext* context_ = nullptr;
    LogConsole* console_ = nullptr;
    std::vector<ToolPanel*> panels_;
    PreviewTextureSource previews_;
    ImGuiUIFrameStats stats_;
    std::set<std::string> reportedBuiltIns_;  // unknown built-in sprite names, logged once each
    std::uint64_t frameNumber_ = 0;
    bool hasFrame_ = false;
    std::chrono::steady_clock::time_point lastFrame_{};
};

}  // namespace qb
