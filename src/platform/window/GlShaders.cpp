// The shader sources.
#include "platform/window/GlShaders.h"

namespace qb {
namespace {

// Everything is lit in world space, so the world position is worked out once and used three times:
// for the eye vector and water waves in the fragment stage, for the shadow lookup and for the clip
// position. The normal leaves here unnormalised, since interpolation would shorten it anyway and
// the fragment stage normalises it. vShadowPosition stays in the light's clip space; the fragment
// stage divides by w and maps -1..1 to 0..1, so a point at 0 reads the middle of the map. The out
// names and types must match the fragment stage's inputs or the program will not link.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uWorld;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vShadowPosition;
void main() {
    vec4 world = uWorld * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vShadowPosition = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Modes: 0 opaque, 1 cutout, 2 fade (straight alpha), 3 transparent (premultiplied). Without textures a cutout
// surface is cut all over or not at all, so the backend skips cut draws and the shader never discards (which
// keeps the early depth test on).
constexpr const char* kLitFragment = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vShadowPosition;
uniform vec4 uColor;
uniform int uMode;
uniform float uGloss;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform int uReceiveShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform int uWater;
uniform float uTime;
layout(location = 0) out vec4 fragColor;

float SunVisibility() {
    if (uReceiveShadows == 0) return 1.0;
    vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Four filtered taps half a texel apart: soft edges at a quarter of a 3 x 3 kernel's cost.
    float z = p.z - 0.0015;
    float h = 0.5 * uShadowTexel;
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-h, -h), z)) + texture(uShadowMap, vec3(p.xy + vec2(h, -h), z)) +
                texture(uShadowMap, vec3(p.xy + vec2(-h, h), z)) + texture(uShadowMap, vec3(p.xy + vec2(h, h), z));
    return sum * 0.25;
}

// Three travelling waves over the surface: their slope bends the normal, their height tints the colour.
vec3 WaterNormal(vec2 p, out float crest) {
    vec2 d1 = vec2(0.8, 0.6);
    vec2 d2 = vec2(-0.5, 0.866);
    vec2 d3 = vec2(0.196, -0.981);
    float f1 = dot(d1, p) * 0.55 + uTime * 1.1;
    float f2 = dot(d2, p) * 1.1 + uTime * 1.7;
    float f3 = dot(d3, p) * 2.3 + uTime * 2.4;
    float h = 0.5 * sin(f1) + 0.3 * sin(f2) + 0.2 * sin(f3);
    vec2 slope = 0.5 * 0.55 * cos(f1) * d1 + 0.3 * 1.1 * cos(f2) * d2 + 0.2 * 2.3 * cos(f3) * d3;
    crest = clamp(h * 0.5 + 0.5, 0.0, 1.0);
    return normalize(vec3(-slope.x * 0.35, 1.0, -slope.y * 0.35));
}

void main() {
    vec4 base = uColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 albedo = base.rgb;
    float specular = uGloss * 0.35;
    float shininess = 8.0 + 56.0 * uGloss;
    if (uWater == 1) {
        float crest;
        n = WaterNormal(vWorldPosition.xz, crest);
        albedo = mix(base.rgb * 0.82, min(base.rgb * 1.18 + vec3(0.05), vec3(1.0)), crest);
        specular = 0.3;
        shininess = 48.0;
    }
    vec3 toEye = normalize(uCameraPosition - vWorldPosition);
    float sun = SunVisibility();
    float diffuse = max(dot(n, uToSun), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, clamp(n.y * 0.5 + 0.5, 0.0, 1.0));
    vec3 color = albedo * (ambient + uSunColor * diffuse * sun);
    if (specular > 0.0 && diffuse > 0.0) {
        vec3 halfway = normalize(uToSun + toEye);
        color += uSunColor * specular * sun * pow(max(dot(n, halfway), 0.0), shininess);
    }
    if (uMode == 3) fragColor = vec4(color * base.a, base.a);
    else if (uMode == 2) fragColor = vec4(color, base.a);
    else fragColor = vec4(color, 1.0);
}
)";

// Applies the same world and light transforms as the lit vertex stage, so stored and compared
// depths agree up to the small bias subtracted there. Changing one without the other shifts
// shadows off their casters. Only location 0 is read, so normals are not needed here.
constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uWorld;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (uWorld * vec4(aPosition, 1.0));
}
)";

// Empty because only depth is wanted, and the pipeline writes that without shader output. The
// stage still has to exist, as an OpenGL ES program does not link without one. Nothing is
// discarded, so every triangle submitted casts a solid shadow.
constexpr const char* kDepthFragment = R"(
void main() {
}
)";

// There is no world matrix: positions must arrive in world space, already turned to the camera.
// Colour is per vertex, so differently coloured sprites can share a draw. Across a quad the uv
// sets the fade: the centre keeps full alpha, uv (0.8875, 0.5) gives r = 0.775 and half alpha, and
// an edge midpoint gives r = 1 and is discarded.
constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// uv (0.5, 0.5) everywhere gives a solid ribbon; a quad's corners 0..1 give a soft disc.
constexpr const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

}  // namespace

// GLSL requires #version ahead of any other statement, so the prefix goes in front and a body must
// not carry its own. Any dialect other than Desktop330 gets the ES header. Both stages of a
// program need the same dialect to link.
std::string GlShaders::Compose(const char* body, GlslDialect dialect) {
    if (dialect == GlslDialect::Desktop330) return std::string("#version 330 core\n") + body;
    // ES has no default float precision in fragment shaders and none for shadow samplers; desktop GLSL 3.30
    // takes precision statements for int and float only, so they stay on the ES side.
    return std::string(
               "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n") +
           body;
}

// The local static is built on the first call and lives until the program ends, so callers may
// keep the reference.
const GlShaderPair& GlShaders::Lit() {
    static const GlShaderPair pair{"lit", kLitVertex, kLitFragment};
    return pair;
}

// Its light matrix must be the one later given to the lit pair, or the shadow lookup reads the
// wrong texels.
const GlShaderPair& GlShaders::Depth() {
    static const GlShaderPair pair{"depth", kDepthVertex, kDepthFragment};
    return pair;
}

// Outputs straight, not premultiplied, alpha, which the blend factors used with it have to match.
const GlShaderPair& GlShaders::Sprite() {
    static const GlShaderPair pair{"sprite", kSpriteVertex, kSpriteFragment};
    return pair;
}

// Returns copies in a fresh vector; a new pair has to be added here by hand to be included.
std::vector<GlShaderPair> GlShaders::All() { return {Lit(), Depth(), Sprite()}; }

}  // namespace qb
