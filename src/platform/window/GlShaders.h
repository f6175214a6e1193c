// GlShaders: the GLSL sources of the render backend, written once for both OpenGL 3.3 core and OpenGL ES 3.0.
//
//   std::string vs = GlShaders::Compose(GlShaders::Lit().vertex, GlslDialect::Desktop330);
//
// The bodies use only what both dialects share (in/out, layout locations for attributes and the output,
// sampler2DShadow, no implicit conversions); Compose puts the dialect's version line (and for ES the default
// precisions) in front.
#pragma once

#include <string>
#include <vector>

namespace qb {

enum class GlslDialect { Desktop330, Es300 };

struct GlShaderPair {
    const char* name;
    const char* vertex;
    const char* fragment;
};

class GlShaders {
public:
    // The version line (and ES's default precisions), then the body.
    static std::string Compose(const char* body, GlslDialect dialect);

    // Meshes: lighting, render modes, shadows, water.
    static const GlShaderPair& Lit();
    // Depth only, for the sun's shadow map.
    static const GlShaderPair& Depth();
    // Particles and trails: coloured, camera-facing, soft-edged.
    static const GlShaderPair& Sprite();
    // Every pair above, for compile checks.
    static std::vector<GlShaderPair> All();
};

}  // namespace qb
