// Emotion effects above characters: the pools by personality, case and template, and the shows.
#include "gameplay/EmotionManager.h"

#include <algorithm>
#include <exception>

#include "core/AddressablesManager.h"
#include "gameplay/ParticleEffect.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/Templates.h"

namespace quorble {

// Builds one effect pool per distinct key at start-up, then borrows effects from those pools to
// show emotions above characters. DoInitialize and ShowFlow both form their keys through PoolKey,
// so a change to its form reaches both sides. playingEmo ties the shows together: ShowEmotion adds
// the target's id, IsPlaying tests for it and ShowFlow releases it at the end. Until DoInitialize
// has filled effectPools, a show finds no entry and ends without an effect.
std::string EmotionManager::PoolKey(Personality personality, EmotionCase emotionCase, std::string_view templateName) {
    return ToString(personality) + ToString(emotionCase) + std::string(templateName);
}

const EmotionManager::PoolEntry* EmotionManager::FindEntry(std::string_view key) const {
    for (const PoolEntry& entry : effectPools)
        if (entry.key == key) return &entry;
    return nullptr;
}

ObjectPool* EmotionManager::FindPool(std::string_view key) const {
    const PoolEntry* entry = FindEntry(key);
    return entry ? entry->pool.Get() : nullptr;
}

bool EmotionManager::IsPlaying(const qb::Transform& target) const {
    return std::find(playingEmo.begin(), playingEmo.end(), target.gameObject().Id()) != playingEmo.end();
}

qb::Task<void> EmotionManager::DoInitialize() {
    // The component may be destroyed while the asset loads, so self is tested after the await and
    // the members are reached through it from there on.
    qb::Ref<EmotionManager> self = this;
    playingEmo.clear();
    effectPools.clear();
    if (!emotionConfig) {
        std::shared_ptr<EmotionConfig> loaded;
        if (AddressablesManager* assets = AddressablesManager::I())
            loaded = co_await assets->Load<EmotionConfig>(std::string(ConfigKey));
        if (!self) co_return;
        if (!loaded) {
            qb::Log::Error("EmotionManager: no emotion table ('{0}'); characters show no emotions", ConfigKey);
            co_return;
        }
        self->emotionConfig = std::move(loaded);
    }
    std::shared_ptr<const EmotionConfig> config = self->emotionConfig;
    qb::Ref<ObjectPool> lastCreated;
    for (const auto& [personality, data] : config->emotionOnPersonality) {
        for (const auto& [emotionCase, templates] : data.emotionCases) {
            for (const std::string& templateName : templates) {
                std::string key = PoolKey(personality, emotionCase, templateName);
                if (self->FindEntry(key)) continue;
                ObjectPool* pool = ObjectPool::CachePool(templateName, CachedPerPool);
                PoolEntry entry{key, pool};
                // The template's own pose, as its builder made it (the pool keeps copies at its origin).
                if (auto* warm = pool->GetObject<ParticleEffect>()) {
                    entry.euler = warm->transform().LocalEulerAngles();
                    entry.scale = warm->transform().LocalScale();
                    warm->CacheEffect(true).Forget();
                } else if (pool->CacheNum() > 0) {
                    // Copies are cached but none gave a ParticleEffect, so the component is what
                    // is missing. An empty pool is passed over here without a message.
                    qb::Log::Error("EmotionManager: template '{0}' is not a ParticleEffect", templateName);
                }
                self->effectPools.push_back(std::move(entry));
                lastCreated = pool;
            }
        }
    }
    if (ObjectPool* pool = lastCreated.Get()) {
        if (auto* warm = pool->GetObject<ParticleEffect>()) co_await warm->CacheEffect(true);
    }
}

void EmotionManager::ShowEmotion(qb::Transform& target, const qb::Vector3& position, Personality personality,
                                 EmotionCase emotionCase) {
    const int draw = qb::Random::Range(0, 100);
    if (draw > SHOW_RATE || IsPlaying(target)) return;
    qb::Ref<qb::GameObject> targetObject = target.gameObject();
    // The id goes in before the flow starts. If the flow ended at once, its Release would
    // otherwise run first and the id added afterwards would block this target's later shows.
    playingEmo.push_back(targetObject.Id());
    ShowFlow(this, targetObject, position, personality, emotionCase).Forget();
}

// Does nothing when the id is absent, as after DoInitialize has cleared the list.
void EmotionManager::Release(qb::ObjectId target) { std::erase(playingEmo, target); }

// Static, with its arguments taken by value: the flow can outlive the call that starts it, and a
// reference to the caller's position could dangle after the await.
qb::Task<void> EmotionManager::ShowFlow(qb::Ref<EmotionManager> self, qb::Ref<qb::GameObject> target,
                                        qb::Vector3 position, Personality personality, EmotionCase emotionCase) {
    // Saved up front, so the release below does not depend on the target still existing.
    const qb::ObjectId targetId = target.Id();
    // Whatever happens below, the character must be free to show emotions again afterwards.
    std::exception_ptr failure;
    try {
        EmotionManager* manager = self.Get();
        const std::shared_ptr<const EmotionConfig> config = manager ? manager->emotionConfig : nullptr;
        std::optional<std::string> templateName = config ? config->GetEmotion(personality, emotionCase) : std::nullopt;
        const PoolEntry* entry =
            templateName ? manager->FindEntry(PoolKey(personality, emotionCase, *templateName)) : nullptr;
        ObjectPool* pool = entry ? entry->pool.Get() : nullptr;
        ParticleEffect* effect = pool ? pool->GetObject<ParticleEffect>() : nullptr;
        if (effect && target) {
            // entry points into effectPools, which DoInitialize clears and refills, so it is read
            // before the await and not after it.
            effect->ConstraintParent(target->transform(), position, entry->euler, entry->scale);
            co_await effect->PlayAsync(true);
        } else if (effect) {
            // The target is gone but an effect was already taken from the pool, so it is handed
            // back unplayed.
            effect->ReturnToPool();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Success and failure both pass through here, so the id is freed before a stored exception is
    // rethrown. The manager is looked up again because it may have been destroyed during the
    // await.
    if (EmotionManager* manager = self.Get()) manager->Release(targetId);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace quorble
