// MapManager: the scene singleton that owns the match arena: builds it from a random map record, starts its
// breaking, and answers the ground, spawn, zone and path questions of characters, balls and the match flow.
//
// Scene references (the "MapManager" template, ArenaBuilder.h, sets them; a manager made by I() alone has
// none, and then builds arenas under its own object):
//   home                       root of the home scenery; the match flow switches it off before a match and
//                              InitHome switches it on again on the way home
//   battlefield                root of the match scenery: EnableBattlefield, switched on by InitBattlefield
//   battlefieldPlatformPivot   the parent of the match arena
//   groundCheckDistance        length of the ground ray (0.1: from 0.05 above to 0.05 below the point)
//   groundLayer                layers that count as ground for the ground and fall checks ("Battlefield")
//
// Flow (the match flow's calls):
//   co_await DoInitialize();           start-up step: awaits InitHome()
//   co_await InitHome();               switches the home scenery on and completes at once (also awaited on
//                                      the way home)
//   co_await InitBattlefield();        destroys the previous arena, switches the battlefield on, draws a map
//                                      record (DataTableManager::MapList), loads its prefabName with the asset
//                                      front, parents it under the pivot at local zero, awaits its
//                                      DoInitialize and builds the path graph. Throws std::runtime_error when
//                                      the map list is empty or the arena cannot be loaded (the previous arena
//                                      is gone, no new one is set).
//   BeginBreakMap();                   the arena breaks with the map record's breakTime as delay and interval
//   co_await LoadSkin();               completes at once
//
// Queries (each frame and inside physics callbacks; pointers returned are valid for the call, keep Refs):
//   CheckIfGrounded(p, avoidBreaking)  a ground ray at p; with avoidBreaking, only a part that is not breaking
//                                      counts (characters and balls ask with false every frame)
//   CheckFallDistance(p, dir, dist)    true when a step of dist along dir keeps to whole ground, or ground rises
//                                      ahead within dist; a zero dir tests the ground under p
//   GetStandingZone(p)                 the part under p (an all-hits ray from 1 above, 100 long, "Battlefield")
//   GetSafeZone(p, previous)           the part to stand on or flee to (BattlePlatformPart::GetSafePart of the
//                                      part under p, else of previous); null without an arena
//   GetTargetSafeZonePath(p, looking, target)   parts to walk through towards target (shortest path from
//                                      looking, or from GetSafeZone(p) when looking is null); the first part is
//                                      dropped when p stands on it; empty without an arena or target
//   GetSpawnPoints(false)              the arena's spawn points (copy of the list)
//   GetSpawnPoints(true)               those on ground that is not breaking (CheckIfGrounded(p, true)); when none
//                                      is, the centres of the parts that are not breaking, so a respawn or a
//                                      revive never draws from an empty list (logged)
//   GetContainer()                     the arena's transform, or the manager's own without an arena
//   CurrentBattlefield(), BattlefieldGraph(), CurrentMapData()
//   ModifyVertex(part)                 weights 10 on every edge between the part and its neighbours (the arena
//                                      calls it just before the part breaks; parts of other arenas are ignored)
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/SingletonComponent.h"
#include "data/MapData.h"
#include "gameplay/BattlePlatform.h"
#include "gameplay/BattlePlatformPart.h"
#include "gameplay/GameLayers.h"
#include "gameplay/Graph.h"
#include "platform/base/Math.h"
#include "platform/physics/LayerMask.h"
#include "platform/tasks/Task.h"

namespace quorble {

class MapManager : public SingletonComponent<MapManager> {
    QB_COMPONENT(MapManager)
public:
    static constexpr int RaisedWeight = 10;  // path weight around a breaking part

    qb::Ref<qb::GameObject> home;
    qb::Ref<qb::GameObject> battlefield;
    qb::Ref<qb::GameObject> battlefieldPlatformPivot;
    float groundCheckDistance = 0.1f;
    std::uint32_t groundLayer = qb::LayerMask::Bit(GameLayers::Battlefield);

    virtual qb::Task<void> LoadSkin();
    qb::Task<void> DoInitialize();
    qb::Task<void> InitHome();
    qb::Task<void> InitBattlefield();
    void BeginBreakMap();
    void EnableHome(bool enable);
    void EnableBattlefield(bool enable);

    BattlePlatform* CurrentBattlefield() const { return currentBattlefieldPlatform.Get(); }
    const Graph& BattlefieldGraph() const { return battlefieldGraph; }
    const MapData& CurrentMapData() const { return currentMapData; }

    std::vector<qb::Ref<qb::GameObject>> GetSpawnPoints(bool checkBreaking) const;
    qb::Transform& GetContainer();
    bool CheckIfGrounded(const qb::Vector3& position, bool avoidBreakingGround) const;
    bool CheckFallDistance(const qb::Vector3& position, const qb::Vector3& direction, float distance) const;
    BattlePlatformPart* GetStandingZone(const qb::Vector3& position) const;
    BattlePlatformPart* GetSafeZone(const qb::Vector3& position, BattlePlatformPart* previousZone) const;
    std::vector<qb::Ref<BattlePlatformPart>> GetTargetSafeZonePath(const qb::Vector3& position,
                                                                   BattlePlatformPart* lookingSafeZone,
                                                                   BattlePlatformPart* targetZone) const;
    void ModifyVertex(const BattlePlatformPart& part);

protected:
    void Awake() override;

private:
    // Whether the part is the current arena's part of its Index (so its vertex is in the graph).
    bool IsCurrentPart(const BattlePlatformPart& part) const;
    void BuildGraph(const BattlePlatform& arena);

    qb::Ref<BattlePlatform> currentBattlefieldPlatform;
    Graph battlefieldGraph;
    MapData currentMapData;
};

}  // namespace quorble
