// The name-hash cache.
#include "core/HashManager.h"

namespace quorble {

// Keeps one string-keyed map for animation and property names alike: the first request for a name
// computes and stores its hash, later ones return the stored value.
std::int32_t HashManager::Cached(std::string_view name) {
    std::string key(name);
    if (auto it = _hashDic.find(key); it != _hashDic.end()) return it->second;
    const std::int32_t hash = qb::Animator::StringToHash(name);
    _hashDic.emplace(std::move(key), hash);
    return hash;
}

std::int32_t HashManager::GetAnimationHash(std::string_view animName) { return Cached(animName); }
std::int32_t HashManager::GetShaderHash(std::string_view propertyName) { return Cached(propertyName); }

}  // namespace quorble
