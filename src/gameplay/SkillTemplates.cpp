// SkillTemplates: the mine and the skill effect templates.
#include "gameplay/SkillTemplates.h"

#include <memory>
#include <string>

#include "gameplay/Mine.h"
#include "gameplay/ParticleEffect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Templates.h"

namespace quorble {

namespace {

struct EffectLook {
    // Serves as the template key, the root object's name and the shape material's name.
    std::string_view name;
    qb::Color color;
    qb::Vector3 position;     // the template's own local position, kept by the skill when it binds it
    qb::PrimitiveType shape;  // drawn when `shapeScale` is not zero
    qb::Vector3 shapeScale;
    qb::Vector3 shapePosition;
    float particleSize;
};

// Only FrozenHeartEffect and UnshakableEffect have a shape; the other rows leave shapeScale at
// zero, so their Box is never drawn. The six names are also listed in SkillTemplates::kEffects,
// and the two lists have to be kept in step.
constexpr EffectLook kLooks[] = {
    {"AccelerationEffect",
     {1.0f, 0.6f, 0.1f, 0.9f},
     {0, 0.4f, -0.4f},
     qb::PrimitiveType::Box,
     {0, 0, 0},
     {0, 0, 0},
     0.3f},
    {"FrozenHeartEffect",
     {0.55f, 0.85f, 1.0f, 0.35f},
     {0, 0, 0},
     qb::PrimitiveType::Cylinder,
     {2, 0.02f, 2},
     {0, 0.02f, 0},
     0.15f},
    {"GiantizeEffect", {0.3f, 0.9f, 0.35f, 0.9f}, {0, 0.1f, 0}, qb::PrimitiveType::Box, {0, 0, 0}, {0, 0, 0}, 0.25f},
    {"HiddenEffect", {0.8f, 0.8f, 0.9f, 0.6f}, {0, 1, 0}, qb::PrimitiveType::Box, {0, 0, 0}, {0, 0, 0}, 0.2f},
    {"MagicChariotEffect", {0.7f, 0.3f, 1.0f, 0.9f}, {0, 1, 0}, qb::PrimitiveType::Box, {0, 0, 0}, {0, 0, 0}, 0.3f},
    {"UnshakableEffect",
     {1.0f, 0.85f, 0.3f, 0.3f},
     {0, 0, 0},
     qb::PrimitiveType::Sphere,
     {2.4f, 2.4f, 2.4f},
     {0, 1, 0},
     0.1f},
};

qb::GameObject& BuildEffect(const EffectLook& look) {
    qb::GameObject& root = qb::GameObject::Create(look.name);
    root.transform().SetLocalPosition(look.position);
    root.AddComponent<ParticleEffect>();
    // With playOnAwake off nothing is emitted until SkillEffects plays the effect. At 20 particles
    // a second living 0.5 seconds, about 10 are alive at a time.
    root.AddComponent<qb::ParticleSystem>(qb::ParticleSystemDef{.duration = 1.0f,
                                                                .looping = true,
                                                                .playOnAwake = false,
                                                                .startLifetime = 0.5f,
                                                                .startSize = look.particleSize,
                                                                .startColor = look.color,
                                                                .emissionRate = 20});
    if (look.shapeScale != qb::Vector3(0)) {
        qb::GameObject& shape = qb::GameObject::Create("Shape");
        // The shape hangs under the root, so moving or scaling the root carries it along; that is
        // how an aura of radius 1 can be scaled to a skill's radius.
        shape.transform().SetParent(&root.transform(), false);
        shape.transform().SetLocalPosition(look.shapePosition);
        shape.transform().SetLocalScale(look.shapeScale);
        auto& renderer = shape.AddComponent<qb::MeshRenderer>();
        renderer.SetPrimitive(look.shape);
        renderer.SetCastShadows(false);
        // Made anew for each built effect, so a colour change on one instance does not reach
        // another.
        auto material = std::make_shared<qb::Material>(std::string(look.name));
        material->SetMainColor(look.color);
        // The two shape colours have alpha 0.35 and 0.3, which need the transparent mode to let
        // the character show through.
        material->SetRenderMode(qb::RenderMode::Transparent);
        renderer.SetSharedMaterial(material);
    }
    return root;
}

}  // namespace

void SkillTemplates::RegisterTemplates() {
    Mine::RegisterTemplate();
    for (const EffectLook& look : kLooks) {
        // Makes repeated calls harmless, and leaves a template already registered under that name
        // in place.
        if (qb::Templates::Has(look.name)) continue;
        // The builder runs later and keeps a reference to the row, which holds because kLooks
        // lives for the whole run; a row from a local table would dangle.
        qb::Templates::Register(look.name, [&look](qb::Scene&) -> qb::GameObject& { return BuildEffect(look); });
    }
}

}  // namespace quorble
