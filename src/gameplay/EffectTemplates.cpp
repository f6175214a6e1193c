// The particle effect templates, read from the effect content file.
#include "gameplay/EffectTemplates.h"

#include <array>
#include <memory>

#include "data/JsonFields.h"
#include "gameplay/ParticleEffect.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/log/Log.h"
#include "platform/render/Constraint.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"

namespace quorble {
namespace {

// Turns the effect content file's JSON into EffectDefinition values and registers one scene
// builder per effect. RegisterTemplates loads the text and hands it to Parse, which reads each
// entry through ReadDefinition; required names still lacking after that get a Default, and
// Register stores a copy of each definition in a closure. No effect object exists until such a
// builder runs Build. A load or parse error leaves the list empty, and the defaults then fill it.
constexpr std::array<std::string_view, 4> kRequired = {EffectTemplates::HitEffect, EffectTemplates::WaterSplash,
                                                       EffectTemplates::ReviveEffect, EffectTemplates::Confetti};

// The match is exact, letter case included, against qb::ToString of each type listed here, so
// content cannot name a type left off the list. On false, out keeps its value.
bool ParsePrimitive(std::string_view text, qb::PrimitiveType& out) {
    for (qb::PrimitiveType type :
         {qb::PrimitiveType::Box, qb::PrimitiveType::Sphere, qb::PrimitiveType::Capsule, qb::PrimitiveType::Cylinder,
          qb::PrimitiveType::HexagonalPrism, qb::PrimitiveType::Plane}) {
        if (text == qb::ToString(type)) {
            out = type;
            return true;
        }
    }
    return false;
}

// Fills a local first, so out changes only when all three numbers convert. A missing member
// returns silently and keeps the caller's default; [1, 2] fails the size test and is refused,
// again with out untouched.
void ReadVector3(JsonFields& fields, std::string_view name, qb::Vector3& out) {
    const Json* value = fields.Member(name);
    if (!value) return;
    qb::Vector3 read{0};
    bool ok = value->is_array() && value->size() == 3;
    for (std::size_t i = 0; ok && i < 3; ++i) ok = JsonFields::ToFloat((*value)[i], read[static_cast<int>(i)]);
    if (ok)
        out = read;
    else
        fields.Refuse(name, "is not a list of three numbers");
}

EffectDefinition ReadDefinition(const Json& json, std::size_t index) {
    EffectDefinition def;
    JsonFields fields(json, qb::Format("Effects.effects[{0}]", index));
    fields.Read("name", def.name);
    fields.Read("duration", def.duration);
    fields.Read("looping", def.looping);
    fields.Read("lifetime", def.lifetime);
    fields.Read("size", def.size);
    fields.Read("rate", def.rate);
    fields.Read("maxParticles", def.maxParticles);
    fields.Read("color", def.color);
    std::string model;
    fields.Read("model", model);
    if (!model.empty()) {
        // hasModel is set only for a recognised name, so an unknown one is logged and the effect
        // is built without a model, not with the Sphere that def.model starts as.
        if (ParsePrimitive(model, def.model))
            def.hasModel = true;
        else
            fields.Refuse("model", "is not a primitive (Box, Sphere, Capsule, Cylinder, HexagonalPrism, Plane)");
    }
    ReadVector3(fields, "modelScale", def.modelScale);
    ReadVector3(fields, "modelOffset", def.modelOffset);
    fields.Read("modelColor", def.modelColor);
    ReadVector3(fields, "rotation", def.rotation);
    ReadVector3(fields, "scale", def.scale);
    fields.Read("followPosition", def.followPosition);
    fields.Read("followScale", def.followScale);
    fields.Read("sound", def.sound);
    if (def.duration < 0) {
        fields.Refuse("duration", "is negative; 0 is used");
        def.duration = 0;
    }
    return def;
}

std::shared_ptr<qb::Material> MakeMaterial(const std::string& name, const qb::Color& color) {
    auto material = std::make_shared<qb::Material>(name);
    material->SetMainColor(color);
    // Only an alpha below 1 switches the mode: 0.5 gives Fade, while exactly 1 keeps the mode a
    // new Material starts with.
    if (color.a < 1.0f) material->SetRenderMode(qb::RenderMode::Fade);
    return material;
}

qb::GameObject& Build(const EffectDefinition& def, qb::Scene& scene) {
    qb::GameObject& root = scene.CreateObject(def.name);
    // The particle system first: ParticleEffect looks it up on its own object.
    auto& system = root.AddComponent<qb::ParticleSystem>(qb::ParticleSystemDef{
        .duration = def.duration,
        .looping = def.looping,
        .playOnAwake = false,
        .startLifetime = def.lifetime,
        .startSize = def.size,
        .startColor = def.color,
        .emissionRate = def.rate,
        .maxParticles = def.maxParticles,
    });
    system.SetMaterial(MakeMaterial(def.name + " Particles", def.color));
    if (def.hasModel) {
        qb::GameObject& model = scene.CreateObject("Model");
        // The model hangs under the root, so its scale multiplies with the one set on the root
        // below: a modelScale of 0.5 under a scale of 2 shows at 1.
        model.transform().SetParent(&root.transform(), false);
        model.transform().SetLocalPosition(def.modelOffset);
        model.transform().SetLocalScale(def.modelScale);
        auto& renderer = model.AddComponent<qb::MeshRenderer>();
        renderer.SetPrimitive(def.model);
        renderer.SetSharedMaterial(MakeMaterial(def.name + " Model", def.modelColor));
        renderer.SetCastShadows(false);
    }
    auto& effect = root.AddComponent<ParticleEffect>();
    if (def.followPosition) effect._positionConstraint = &root.AddComponent<qb::PositionConstraint>();
    if (def.followScale) effect._scaleConstraint = &root.AddComponent<qb::ScaleConstraint>();
    effect.effectSound.soundKey = def.sound;
    // EmotionManager::DoInitialize reads this local pose off a pooled copy, and ShowFlow later
    // passes it to ConstraintParent, so a change here also affects how emotions are turned and
    // sized.
    root.transform().SetLocalEulerAngles(def.rotation);
    root.transform().SetLocalScale(def.scale);
    return root;
}

}  // namespace

// The span views a constant with static storage, so callers may keep it.
std::span<const std::string_view> EffectTemplates::RequiredNames() { return kRequired; }

// Fields not set here keep the struct's initial values. HitEffect has no branch and so plays for 1
// second at 40 particles per second.
EffectDefinition EffectTemplates::Default(std::string_view name) {
    EffectDefinition def;
    def.name = std::string(name);
    if (name == ReviveEffect) {
        def.duration = 1.5f;
        def.color = {0.5f, 1.0f, 0.6f, 1.0f};
    } else if (name == Confetti) {
        def.duration = 3.0f;
        // At 120 per second and the default lifetime of 0.6 seconds, about 72 particles are alive
        // at once, which stays below the cap of 300.
        def.rate = 120;
        def.maxParticles = 300;
    } else if (name == WaterSplash) {
        def.duration = 0.8f;
        def.color = {0.6f, 0.85f, 1.0f, 1.0f};
    }
    return def;
}

// Fails as a whole only when the text does not parse, the root is not an object or "effects" is
// not a list. An empty list is a success with no effects.
qb::Result<std::vector<EffectDefinition>> EffectTemplates::Parse(std::string_view text) {
    qb::Result<Json> parsed = JsonFields::Parse(text);
    if (!parsed) return qb::Error{qb::Format("Effects: {0}", parsed.ErrorMessage())};
    const Json& json = parsed.Value();
    if (!json.is_object()) return qb::Error{qb::Format("Effects: expected an object, found {0}", json.type_name())};
    std::vector<EffectDefinition> effects;
    auto it = json.find("effects");
    if (it == json.end() || !it->is_array()) return qb::Error{"Effects: member 'effects' is missing or not a list"};
    for (std::size_t i = 0; i < it->size(); ++i) {
        EffectDefinition def = ReadDefinition((*it)[i], i);
        if (def.name.empty()) {
            // The index is the entry's place in the file, not in the result, so it stays right
            // after earlier entries were dropped.
            qb::Log::Warning("Effects.effects[{0}]: no name; entry dropped", i);
            continue;
        }
        effects.push_back(std::move(def));
    }
    return effects;
}

void EffectTemplates::Register(const EffectDefinition& definition) {
    // The closure captures the definition by value because the builder outlives the caller's
    // object; RegisterTemplates passes elements of a local vector.
    qb::Templates::Register(definition.name,
                            [definition](qb::Scene& scene) -> qb::GameObject& { return Build(definition, scene); });
}

int EffectTemplates::RegisterTemplates() {
    std::vector<EffectDefinition> effects;
    qb::Result<std::string> text = qb::BuiltInResources::LoadText(ContentFile);
    if (!text) {
        qb::Log::Error("Effects: cannot read {0} ({1}); the match's effects are built from defaults", ContentFile,
                       text.ErrorMessage());
    } else if (auto parsed = Parse(text.Value()); !parsed) {
        qb::Log::Error("{0}; the match's effects are built from defaults", parsed.ErrorMessage());
    } else {
        effects = std::move(parsed).Value();
    }
    // Runs after every outcome above, so the four required names are in the list before anything
    // is registered.
    for (std::string_view required : kRequired) {
        bool present = false;
        for (const EffectDefinition& def : effects) present = present || def.name == required;
        if (!present) {
            // An unreadable file was already reported once, so the per-effect warning is left out
            // then. Text that loaded but did not parse gets both the error and these warnings.
            if (text) qb::Log::Warning("Effects: no effect named '{0}'; a default stands in", required);
            effects.push_back(Default(required));
        }
    }
    for (const EffectDefinition& def : effects) Register(def);
    // The count includes the defaults: a file with six effects, three of them required, gives 7.
    return static_cast<int>(effects.size());
}

}  // namespace quorble
