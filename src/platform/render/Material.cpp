// Materials: property lists, keywords and the render-mode table.
#include "platform/render/Material.h"

#include <algorithm>

namespace qb {
namespace {

// Overwrites in place or appends, so a name occurs once per list and properties keep the order in
// which they were first set. The search is linear.
template <typename T>
void Put(std::vector<std::pair<std::string, T>>& list, std::string_view name, const T& value) {
    for (auto& [key, v] : list)
        if (key == name) {
            v = value;
            return;
        }
    list.emplace_back(std::string(name), value);
}

// The pointer leads into the list and may dangle once Put appends to it, so the getters copy the
// value out at once.
template <typename T>
const T* Find(const std::vector<std::pair<std::string, T>>& list, std::string_view name) {
    for (const auto& [key, v] : list)
        if (key == name) return &v;
    return nullptr;
}

constexpr std::string_view kAlphaTest = "_ALPHATEST_ON";
constexpr std::string_view kAlphaBlend = "_ALPHABLEND_ON";
constexpr std::string_view kAlphaPremultiply = "_ALPHAPREMULTIPLY_ON";

}  // namespace

const char* ToString(RenderMode mode) {
    switch (mode) {
        case RenderMode::Opaque: return "Opaque";
        case RenderMode::Cutout: return "Cutout";
        case RenderMode::Fade: return "Fade";
        case RenderMode::Transparent: return "Transparent";
    }
    // Reached for a number cast to RenderMode that matches no enumerator.
    return "Opaque";
}

// Setting the colour here makes "_Color" exist from the start; otherwise MainColor() would read as
// clear black.
Material::Material(std::string name) : name_(std::move(name)) { SetMainColor({1, 1, 1, 1}); }

void Material::SetColor(std::string_view name, const Color& value) { Put(colors_, name, value); }

Color Material::GetColor(std::string_view name) const {
    const Color* c = Find(colors_, name);
    return c ? *c : Color(0);
}

bool Material::HasColor(std::string_view name) const { return Find(colors_, name) != nullptr; }

void Material::SetFloat(std::string_view name, float value) { Put(floats_, name, value); }

float Material::GetFloat(std::string_view name) const {
    const float* f = Find(floats_, name);
    return f ? *f : 0.0f;
}

bool Material::HasFloat(std::string_view name) const { return Find(floats_, name) != nullptr; }

void Material::EnableKeyword(std::string_view keyword) {
    // The check keeps each keyword in the list at most once.
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

void Material::SetRenderMode(int mode) {
    struct Row {
        int src, dst, zWrite;
        bool test, blend, premultiply;
        int queue;
    };
    // Indexed by the mode's number, so the rows must stay in the order of the RenderMode
    // enumerators.
    static constexpr Row kRows[] = {
        {1, 0, 1, false, false, false, -1},    // Opaque
        {1, 0, 1, true, false, false, 2450},   // Cutout
        {5, 10, 0, false, true, false, 3000},  // Fade
        {1, 10, 0, false, false, true, 3000},  // Transparent
    };
    // Guards the table index. Another number leaves blending, keywords and queue as they were:
    // after Fade, SetRenderMode(7) stores "_Mode" 7 while GetRenderMode() still gives Fade.
    if (mode >= 0 && mode < 4) {
        const Row& r = kRows[mode];
        SetInt("_SrcBlend", r.src);
        SetInt("_DstBlend", r.dst);
        SetInt("_ZWrite", r.zWrite);
        // Each of the three keywords is switched on or off explicitly, so none survives from the
        // previous mode. A leftover "_ALPHATEST_ON" would make GetRenderMode() answer Cutout after
        // a change to Fade.
        r.test ? EnableKeyword(kAlphaTest) : DisableKeyword(kAlphaTest);
        r.blend ? EnableKeyword(kAlphaBlend) : DisableKeyword(kAlphaBlend);
        r.premultiply ? EnableKeyword(kAlphaPremultiply) : DisableKeyword(kAlphaPremultiply);
        // Replaces a queue set earlier through SetRenderQueue; a caller wanting its own queue has
        // to set it after the mode. Going from Fade to Opaque turns 3000 back into −1.
        renderQueue_ = r.queue;
    }
    SetFloat("_Mode", static_cast<float>(mode));
}

// Reads the keywords and not "_Mode", so a keyword enabled by hand changes the answer too.
RenderMode Material::GetRenderMode() const {
    if (IsKeywordEnabled(kAlphaTest)) return RenderMode::Cutout;
    if (IsKeywordEnabled(kAlphaBlend)) return RenderMode::Fade;
    if (IsKeywordEnabled(kAlphaPremultiply)) return RenderMode::Transparent;
    return RenderMode::Opaque;
}

}  // namespace qb
