// EffectTemplates: the particle effect templates (hit, water splash, revive, confetti, emotions, skill effects),
// built from the effect content file and registered as qb::Templates builders under their names.
//
//   EffectTemplates::RegisterTemplates();               reads "effects/Effects.json" (built-in resource) once
//                                                       per call and registers every effect in it; idempotent
//   ObjectPool::CachePool(EffectTemplates::HitEffect, 10)->GetObject<ParticleEffect>()->Play(true, true);
//
// An effect object: a ParticleEffect on the root with a ParticleSystem (not playing on awake, one cycle of
// `duration` seconds unless it loops), optionally a small primitive model ("Model") that shows while the
// effect is active, a PositionConstraint (`followPosition`: it follows its parent without taking its rotation,
// as emotions above a character do) and a ScaleConstraint (`followScale`), and the local pose the effect is
// bound with (`rotation`, `scale`). Content form, one object per effect in "effects" (every member optional):
//   {"name": "HitEffect", "duration": 0.6, "looping": false, "lifetime": 0.5, "size": 0.35, "rate": 90,
//    "maxParticles": 40, "color": {"r":1,"g":0.9,"b":0.4,"a":1}, "model": "Sphere", "modelScale": [0.5,0.5,0.5],
//    "modelOffset": [0,0,0], "modelColor": {...}, "rotation": [0,0,0], "scale": [1,1,1],
//    "followPosition": false, "followScale": false, "sound": ""}
// A file that is missing or unreadable, or lacks one of the effects the match needs (RequiredNames), is logged
// and those effects are built from defaults, so the match's pools never fail. Bad members are logged and keep
// their defaults. Main thread only.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/base/Result.h"
#include "platform/render/Mesh.h"

namespace quorble {

struct EffectDefinition {
    std::string name;
    float duration = 1.0f;  // seconds of one play
    bool looping = false;   // skill effects loop until hidden
    float lifetime = 0.6f;  // seconds each particle lives
    float size = 0.3f;
    float rate = 40.0f;  // particles per second
    int maxParticles = 50;
    qb::Color color{1, 1, 1, 1};
    bool hasModel = false;
    qb::PrimitiveType model = qb::PrimitiveType::Sphere;
    qb::Vector3 modelScale{0.4f};
    qb::Vector3 modelOffset{0};
    qb::Color modelColor{1, 1, 1, 1};
    qb::Vector3 rotation{0};  // Euler degrees the effect is bound with
    qb::Vector3 scale{1};
    bool followPosition = false;
    bool followScale = false;
    std::string sound;  // sound key; empty for none
};

class EffectTemplates {
public:
    static constexpr std::string_view ContentFile = "effects/Effects.json";
    static constexpr std::string_view HitEffect = "HitEffect";
    static constexpr std::string_view WaterSplash = "WaterSplash";
    static constexpr std::string_view ReviveEffect = "ReviveEffect";
    static constexpr std::string_view Confetti = "Confetti";

    // Reads the content file and registers every effect; returns how many were registered.
    static int RegisterTemplates();
    // Registers one effect (replacing a builder of the same name).
    static void Register(const EffectDefinition& definition);
    // The effects of a content file's JSON text; bad entries are logged and skipped.
    static qb::Result<std::vector<EffectDefinition>> Parse(std::string_view text);
    // The effects the match cannot do without.
    static std::span<const std::string_view> RequiredNames();
    // The stand-in of a required effect when the content lacks it.
    static EffectDefinition Default(std::string_view name);
};

}  // namespace quorble
