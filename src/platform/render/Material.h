// Materials: a name, colour and float properties by name, shader keywords, a render queue, and the four
// render modes built on them.
//
//   auto m = std::make_shared<Material>("Skin");   // main colour "_Color" starts opaque white
//   m->SetMainColor({1, 0, 0, 1});
//   m->SetFloat("_Glossiness", 0.5f);
//   m->SetRenderMode(RenderMode::Fade);             // blend factors, depth writes, keywords, queue
//
// Renderers hold materials by shared pointer: one material may be shared by many renderers, and a
// renderer's material() makes it its own copy (Renderer.h). Integer properties are floats underneath, as a
// shader reads them. Getters of a property the material lacks give 0 (a clear black colour).
//
// Render modes, as the backends read them from the keywords:
//   mode         "_SrcBlend"  "_DstBlend"  "_ZWrite"  keyword on               queue
//   Opaque       1            0            1          —                        −1 (the shader's own: 2000)
//   Cutout       1            0            1          "_ALPHATEST_ON"          2450
//   Fade         5            10           0          "_ALPHABLEND_ON"         3000
//   Transparent  1            10           0          "_ALPHAPREMULTIPLY_ON"   3000
// (blend factors: 0 zero, 1 one, 5 source alpha, 10 one minus source alpha). SetRenderMode also sets the
// float "_Mode" to the mode's number; a number outside the four sets only "_Mode".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Math.h"

namespace qb {

enum class RenderMode { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };

const char* ToString(RenderMode mode);

class Material {
public:
    static constexpr std::string_view kMainColor = "_Color";
    static constexpr int kShaderQueue = 2000;  // the queue of the built-in shader

    explicit Material(std::string name = "Material");

    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }

    // The main colour, "_Color".
    Color MainColor() const { return GetColor(kMainColor); }
    void SetMainColor(const Color& color) { SetColor(kMainColor, color); }

    void SetColor(std::string_view name, const Color& value);
    Color GetColor(std::string_view name) const;
    bool HasColor(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    bool HasFloat(std::string_view name) const;
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    // Any property (colour or float) of that name.
    bool HasProperty(std::string_view name) const { return HasColor(name) || HasFloat(name); }
    const std::vector<std::pair<std::string, Color>>& Colors() const { return colors_; }
    const std::vector<std::pair<std::string, float>>& Floats() const { return floats_; }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& Keywords() const { return keywords_; }

    // −1: the shader's own queue. Lower queues draw first.
    int RenderQueue() const { return renderQueue_; }
    void SetRenderQueue(int queue) { renderQueue_ = queue; }
    int EffectiveRenderQueue() const { return renderQueue_ < 0 ? kShaderQueue : renderQueue_; }

    // Applies the table above for the mode's number (`mode` may be any number; see above).
    void SetRenderMode(int mode);
    void SetRenderMode(RenderMode mode) { SetRenderMode(static_cast<int>(mode)); }
    // The mode the keywords select (Opaque when none is on; the first in the table's order wins).
    RenderMode GetRenderMode() const;

private:
    std::string name_;
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::string> keywords_;
    int renderQueue_ = -1;
};

}  // namespace qb
