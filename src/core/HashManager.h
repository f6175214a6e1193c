// HashManager: the animator parameter hashes the game uses, and a cache of name hashes.
//
//   animator.SetBool(HashManager::MOVE, true);          hashes computed once, at compile time
//   HashManager::I()->GetAnimationHash("Show");         cached in the manager after the first call
//   HashManager::I()->GetShaderHash("_Color");          the same cache
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/SingletonComponent.h"
#include "platform/anim/Animator.h"

namespace quorble {

class HashManager : public SingletonComponent<HashManager> {
    QB_COMPONENT(HashManager)
public:
    static constexpr std::int32_t IDLE = qb::Animator::StringToHash("Idle");
    static constexpr std::int32_t MOVE = qb::Animator::StringToHash("Move");
    static constexpr std::int32_t MOVE_SPEED = qb::Animator::StringToHash("MoveSpeed");
    static constexpr std::int32_t MOVE_ANIM_SPEED = qb::Animator::StringToHash("MoveAnimSpeed");
    static constexpr std::int32_t HORIZONTAL = qb::Animator::StringToHash("Horizontal");
    static constexpr std::int32_t VERTICAL = qb::Animator::StringToHash("Vertical");
    static constexpr std::int32_t FORCE_TRANSITION = qb::Animator::StringToHash("ForceTransition");
    static constexpr std::int32_t ATTACK = qb::Animator::StringToHash("Attack");
    static constexpr std::int32_t ATTACK_ANIM_SPEED = qb::Animator::StringToHash("AttackAnimSpeed");
    static constexpr std::int32_t TRANSITION_INDEX = qb::Animator::StringToHash("TransitionIndex");
    static constexpr std::int32_t SPIT = qb::Animator::StringToHash("Spit");
    static constexpr std::int32_t SCREAM = qb::Animator::StringToHash("Scream");
    static constexpr std::int32_t FEAST = qb::Animator::StringToHash("Feast");
    static constexpr std::int32_t DEAD = qb::Animator::StringToHash("Dead");
    static constexpr std::int32_t HIDDEN = qb::Animator::StringToHash("Hidden");
    static constexpr std::int32_t FIRE = qb::Animator::StringToHash("Fire");
    static constexpr std::int32_t STOP = qb::Animator::StringToHash("Stop");
    static constexpr std::int32_t CLAIM = qb::Animator::StringToHash("Claim");
    static constexpr std::int32_t OPEN = qb::Animator::StringToHash("Open");
    static constexpr std::int32_t CLOSE = qb::Animator::StringToHash("Close");
    static constexpr std::int32_t SHOOT = qb::Animator::StringToHash("Shoot");

    // The animator's hash of a state or parameter name; cached.
    std::int32_t GetAnimationHash(std::string_view animName);
    // The identifier of a material property name; cached. Materials take property names directly, so the
    // identifier is the same stable name hash.
    std::int32_t GetShaderHash(std::string_view propertyName);

private:
    std::int32_t Cached(std::string_view name);

    // One cache for both kinds of hash: both are the same function of the name.
    std::unordered_map<std::string, std::int32_t> _hashDic;
};

}  // namespace quorble
