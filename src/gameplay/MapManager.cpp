// The map manager: building the match arena, its path graph, and the ground, zone and path queries.
#include "gameplay/MapManager.h"

#include <stdexcept>

#include "core/AddressablesManager.h"
#include "core/ListExtensions.h"
#include "core/TransformExtensions.h"
#include "data/DataTableManager.h"
#include "gameplay/ArenaBuilder.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Templates.h"
#include "platform/tasks/Tasks.h"

namespace quorble {

// Builds one match arena at a time and answers ground, spawn and route questions about it.
// InitBattlefield drops the previous arena, loads a randomly picked map and turns its parts into a
// graph in which vertex i is the part with Index i. The arena reference and that graph are shared
// state that must describe the same arena, and IsCurrentPart guards this before an index is used.
// ModifyVertex makes routes through a part dearer, which later GetTargetSafeZonePath calls take
// into account.
void MapManager::Awake() { GameLayers::EnsureNamed(); }

qb::Task<void> MapManager::LoadSkin() { co_return; }

qb::Task<void> MapManager::DoInitialize() { co_await InitHome(); }

qb::Task<void> MapManager::InitHome() {
    // The home set-up: the scenery behind the main menu, which building a battlefield switched off.
    EnableHome(true);
    // Makes this function a coroutine; without it the body would return no Task at all.
    co_return;
}

qb::Task<void> MapManager::InitBattlefield() {
    // The manager can be destroyed while a load is awaited, so self is tested after each co_await
    // before any member is touched.
    qb::Ref<MapManager> self = this;
    if (qb::GameObject* pivot = battlefieldPlatformPivot.Get())
        TransformExtensions::DeleteAllChild(pivot->transform());
    else if (BattlePlatform* previous = currentBattlefieldPlatform.Get())
        qb::Destroy(previous->gameObject());  // without a pivot the arena stood under this object, beside others
    // The previous arena goes at the end of this frame; from now on the queries no longer see it.
    currentBattlefieldPlatform.Reset();
    // With no vertices, IsCurrentPart rejects every part, so no path or weight change can reach
    // the old numbering while the new arena loads.
    battlefieldGraph = Graph(0);
    EnableBattlefield(true);

    std::vector<MapData> records = DataTableManager::I()->MapList().records;
    std::optional<MapData> record = ListExtensions::Random(records, false);
    if (!record) throw std::runtime_error("MapManager: the map list has no maps; no arena can be built");
    currentMapData = *record;

    AddressablesManager* assets = AddressablesManager::I();
    // Arena templates are registered from the catalogue, so a key the catalogue gained since is found too.
    if (assets->Store() && !qb::Templates::Has(record->prefabName)) ArenaBuilder::RegisterTemplates(assets->Store());
    qb::Ref<qb::GameObject> loaded = co_await assets->Load<qb::GameObject>(record->prefabName, true);
    if (!self) co_return;
    qb::GameObject* arenaObject = loaded.Get();
    if (!arenaObject)
        throw std::runtime_error(
            qb::Format("MapManager: the arena '{0}' of map {1} could not be loaded", record->prefabName, record->id));
    qb::GameObject* pivotNow = battlefieldPlatformPivot.Get();
    arenaObject->transform().SetParent(pivotNow ? &pivotNow->transform() : &transform(), false);
    arenaObject->transform().SetLocalPosition({0, 0, 0});

    BattlePlatform* arena = arenaObject->GetComponent<BattlePlatform>();
    if (!arena) {
        // The object already hangs in the scene, so it is removed before the failure is reported.
        qb::Destroy(*arenaObject);
        throw std::runtime_error(qb::Format("MapManager: '{0}' is not an arena", record->prefabName));
    }
    // Set before the wait, so ground and spawn queries can already use the arena; path queries
    // return empty until BuildGraph has sized the graph.
    currentBattlefieldPlatform = arena;
    qb::Ref<BattlePlatform> arenaRef = arena;
    co_await arena->DoInitialize();
    if (!self || !arenaRef) co_return;
    BuildGraph(*arenaRef);
}

void MapManager::BuildGraph(const BattlePlatform& arena) {
    const auto& parts = arena.BattlefieldParts();
    // Sized before the loop because IsCurrentPart compares against Vertices(): with the empty
    // graph it would refuse every neighbour and no edge would be added.
    battlefieldGraph = Graph(static_cast<int>(parts.size()));
    for (const auto& partRef : parts) {
        BattlePlatformPart* part = partRef.Get();
        // A vanished part keeps its vertex, so the indices of the others still match their slots.
        if (!part) continue;
        for (const auto& neighbour : part->ConnectPart())
            if (neighbour && IsCurrentPart(*neighbour)) battlefieldGraph.AddEdge(part->Index(), neighbour->Index(), 1);
    }
}

void MapManager::BeginBreakMap() {
    BattlePlatform* arena = currentBattlefieldPlatform.Get();
    if (!arena) {
        qb::Log::Warning("MapManager: no arena to break");
        return;
    }
    arena->BeginBreak(currentMapData.breakTime, currentMapData.breakTime);
}

void MapManager::EnableHome(bool enable) {
    if (qb::GameObject* root = home.Get()) root->SetActive(enable);
}

void MapManager::EnableBattlefield(bool enable) {
    if (qb::GameObject* root = battlefield.Get()) root->SetActive(enable);
}

// The index alone is not enough: a part of an earlier arena may also have Index 3, so the object
// in slot 3 must be this very part.
bool MapManager::IsCurrentPart(const BattlePlatformPart& part) const {
    BattlePlatform* arena = currentBattlefieldPlatform.Get();
    if (!arena) return false;
    const auto& parts = arena->BattlefieldParts();
    int index = part.Index();
    return index >= 0 && index < static_cast<int>(parts.size()) && index < battlefieldGraph.Vertices() &&
           parts[static_cast<std::size_t>(index)].Get() == &part;
}

// With checkBreaking the choice falls back in steps: spawn points over whole ground, then the
// centres of parts that are not breaking, then the full list. Without an arena the result is
// empty.
std::vector<qb::Ref<qb::GameObject>> MapManager::GetSpawnPoints(bool checkBreaking) const {
    BattlePlatform* arena = currentBattlefieldPlatform.Get();
    if (!arena) {
        qb::Log::Warning("MapManager: no arena, so no spawn points");
        return {};
    }
    const auto& all = arena->SpawnPoints();
    if (!checkBreaking) return all;

    std::vector<qb::Ref<qb::GameObject>> safe;
    for (const auto& spawn : all)
        if (spawn && CheckIfGrounded(spawn->transform().Position(), true)) safe.push_back(spawn);
    if (!safe.empty()) return safe;

    for (const auto& partRef : arena->BattlefieldParts()) {
        BattlePlatformPart* part = partRef.Get();
        if (!part || part->IsBreaking()) continue;
        qb::GameObject* center = part->centerPivot.Get();
        safe.emplace_back(center ? center : &part->gameObject());
    }
    if (!safe.empty()) {
        qb::Log::Warning(
            "MapManager: no spawn point of '{0}' is on whole ground; the centres of {1} whole parts stand in",
            arena->gameObject().Name(), safe.size());
        return safe;
    }
    qb::Log::Error("MapManager: every part of '{0}' is breaking; its spawn points are used as they are",
                   arena->gameObject().Name());
    return all;
}

qb::Transform& MapManager::GetContainer() {
    if (BattlePlatform* arena = currentBattlefieldPlatform.Get()) return arena->transform();
    return transform();
}

bool MapManager::CheckIfGrounded(const qb::Vector3& position, bool avoidBreakingGround) const {
    // Starts half the check distance above the position, so the ray reaches equally far below it:
    // with distance 2 and y = 5 it runs from 6 down to 4.
    qb::Vector3 origin(position.x, position.y + groundCheckDistance * 0.5f, position.z);
    auto hit = qb::Physics::Raycast(origin, {0, -1, 0}, groundCheckDistance, {.layerMask = groundLayer});
    if (!hit) return false;
    if (!avoidBreakingGround) return true;
    BattlePlatformPart* part = hit->collider->GetComponent<BattlePlatformPart>();
    // Ground that carries no part component counts as not grounded in this mode.
    return part && !part->IsBreaking();
}

// True means the way ahead is safe, not that there is a fall: either whole ground lies under the
// point `distance` ahead, or a forward ray meets ground.
bool MapManager::CheckFallDistance(const qb::Vector3& position, const qb::Vector3& direction, float distance) const {
    qb::Vector3 dir = qb::math::Normalized(direction);
    if (CheckIfGrounded(position + dir * distance, true)) return true;
    // Ground rising ahead counts as safe.
    qb::Vector3 origin = position + qb::math::Up() * (groundCheckDistance * 0.5f);
    return qb::Physics::Raycast(origin, direction, distance, {.layerMask = groundLayer}).has_value();
}

BattlePlatformPart* MapManager::GetStandingZone(const qb::Vector3& position) const {
    const std::uint32_t mask = qb::LayerMask::GetMask({GameLayers::BattlefieldName});
    // Starting 1 above keeps a position exactly on the surface from missing it; the ray then ends
    // 99 below the position.
    const qb::Vector3 origin = position + qb::Vector3(0, 1, 0);
    // The nearest hit is the first of all hits; only when it is no part are the farther ones needed.
    auto nearest = qb::Physics::Raycast(origin, {0, -1, 0}, 100, {.layerMask = mask});
    if (!nearest) return nullptr;
    if (BattlePlatformPart* part = nearest->collider->GetComponent<BattlePlatformPart>()) return part;
    for (const qb::RaycastHit& hit : qb::Physics::RaycastAll(origin, {0, -1, 0}, 100, {.layerMask = mask}))
        if (BattlePlatformPart* part = hit.collider->GetComponent<BattlePlatformPart>()) return part;
    return nullptr;
}

// Asks the parts under the position in turn for a safe part and takes the first answer; a part
// that has none passes the question to the next hit. When none answers, previousZone is asked, and
// without one the result is null.
BattlePlatformPart* MapManager::GetSafeZone(const qb::Vector3& position, BattlePlatformPart* previousZone) const {
    if (!currentBattlefieldPlatform) return nullptr;
    const std::uint32_t mask = qb::LayerMask::GetMask({GameLayers::BattlefieldName});
    for (const qb::RaycastHit& hit :
         qb::Physics::RaycastAll(position + qb::Vector3(0, 1, 0), {0, -1, 0}, 100, {.layerMask = mask}))
        if (BattlePlatformPart* part = hit.collider->GetComponent<BattlePlatformPart>())
            if (BattlePlatformPart* safe = part->GetSafePart(previousZone)) return safe;
    if (!previousZone) return nullptr;
    return previousZone->GetSafePart(previousZone);
}

std::vector<qb::Ref<BattlePlatformPart>> MapManager::GetTargetSafeZonePath(const qb::Vector3& position,
                                                                           BattlePlatformPart* lookingSafeZone,
                                                                           BattlePlatformPart* targetZone) const {
    std::vector<qb::Ref<BattlePlatformPart>> path;
    BattlePlatform* arena = currentBattlefieldPlatform.Get();
    if (!arena || !targetZone) return path;
    if (!lookingSafeZone) lookingSafeZone = GetSafeZone(position, nullptr);
    if (!lookingSafeZone) return path;
    // Graph asserts its vertex range, so foreign parts must be turned away before their indices
    // are used.
    if (!IsCurrentPart(*lookingSafeZone) || !IsCurrentPart(*targetZone)) {
        qb::Log::Warning("MapManager: a path was asked between parts that are not of the current arena");
        return path;
    }
    const auto& parts = arena->BattlefieldParts();
    for (int vertex : battlefieldGraph.ShortestPath(lookingSafeZone->Index(), targetZone->Index()))
        path.push_back(parts[static_cast<std::size_t>(vertex)]);
    // The start is dropped once the character stands on it: a route 2, 4, 5 asked from part 2
    // becomes 4, 5, and one from a part to itself becomes empty.
    if (!path.empty() && GetStandingZone(position) == lookingSafeZone) path.erase(path.begin());
    return path;
}

// Raises the edges to and from each listed neighbour, so crossing the part costs two raised edges
// and a cheaper detour wins; it stays passable when no other way exists. The weight is set, not
// added, so repeated calls change nothing more.
void MapManager::ModifyVertex(const BattlePlatformPart& part) {
    // Arenas other than the current one (scenery, a test's own) have no vertices here.
    if (!IsCurrentPart(part)) return;
    for (const auto& neighbour : part.ConnectPart()) {
        if (!neighbour || !IsCurrentPart(*neighbour)) continue;
        battlefieldGraph.ModifyEdge(part.Index(), neighbour->Index(), RaisedWeight);
        battlefieldGraph.ModifyEdge(neighbour->Index(), part.Index(), RaisedWeight);
    }
}

}  // namespace quorble
