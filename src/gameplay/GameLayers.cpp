// The game's layer names.
#include "gameplay/GameLayers.h"

#include "platform/log/Log.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"

namespace quorble {
namespace {

// Names the game's layers and restricts what skill zones collide with. A layer already bearing
// another name keeps it with a warning, so repeating the naming changes nothing.
void EnsureLayer(int layer, std::string_view name) {
    std::string current = qb::LayerMask::LayerToName(layer);
    if (current == name) return;
    if (!current.empty()) {
        qb::Log::Warning("GameLayers: layer {0} is named '{1}', not '{2}'; left as it is", layer, current, name);
        return;
    }
    qb::LayerMask::SetLayerName(layer, name);
}

}  // namespace

void GameLayers::EnsureNamed() {
    EnsureLayer(Battlefield, BattlefieldName);
    EnsureLayer(Player, PlayerName);
    EnsureLayer(SkillZone, SkillZoneName);
}

void GameLayers::KeepSkillZonesToCharacters() {
    // Passing true ignores the pair, so only Player stays enabled; SkillZone against itself is
    // ignored too, and zones do not meet each other.
    for (int layer = 0; layer < qb::LayerMask::kLayerCount; ++layer)
        qb::Physics::IgnoreLayerCollision(SkillZone, layer, layer != Player);
}

}  // namespace quorble
