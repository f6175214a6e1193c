// EnemyHooks: what an NPC asks of the match manager (its player character, a random name, the target
// search), as replaceable functions, so that NPCs run before (and without) the match manager.
//
// The match manager fills them when it starts (per engine; a fresh engine starts with the defaults):
//   auto& hooks = EnemyHooks::Current();
//   hooks.player = [] { return LevelManager::I()->Player(); };
//   hooks.randomName = [] { return LevelManager::I()->GetRandomName(); };
//   hooks.findTargetInRangeWithDir = [](eTeam t, BaseCharacter& s, float a, float f, float m) {
//       return LevelManager::I()->FindTargetInRangeWithDir(t, s, a, f, m); };
//   hooks.isAcceptableTarget = [](eTeam t, BaseCharacter& s, BaseCharacter* c, float r) {
//       return LevelManager::I()->IsAcceptableTarget(t, s, c, r); };
//
// Defaults (what runs while a hook is empty):
//   player                     the first active PlayerControl in the scene, or null
//   randomName                 a name drawn from the shipped list "NpcNames.json" by a generator of this engine,
//                              seeded once from the shared generator (so a seeded run repeats its names)
//   isAcceptableTarget         TargetQueries with defaultThrowBlockLayer
//   findTargetInRangeWithDir   TargetQueries over every active character of the scene, in creation order
// The defaults look the characters up once per frame (a scene search is too slow to run for every decision),
// so a character made during a frame is seen from the next one.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/CharacterStats.h"
#include "platform/random/Random.h"

namespace quorble {

class BaseCharacter;
class PlayerControl;
class RandomNameGenerator;

struct EnemyHooks {
    std::function<PlayerControl*()> player;
    std::function<std::string()> randomName;
    std::function<bool(eTeam targetTeam, BaseCharacter& shooter, BaseCharacter* target, float range)>
        isAcceptableTarget;
    std::function<BaseCharacter*(eTeam targetTeam, BaseCharacter& shooter, float angleRange, float findRange,
                                 float minRange)>
        findTargetInRangeWithDir;
    // Line-of-fire layers of the default target queries (none: nothing blocks).
    std::uint32_t defaultThrowBlockLayer = 0;

    EnemyHooks();
    ~EnemyHooks();

    // The current engine's hooks (made on first use, gone with the engine).
    static EnemyHooks& Current();

    // Each call below runs the hook or its default.
    static PlayerControl* Player();
    static std::string RandomName();
    static bool IsAcceptableTarget(eTeam targetTeam, BaseCharacter& shooter, BaseCharacter* target, float range);
    static BaseCharacter* FindTargetInRangeWithDir(eTeam targetTeam, BaseCharacter& shooter, float angleRange,
                                                   float findRange, float minRange);

private:
    // The active characters of the scene, looked up at most once per frame; valid for the frame.
    const std::vector<BaseCharacter*>& Characters();

    std::int64_t rosterFrame = -1;
    std::vector<BaseCharacter*> roster;
    std::unique_ptr<qb::RandomGenerator> nameRandom;
    std::unique_ptr<RandomNameGenerator> names;
};

}  // namespace quorble
