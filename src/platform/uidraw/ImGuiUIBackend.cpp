// ImGuiUIBackend: the Dear ImGui context and the translation of draw commands into its draw list.
#include "platform/uidraw/ImGuiUIBackend.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/base/Assert.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "platform/uidraw/LogConsole.h"
#include "platform/uidraw/ToolPanel.h"
#include "platform/uidraw/UIGeometry.h"
#include "platform/uidraw/UITextLayout.h"
#include "platform/window/GlApi.h"

namespace qb {

namespace {

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to 255. NaN
// passes through std::clamp unchanged and casting it to an integer is undefined, so a non-finite
// channel becomes 0 first; that makes infinity 0 too, not 255.
ImU32 ToU32(const Color& c) {
    auto channel = [](float v) {
        return static_cast<ImU32>(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

// Weighted luminance with the alpha kept: pure red becomes 0.299 in all three channels.
Color Grey(const Color& c) {
    float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return {l, l, l, c.a};
}

ImVec2 Im(Vector2 v) { return {v.x, v.y}; }

// A command's quad: its corners in screen pixels and its size in pixels and in canvas units.
struct Quad {
    // Corner order is bottom left, top left, top right, bottom right; the edge lengths in MakeQuad
    // and the text origin in DrawText depend on it.
    std::array<Vector2, 4> corners{};
    Vector2 pixels{0};      // width (bottom edge) and height (left edge)
    Vector2 units{0};       // the widget's rectangle in canvas units (pixels when it is not known)
    Vector2 unitPixels{1};  // pixels per canvas unit, per axis
};

// Measures edge lengths, not a bounding box, so a rotated quad keeps its true size. A 200 x 50
// widget drawn 400 x 100 pixels large gets unitPixels (2, 2) and units (200, 50).
Quad MakeQuad(const UIDrawCommand& command) {
    Quad q;
    q.corners = command.corners;
    q.pixels = {glm::length(q.corners[3] - q.corners[0]), glm::length(q.corners[1] - q.corners[0])};
    q.units = q.pixels;
    // Font sizes, borders and radii are in canvas units; the widget's own rectangle says how big one is.
    if (auto* graphic = dynamic_cast<const Graphic*>(Object::Find(command.source))) {
        Vector2 size = graphic->rectTransform().Rect().Size();
        // An axis with no extent gets ratio 0 instead of a division by zero, then borrows the
        // other axis's ratio below. When both are 0 the defaults stay: one unit is one pixel.
        Vector2 ratio{size.x > 1e-4f ? q.pixels.x / size.x : 0, size.y > 1e-4f ? q.pixels.y / size.y : 0};
        if (ratio.x <= 0) ratio.x = ratio.y;
        if (ratio.y <= 0) ratio.y = ratio.x;
        if (ratio.x > 0 && Finite(ratio)) {
            q.unitPixels = ratio;
            q.units = q.pixels / ratio;
        }
    }
    return q;
}

}  // namespace

// Lives for one BuildFrame call on the stack; its pointers are borrowed from the Dear ImGui
// context and the backend.
struct ImGuiUIBackend::Frame {
    ImDrawList* list = nullptr;
    float height = 0;
    float width = 0;
    ImVec2 white{0, 0};  // the font atlas's white pixel: plain quads and glyphs share its texture
    // Points at the backend's own set, so a name stays reported from one frame to the next.
    std::set<std::string>* reported = nullptr;
    std::vector<Vector2> screen;  // scratch for Shape
    std::vector<ImVec2> pts;

    Vector2 ToScreen(const Quad& q, Vector2 unit) const {
        return UIGeometry::ToImGui(UIGeometry::QuadPoint(q.corners, unit), height);
    }

    // One polygon as a fan, no anti-aliasing; `uv` maps sprite space to the texture.
    template <typename UvMap>
    void Fan(const Quad& q, const UIPolygon& poly, ImU32 col, UvMap&& uv) const {
        int n = static_cast<int>(poly.points.size());
        if (n < 3) return;
        // The reservation must match exactly what is written below: a quad (n = 4) takes 6 indices
        // and 4 vertices.
        list->PrimReserve((n - 2) * 3, n);
        // Read after PrimReserve, which may start a new vertex offset and restart the index at 0,
        // and before PrimWriteVtx, which advances it.
        auto base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
        for (int i = 1; i + 1 < n; ++i) {
            list->PrimWriteIdx(base);
            list->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
            list->PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
        }
        // Needs one uv for each point of the polygon.
        for (int i = 0; i < n; ++i) list->PrimWriteVtx(Im(ToScreen(q, poly.points[i])), uv(poly.uvs[i]), col);
    }

    // A convex outline with Dear ImGui's anti-aliased fill (clockwise on its screen, as it wants).
    void Shape(const Quad& q, const UIPolygon& poly, ImU32 col, bool antiAliased) {
        screen.clear();
        for (Vector2 p : poly.points) screen.push_back(ToScreen(q, p));
        // Dear ImGui grows the anti-aliased fringe to the side the winding gives, so a reversed
        // outline would get its fringe on the inside.
        if (UIGeometry::SignedArea2(screen) < 0) std::reverse(screen.begin(), screen.end());
        pts.clear();
        for (Vector2 p : screen) pts.push_back(Im(p));
        // The flags belong to the shared list; they are put back so that later shapes keep their
        // smooth edges.
        ImDrawListFlags flags = list->Flags;
        if (!antiAliased) list->Flags &= ~ImDrawListFlags_AntiAliasedFill;
        list->AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), col);
        list->Flags = flags;
    }

    // Every vertex samples the same white texel, so the texture leaves the colour as it is and no
    // texture switch splits the draw command.
    void Plain(const Quad& q, const std::vector<UIPolygon>& polys, ImU32 col) const {
        for (const UIPolygon& p : polys) Fan(q, p, col, [&](Vector2) { return white; });
    }
};

ImGuiUIBackend::ImGuiUIBackend(const ImGuiUIBackendDef& def) : def_(def), fonts_(std::make_unique<UIFonts>(def.fonts)) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // The context only borrows the atlas that fonts_ owns. The destructor destroys the context in
    // its body, before the members go, so the atlas outlives it.
    context_ = ImGui::CreateContext(&fonts_->Atlas());
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini beside the game
    io.LogFilename = nullptr;
    // Large frames split their vertex buffer instead of overflowing 16-bit indices; the GL 3 renderer draws
    // with a base vertex.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    io.FontDefault = const_cast<ImFont*>(&fonts_->ConsoleFont());
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 4;
    if (previous) ImGui::SetCurrentContext(previous);
}

ImGuiUIBackend::~ImGuiUIBackend() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    QB_ASSERT(ImGui::GetIO().BackendRendererUserData == nullptr,
              "the GL renderer (ImGuiGlRenderer or ImGuiWindowBinding) must go before its ImGuiUIBackend");
    sprites_.SetUploader(nullptr);
    ImGui::DestroyContext(context_);
    // If this context was the current one, its pointer is dangling by now and must not be set
    // again.
    if (previous != context_) ImGui::SetCurrentContext(previous);
}

// Null is turned away here, which lets WidgetsShown and BuildFrame dereference the entries
// unchecked.
void ImGuiUIBackend::AddPanel(ToolPanel* panel) {
    if (panel && std::find(panels_.begin(), panels_.end(), panel) == panels_.end()) panels_.push_back(panel);
}

// A panel that was never added is ignored. Must not be called from a panel's Draw, because
// BuildFrame is iterating over panels_ at that moment.
void ImGuiUIBackend::RemovePanel(ToolPanel* panel) {
    panels_.erase(std::remove(panels_.begin(), panels_.end(), panel), panels_.end());
}

bool ImGuiUIBackend::WidgetsShown() const {
    if (console_ && console_->IsVisible()) return true;
    return std::any_of(panels_.begin(), panels_.end(), [](const ToolPanel* p) { return p->IsVisible(); });
}

// Without a running engine nothing is touched, so the frame built last stays available through
// DrawData.
void ImGuiUIBackend::Render(const UIDrawList& list) {
    if (!Engine::CurrentOrNull()) return;
    BuildFrame(list, UISystem::ScreenSize());
}

ImDrawData* ImGuiUIBackend::DrawData() const {
    if (!hasFrame_) return nullptr;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // GetDrawData reads the current context, so this one is made current for the call and the
    // caller's is put back.
    ImGui::SetCurrentContext(context_);
    ImDrawData* data = ImGui::GetDrawData();
    ImGui::SetCurrentContext(previous);
    return data;
}

void ImGuiUIBackend::BuildFrame(const UIDrawList& list, Vector2 screenSize) {
    // Cleared before the size check, so a rejected size leaves DrawData null instead of showing an
    // old frame.
    hasFrame_ = false;
    stats_ = {};
    if (!Finite(screenSize) || screenSize.x < 1 || screenSize.y < 1) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(screenSize.x, screenSize.y);
    auto now = std::chrono::steady_clock::now();
    float dt =
        lastFrame_.time_since_epoch().count() == 0 ? 1.0f / 60 : std::chrono::duration<float>(now - lastFrame_).count();
    // The first frame has no predecessor and counts as 1/60 s. The lower bound keeps the step
    // above zero, which Dear ImGui requires; the upper one turns a 3 s stall into 0.25 s.
    io.DeltaTime = std::clamp(dt, 1e-4f, 0.25f);
    lastFrame_ = now;

    ImGui::NewFrame();
    // Taken after NewFrame, since the background list is started afresh for each frame. Frame
    // lists height before width, hence y before x in this initializer.
    Frame frame{ImGui::GetBackgroundDrawList(), screenSize.y, screenSize.x, io.Fonts->TexUvWhitePixel,
                &reportedBuiltIns_};
    stats_.commands = static_cast<int>(list.commands.size());
    for (const UIDrawCommand& command : list.commands) DrawCommand(frame, command);
    for (ToolPanel* panel : panels_) panel->Draw();
    if (console_) console_->Draw();
    ImGui::Render();

    hasFrame_ = true;
    ++frameNumber_;
    const ImDrawData* data = ImGui::GetDrawData();
    stats_.vertices = data->TotalVtxCount;
    stats_.indices = data->TotalIdxCount;
    // Runs after ImGui::Render, which finalises the lists. Callback entries count as well, so the
    // blending changes of an Object3D add to the number.
    for (int i = 0; i < data->CmdListsCount; ++i) stats_.drawCalls += data->CmdLists[i]->CmdBuffer.Size;
    if (previous) ImGui::SetCurrentContext(previous);
}

// Filters out what can't show, sets up the clip, dispatches by kind and counts the command as
// drawn only if vertices were added.
void ImGuiUIBackend::DrawCommand(Frame& frame, const UIDrawCommand& command) {
    for (const Vector2& c : command.corners)
        if (!Finite(c)) return;
    // Text is exempt because its colours come from the runs, not from command.color. Written as a
    // negated comparison so that a NaN alpha is rejected too.
    if (command.kind != UIDrawCommand::Kind::Text && !(command.color.a > 0)) return;
    // Off the screen: nothing to draw (clipped commands were left out when the list was built).
    Vector2 lo = command.corners[0];
    // The bounding box of all four corners, so a rotated quad is dropped only when its whole box
    // is outside.
    Vector2 hi = lo;
    for (const Vector2& c : command.corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    // Glyphs may reach beyond the label's quad, so the quad being off screen doesn't prove that
    // the text is.
    bool textMayOverflow = command.kind == UIDrawCommand::Kind::Text;
    if (!textMayOverflow && (hi.x < 0 || hi.y < 0 || lo.x > frame.width || lo.y > frame.height)) return;

    int vertices = frame.list->VtxBuffer.Size;
    if (command.clip) {
        // Leaves before PushClipRect, which keeps pushes and pops balanced.
        if (!Finite(command.clip->min) || !Finite(command.clip->max) || command.clip->IsEmpty()) return;
        UIRect r = UIGeometry::ClipToImGui(*command.clip, frame.height);
        frame.list->PushClipRect(Im(r.min), Im(r.max), true);
    }
    switch (command.kind) {
        case UIDrawCommand::Kind::Image: DrawImage(frame, command); break;
        case UIDrawCommand::Kind::Text: DrawText(frame, command); break;
        case UIDrawCommand::Kind::Object3D: DrawObject3D(frame, command); break;
    }
    // Early returns inside the three Draw methods end up here, so each push gets its pop.
    if (command.clip) frame.list->PopClipRect();
    if (frame.list->VtxBuffer.Size != vertices) ++stats_.drawn;
}

// Takes one of three routes: no sprite gives a plain quad, the built-in atlas gives a computed
// shape, and any other atlas gives textured polygons. An unresolved sprite falls back to the plain
// quad, still honouring the fill.
void ImGuiUIBackend::DrawImage(Frame& frame, const UIDrawCommand& command) {
    const Quad q = MakeQuad(command);
    const bool filled = command.imageType == ImageType::Filled;
    const Color tint = command.grayscale ? Grey(command.color) : command.color;
    const ImU32 col = ToU32(tint);
    auto fill = [&] {
        return UIGeometry::Fill(command.fillMethod, command.fillOrigin, command.fillAmount, command.fillClockwise);
    };

    if (command.sprite.IsEmpty()) {
        frame.Plain(q, filled ? fill() : UIGeometry::Simple(), col);
        return;
    }

    if (command.sprite.atlas == BuiltInAtlas) {
        UIPolygon shape;
        if (command.sprite.name == RoundedRectSprite) {
            // The smaller axis scale keeps the corners round on a stretched widget: 16 units at
            // (2, 1.5) pixels per unit is a radius of 24, and the detail value is 24 / 2 = 12.
            float radius = def_.roundedRadius * std::min(q.unitPixels.x, q.unitPixels.y);
            shape = UIGeometry::RoundedRect(q.pixels, radius, std::clamp(static_cast<int>(radius / 2), 3, 16));
        } else if (command.sprite.name == CircleSprite) {
            // Detail follows the longer half axis: 40 x 20 pixels gives 20, while 300 x 200 gives
            // 150, capped at 96.
            float r = std::max(q.pixels.x, q.pixels.y) / 2;
            shape = UIGeometry::Ellipse(std::clamp(static_cast<int>(r), 12, 96));
        } else {
            // insert reports true only for a new name; without this the warning would repeat in
            // every frame.
            if (frame.reported->insert(command.sprite.name).second)
                Log::Warning("UI image: built-in sprite '{0}' is not known; drawn as a plain quad",
                             command.sprite.name);
            frame.Plain(q, filled ? fill() : UIGeometry::Simple(), col);
            return;
        }
        // A full fill skips the cutting and takes the anti-aliased path below.
        if (filled && command.fillAmount < 1) {
            // Pieces that meet inside the shape: fringes there would show as seams.
            for (const UIPolygon& piece : UIGeometry::Intersect(shape, fill())) frame.Shape(q, piece, col, false);
        } else {
            frame.Shape(q, shape, col, true);
        }
        return;
    }

    std::optional<UIResolvedSprite> resolved = sprites_.Resolve(command.sprite, command.grayscale);
    if (!resolved) {
        frame.Plain(q, filled ? fill() : UIGeometry::Simple(), col);
        return;
    }
    const Sprite& sprite = *resolved->sprite;
    const TextureRect& rect = sprite.Rect();
    const Vector2 tex = resolved->textureSize;
    const Vector2 spritePixels = sprite.Size();
    // Sprite pixels in canvas units: the canvas's reference of 100 pixels per unit over the sprite's own.
    const float unitsPerSpritePixel = 100.0f / (sprite.PixelsPerUnit() > 0 ? sprite.PixelsPerUnit() : 100.0f);
    auto uv = [&](Vector2 s) {
        // Sprite space has y up while the rectangle's rows count down, hence 1 - s.y. For a 32 x
        // 32 rectangle at (64, 0) in a 256 x 256 texture, the sprite's top left (0, 1) maps to
        // (0.25, 0) and its bottom right (1, 0) to (0.375, 0.125).
        return ImVec2((rect.x + s.x * rect.width) / tex.x, (rect.y + (1 - s.y) * rect.height) / tex.y);
    };
    UIRect frameRect{{0, 0}, {1, 1}};
    if (command.preserveAspect && (command.imageType == ImageType::Simple || filled))
        frameRect = UIGeometry::PreserveAspectFrame(q.pixels, spritePixels);

    std::vector<UIPolygon> polys;
    switch (command.imageType) {
        case ImageType::Simple: polys = UIGeometry::Simple(frameRect); break;
        case ImageType::Sliced: {
            // The size test also guards the divisions by spritePixels below.
            if (!sprite.HasBorder() || spritePixels.x <= 0 || spritePixels.y <= 0) {
                polys = UIGeometry::Simple();
                break;
            }
            Vector4 b = sprite.Border();
            // The border goes in twice: in canvas units for the geometry and as a fraction of the
            // sprite for the uvs. A 10 pixel border on a 50 pixel wide sprite with 200 pixels per
            // unit is 5 units and 0.2.
            polys = UIGeometry::NineSlice(
                q.units, b * unitsPerSpritePixel,
                {b.x / spritePixels.x, b.y / spritePixels.y, b.z / spritePixels.x, b.w / spritePixels.y});
            break;
        }
        // Both sizes are in canvas units: a 64 pixel sprite with 50 pixels per unit makes a 128
        // unit tile.
        case ImageType::Tiled: polys = UIGeometry::Tiled(q.units, spritePixels * unitsPerSpritePixel); break;
        case ImageType::Filled: {
            polys = fill();
            // The fill is cut in the unit square and then squeezed into the aspect frame. Only the
            // points move; the uvs stay, so the picture shrinks with them. In a frame from 0.25 to
            // 0.75, x = 1 lands on 0.75.
            Vector2 size = frameRect.Size();
            for (UIPolygon& p : polys)
                for (Vector2& pt : p.points) pt = frameRect.min + pt * size;
            break;
        }
    }
    frame.list->PushTextureID(reinterpret_cast<ImTextureID>(resolved->texture));
    for (const UIPolygon& p : polys) frame.Fan(q, p, col, uv);
    // Brings back the font texture, which plain quads, shapes and glyphs rely on being bound.
    frame.list->PopTextureID();
}

void ImGuiUIBackend::DrawText(Frame& frame, const UIDrawCommand& command) {
    if (command.runs.empty() || command.fontSize <= 0) return;
    const Quad q = MakeQuad(command);
    // Pixel size only selects the baked face. Layout works in canvas units, and the scale to
    // pixels comes in through ex and ey.
    const float pixelSize = static_cast<float>(command.fontSize) * q.unitPixels.y;
    const ImFont& font = fonts_->TextFont(pixelSize);
    UITextLayoutResult layout =
        UITextLayout::Layout(command.runs, font, static_cast<float>(command.fontSize), q.units, command.alignment);
    if (layout.glyphs.empty()) return;

    // The label's frame: x along the bottom edge, y down the left edge, from the top-left corner.
    const Vector2 across = q.corners[3] - q.corners[0];
    const Vector2 down = q.corners[0] - q.corners[1];
    const Vector2 dirX = glm::length(across) > 1e-4f ? across / glm::length(across) : Vector2(1, 0);
    // With no height, falls back to the perpendicular of dirX: (1, 0) gives (0, -1), which is down
    // with y up.
    const Vector2 dirY = glm::length(down) > 1e-4f ? down / glm::length(down) : Vector2(dirX.y, -dirX.x);
    const Vector2 ex = dirX * q.unitPixels.x;
    const Vector2 ey = dirY * q.unitPixels.y;
    const Vector2 origin = q.corners[1];
    // With origin (100, 500) and 2 pixels per unit, an unrotated label's point (10, 20) is at
    // (120, 460) before the flip to Dear ImGui's axes.
    auto toScreen = [&](float x, float y) { return Im(UIGeometry::ToImGui(origin + x * ex + y * ey, frame.height)); };

    // PrimQuadUV writes 6 indices and 4 vertices per glyph without growing the buffers, so the
    // whole label is reserved up front.
    frame.list->PrimReserve(static_cast<int>(layout.glyphs.size()) * 6, static_cast<int>(layout.glyphs.size()) * 4);
    for (const UIGlyphQuad& g : layout.glyphs) {
        frame.list->PrimQuadUV(toScreen(g.min.x, g.min.y), toScreen(g.max.x, g.min.y), toScreen(g.max.x, g.max.y),
                               toScreen(g.min.x, g.max.y), Im(g.uvMin), ImVec2(g.uvMax.x, g.uvMin.y), Im(g.uvMax),
                               ImVec2(g.uvMin.x, g.uvMax.y), ToU32(g.color));
    }
}

void ImGuiUIBackend::DrawObject3D(Frame& frame, const UIDrawCommand& command) {
    if (!previews_) return;
    const Quad q = MakeQuad(command);
    // Rounded to whole pixels for the source; a quad that rounds to zero on either axis is left
    // out.
    int w = static_cast<int>(std::lround(q.pixels.x));
    int h = static_cast<int>(std::lround(q.pixels.y));
    if (w < 1 || h < 1) return;
    std::uintptr_t texture = previews_(command, w, h);
    if (!texture) return;
    // The picture is premultiplied (a see-through effect over nothing keeps colour × alpha), so it blends as
    // such, with a premultiplied tint; Dear ImGui's own blending would darken every soft edge a second time.
    const Color tint{command.color.r * command.color.a, command.color.g * command.color.a,
                     command.color.b * command.color.a, command.color.a};
    // Only recorded here and run when the renderer reaches it, so it must precede the quad in the
    // list.
    frame.list->AddCallback(PremultipliedBlend, nullptr);
    // Rendered textures have their first row at the bottom: v runs up with the quad.
    frame.list->PushTextureID(reinterpret_cast<ImTextureID>(texture));
    for (const UIPolygon& p : UIGeometry::Simple())
        frame.Fan(q, p, ToU32(tint), [](Vector2 s) { return ImVec2(s.x, s.y); });
    frame.list->PopTextureID();
    // Without this reset, everything drawn after the preview would be blended as premultiplied
    // too.
    frame.list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

// Adds the source unscaled: 0.4 at alpha 0.5 over 0.6 gives 0.4 + 0.3 = 0.7. Scaling by alpha
// again would give 0.5.
void ImGuiUIBackend::PremultipliedBlend(const ImDrawList*, const ImDrawCmd*) {
    gl::BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace qb
