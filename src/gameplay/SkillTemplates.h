// SkillTemplates: the templates the skills use: the mine (Mine::kTemplateName) and the skills' effects, built
// from primitives and particle systems.
//
//   SkillTemplates::RegisterTemplates();   "Mine", "AccelerationEffect", "FrozenHeartEffect", "GiantizeEffect",
//                                          "HiddenEffect", "MagicChariotEffect", "UnshakableEffect" (idempotent)
// Each effect is a ParticleEffect root (the skill configurations' `effect` names it) with a looping particle
// system and, for the aura and the shield, a translucent shape: the aura a disc of radius 1 on the ground
// (the skill scales it to its radius), the shield a sphere around the body. A configuration registers them on
// its first effect, so nothing else has to. Main thread only.
#pragma once

#include <string_view>

namespace quorble {

class SkillTemplates {
public:
    static constexpr std::string_view kEffects[] = {"AccelerationEffect", "FrozenHeartEffect",  "GiantizeEffect",
                                                    "HiddenEffect",       "MagicChariotEffect", "UnshakableEffect"};
    static void RegisterTemplates();
};

}  // namespace quorble
