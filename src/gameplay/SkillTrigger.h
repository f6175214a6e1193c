// SkillTrigger: the two events a character passes to its skill, tested with the flag helpers' any-bit test.
//
//   OnHit 2      the character was hit while it held Shield (the shield absorbs it)
//   OnAttack 4   the character pushed or hit another while it held PowerUp (the build-up is spent)
#pragma once

#include <cstdint>

#include "core/EnumExtensions.h"

namespace quorble {

enum class SkillTrigger : std::int32_t {
    None = 0,
    OnHit = 2,
    OnAttack = 4,
};
QUORBLE_FLAG_ENUM(SkillTrigger, "quorble::SkillTrigger", SkillTrigger::None, SkillTrigger::OnHit,
                  SkillTrigger::OnAttack)

}  // namespace quorble
