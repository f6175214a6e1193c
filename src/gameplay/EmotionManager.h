// EmotionManager: the scene singleton that now and then shows an emotion effect above a character (on landing,
// on a kill, on a skill's moment), picked by personality and emotion case from the emotion table, at most one
// at a time per character.
//
//   co_await EmotionManager::I()->DoInitialize();          start-up: one pool per personality, case and template
//   EmotionManager::I()->ShowEmotion(character.transform(), {0, 3, 0}, Personality::Normal, EmotionCase::Positive);
//
// DoInitialize: `emotionConfig` (the "EmotionConfig" asset when none was set) is walked in table order; each
// template gets a pool with 3 copies made ahead, keyed PoolKey(personality, case, template) ("NormalPositive"
// + the template name; a template listed again for the same personality and case shares the first pool), and
// one copy is warmed with CacheEffect(true) without waiting; then one more copy of the last pool is warmed and
// awaited. A template that cannot be built is logged by the pool and shows nothing.
// ShowEmotion (started without waiting): a draw of 0..99 from the shared generator shows only when it is at
// most SHOW_RATE (11 in 100) and the target shows no emotion now; the effect follows the target at the offset
// `position`, with the template's own Euler angles and scale, and goes back to its pool after its duration
// (game time). The target is free again once the effect ended, at once when the table has no effect for the
// case, and also when the flow failed or the effect was taken away meanwhile, so a character is never left
// unable to show emotions. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ObjectPool.h"
#include "core/SingletonComponent.h"
#include "data/EmotionConfig.h"
#include "platform/base/Math.h"
#include "platform/tasks/Task.h"

namespace quorble {

class EmotionManager : public SingletonComponent<EmotionManager> {
    QB_COMPONENT(EmotionManager)
public:
    static constexpr int SHOW_RATE = 10;
    static constexpr int CachedPerPool = 3;
    static constexpr std::string_view ConfigKey = "EmotionConfig";

    // Set in the scene; DoInitialize loads the "EmotionConfig" asset when it is still null.
    std::shared_ptr<const EmotionConfig> emotionConfig;

    qb::Task<void> DoInitialize();
    void ShowEmotion(qb::Transform& target, const qb::Vector3& position, Personality personality,
                     EmotionCase emotionCase);

    // The pool key: the personality's and the case's enumerator names and the template name, joined.
    static std::string PoolKey(Personality personality, EmotionCase emotionCase, std::string_view templateName);
    // The pool under `key`, or null.
    ObjectPool* FindPool(std::string_view key) const;
    int PoolCount() const { return static_cast<int>(effectPools.size()); }
    // Whether `target` shows an emotion now.
    bool IsPlaying(const qb::Transform& target) const;
    int PlayingCount() const { return static_cast<int>(playingEmo.size()); }

private:
    struct PoolEntry {
        std::string key;
        qb::Ref<ObjectPool> pool;
        qb::Vector3 euler{0};  // the template's own local rotation and scale
        qb::Vector3 scale{1};
    };
    const PoolEntry* FindEntry(std::string_view key) const;
    static qb::Task<void> ShowFlow(qb::Ref<EmotionManager> self, qb::Ref<qb::GameObject> target, qb::Vector3 position,
                                   Personality personality, EmotionCase emotionCase);
    void Release(qb::ObjectId target);

    std::vector<PoolEntry> effectPools;
    std::vector<qb::ObjectId> playingEmo;  // the targets' game objects
};

}  // namespace quorble
