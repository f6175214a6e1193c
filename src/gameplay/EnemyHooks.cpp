// EnemyHooks: the NPCs' calls into the match manager, with their defaults.
#include "gameplay/EnemyHooks.h"

#include <vector>

#include "gameplay/BaseCharacter.h"
#include "gameplay/PlayerControl.h"
#include "gameplay/RandomNameGenerator.h"
#include "gameplay/TargetQueries.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace quorble {

namespace {
// Answers an NPC's questions through replaceable functions: each static query takes the current
// engine's EnemyHooks, runs the matching hook when one is set, and otherwise falls back to a scene
// search, a name generator or TargetQueries. The player lookup and the target search share one
// cached roster of characters. The name generator is built on the first default draw and then
// kept, so later draws continue the same sequence.
constexpr std::string_view kNameList = "NpcNames.json";
}

// Defined here along with the destructor because the header only forward-declares
// RandomNameGenerator, and unique_ptr needs the complete type to delete it.
EnemyHooks::EnemyHooks() = default;
EnemyHooks::~EnemyHooks() = default;

EnemyHooks& EnemyHooks::Current() { return qb::Engine::Current().Service<EnemyHooks>(); }

const std::vector<BaseCharacter*>& EnemyHooks::Characters() {
    const std::int64_t frame = qb::Time::FrameCount();
    // rosterFrame starts at -1, so the first call searches on whatever frame it comes.
    if (frame != rosterFrame) {
        roster = qb::Engine::Current().scene().FindObjectsOfType<BaseCharacter>();
        rosterFrame = frame;
    }
    return roster;
}

PlayerControl* EnemyHooks::Player() {
    auto& hooks = Current();
    // A hook that is set has the last word: its null is returned without trying the scene.
    if (hooks.player) return hooks.player();
    for (BaseCharacter* character : hooks.Characters())
        if (auto* player = dynamic_cast<PlayerControl*>(character)) return player;
    return nullptr;
}

std::string EnemyHooks::RandomName() {
    auto& hooks = Current();
    if (hooks.randomName) return hooks.randomName();
    // nameRandom must exist before the generator that is handed a reference to it.
    if (!hooks.names) {
        // Seeded once from the shared generator, so a seeded run repeats its names.
        hooks.nameRandom = std::make_unique<qb::RandomGenerator>(qb::Random::Shared().NextUInt());
        qb::Result<std::string> text = qb::BuiltInResources::LoadText(kNameList);
        // An unreadable list is logged by the generator, which then draws placeholder names.
        hooks.names = std::make_unique<RandomNameGenerator>(*hooks.nameRandom, text ? text.Value() : std::string());
    }
    std::vector<std::string> drawn = hooks.names->RandomNames(1, 0);
    // Calling front() on an empty vector would be undefined, so no drawn name becomes an empty
    // string.
    return drawn.empty() ? std::string() : drawn.front();
}

bool EnemyHooks::IsAcceptableTarget(eTeam targetTeam, BaseCharacter& shooter, BaseCharacter* target, float range) {
    auto& hooks = Current();
    if (hooks.isAcceptableTarget) return hooks.isAcceptableTarget(targetTeam, shooter, target, range);
    return TargetQueries::IsAcceptableTarget(targetTeam, shooter, target, range, hooks.defaultThrowBlockLayer);
}

BaseCharacter* EnemyHooks::FindTargetInRangeWithDir(eTeam targetTeam, BaseCharacter& shooter, float angleRange,
                                                    float findRange, float minRange) {
    auto& hooks = Current();
    if (hooks.findTargetInRangeWithDir)
        return hooks.findTargetInRangeWithDir(targetTeam, shooter, angleRange, findRange, minRange);
    return TargetQueries::FindTargetInRangeWithDir(targetTeam, shooter, angleRange, findRange, minRange,
                                                   hooks.Characters(), hooks.defaultThrowBlockLayer);
}

}  // namespace quorble
