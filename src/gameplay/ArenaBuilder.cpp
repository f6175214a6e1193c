// Building arenas, the home scenery and the match world's root from content, and their templates.
#include "gameplay/ArenaBuilder.h"

#include <memory>
#include <optional>
#include <utility>

#include "gameplay/BattlePlatform.h"
#include "gameplay/BattlePlatformPart.h"
#include "gameplay/GameLayers.h"
#include "gameplay/MapManager.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Templates.h"

namespace quorble {
namespace {

qb::GameObject& Child(qb::Scene& scene, qb::GameObject& parent, std::string_view name) {
    qb::GameObject& child = scene.CreateObject(name);
    child.transform().SetParent(&parent.transform(), false);
    return child;
}

// Each part gets a material of its own, so recolouring one part's material leaves its neighbours
// as they are.
std::shared_ptr<qb::Material> PartMaterial(const PartDefinition& part, std::string name) {
    auto material = std::make_shared<qb::Material>(std::move(name));
    material->SetMainColor({1, 1, 1, 1});
    material->SetColor(ArenaBuilder::BaseColorProperty, part.color);
    return material;
}

// The part's object: placed, drawn, and (for arenas) solid.
qb::GameObject& MakePart(qb::Scene& scene, qb::GameObject& parent, const PartDefinition& part, int index,
                         const std::string& arenaName, bool solid) {
    qb::GameObject& object = Child(scene, parent, qb::Format("Part {0}", index));
    object.transform().SetLocalPosition(part.position);
    object.transform().SetLocalEulerAngles({0, part.yaw, 0});
    // One outline feeds both the collider and the mesh, so what is drawn and what is solid keep
    // the same shape.
    std::vector<qb::Vector2> outline = part.Outline();
    if (solid) {
        object.SetLayer(GameLayers::Battlefield);
        // Kinematic, so that a sinking part carries what stands on it.
        object.AddComponent<qb::Rigidbody>(qb::RigidbodyDef{.useGravity = false, .isKinematic = true});
        // Each corner gives a point on the top face at y = 0 and one at -thickness, so four
        // corners make eight points. The part's origin therefore lies on its top face, and
        // part.position.y is the height characters stand at.
        std::vector<qb::Vector3> points;
        for (qb::Vector2 corner : outline) {
            points.emplace_back(corner.x, 0, corner.y);
            points.emplace_back(corner.x, -part.thickness, corner.y);
        }
        object.AddComponent<qb::MeshCollider>(qb::MeshColliderDef{.points = std::move(points)});
    }
    auto& renderer = object.AddComponent<qb::MeshRenderer>();
    renderer.SetMesh(
        ArenaBuilder::PrismMesh(outline, part.thickness, qb::Format("{0} {1}", ToString(part.shape), index)));
    renderer.SetSharedMaterial(PartMaterial(part, qb::Format("{0} Part {1}", arenaName, index)));
    return object;
}

// The object sits at the centre of the water's box and carries the dead-area tag; the visible
// plane is a separate child without a collider. With solid false the water is only drawn.
void MakeWater(qb::Scene& scene, qb::GameObject& parent, const WaterDefinition& water, bool solid) {
    qb::GameObject& object = Child(scene, parent, "Water");
    object.transform().SetLocalPosition(water.center);
    object.SetTag(GameLayers::DeadAreaTag);
    if (solid) object.AddComponent<qb::BoxCollider>(qb::BoxColliderDef{.size = water.size});
    qb::GameObject& surface = Child(scene, object, "Surface");
    // The plane is raised from the box's centre to its top: a box 4 high puts it 2 above the
    // centre.
    surface.transform().SetLocalPosition({0, water.size.y * 0.5f, 0});
    // The plane primitive is 10 × 10.
    surface.transform().SetLocalScale({water.size.x / 10.0f, 1, water.size.z / 10.0f});
    auto& renderer = surface.AddComponent<qb::MeshRenderer>();
    renderer.SetPrimitive(qb::PrimitiveType::Plane);
    auto material = std::make_shared<qb::Material>("Water");
    material->SetMainColor(water.color);
    renderer.SetSharedMaterial(std::move(material));
    renderer.SetCastShadows(false);
}

// A template has to return an object even when its arena cannot be loaded. This one bears the key
// as its name and has no BattlePlatform, spawn points or parts.
qb::GameObject& EmptyArena(qb::Scene& scene, std::string_view key) { return scene.CreateObject(key); }

}  // namespace

// Builds top, bottom and sides with separate vertices, since each face needs its own normal for
// hard edges. An outline of n corners gives 6n vertices and 4n - 4 triangles: a hexagon has 36 and
// 20. The top lies at y = 0 and the body hangs below it, as MakePart's collider points do.
std::shared_ptr<qb::Mesh> ArenaBuilder::PrismMesh(const std::vector<qb::Vector2>& outline, float thickness,
                                                  std::string name) {
    auto mesh = std::make_shared<qb::Mesh>(std::move(name));
    std::vector<qb::Vector3> vertices;
    std::vector<qb::Vector3> normals;
    std::vector<std::uint32_t> indices;
    auto add = [&](qb::Vector3 p, qb::Vector3 n) {
        vertices.push_back(p);
        normals.push_back(n);
        return static_cast<std::uint32_t>(vertices.size() - 1);
    };
    // Front faces wind so that (b − a) × (c − a) points along their normal.
    auto triangle = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, qb::Vector3 n) {
        // The winding is tested against the wanted normal and two corners are swapped when it
        // disagrees, so callers need not care about order. An outline turning from +x towards +z
        // gives a cross product pointing down, so the top fan is swapped and the bottom fan is
        // kept.
        qb::Vector3 cross = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        if (glm::dot(cross, n) < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    };
    const std::size_t n = outline.size();
    // Fewer than three corners enclose no area; the caller gets a named mesh without geometry.
    if (n < 3) return mesh;
    const qb::Vector3 up(0, 1, 0), down(0, -1, 0);
    std::uint32_t top = static_cast<std::uint32_t>(vertices.size());
    for (qb::Vector2 c : outline) add({c.x, 0, c.y}, up);
    // A fan from corner 0: four corners give (0, 1, 2) and (0, 2, 3). This covers the outline
    // exactly only when it is convex.
    for (std::uint32_t i = 1; i + 1 < n; ++i) triangle(top, top + i, top + i + 1, up);
    std::uint32_t bottom = static_cast<std::uint32_t>(vertices.size());
    for (qb::Vector2 c : outline) add({c.x, -thickness, c.y}, down);
    for (std::uint32_t i = 1; i + 1 < n; ++i) triangle(bottom, bottom + i, bottom + i + 1, down);
    for (std::size_t i = 0; i < n; ++i) {
        // The modulo closes the ring, joining the last corner to the first.
        qb::Vector2 a = outline[i], b = outline[(i + 1) % n];
        qb::Vector2 edge = b - a;
        // Corners by increasing angle: the outward side of an edge is to its right in x-z.
        qb::Vector3 normal = qb::math::Normalized(qb::Vector3(edge.y, 0, -edge.x));
        std::uint32_t q0 = add({a.x, 0, a.y}, normal), q1 = add({b.x, 0, b.y}, normal);
        std::uint32_t q2 = add({b.x, -thickness, b.y}, normal), q3 = add({a.x, -thickness, a.y}, normal);
        triangle(q0, q1, q2, normal);
        triangle(q0, q2, q3, normal);
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetIndices(std::move(indices));
    return mesh;
}

// Everything is placed locally under one root, so a caller can move the whole arena by its root.
// The children are made first and the BattlePlatform last, when the containers it is pointed at
// are filled.
qb::GameObject& ArenaBuilder::Build(const ArenaDefinition& arena, qb::Scene& scene) {
    GameLayers::EnsureNamed();
    qb::GameObject& root = scene.CreateObject(arena.name);
    qb::GameObject& spawns = Child(scene, root, "SpawnPoints");
    for (std::size_t i = 0; i < arena.spawnPoints.size(); ++i)
        Child(scene, spawns, qb::Format("Spawn {0}", i)).transform().SetLocalPosition(arena.spawnPoints[i]);

    qb::GameObject& partsRoot = Child(scene, root, "Parts");
    // Kept in the order of arena.parts, because neighbours are given as indices into that list.
    std::vector<BattlePlatformPart*> parts;
    for (std::size_t i = 0; i < arena.parts.size(); ++i) {
        const PartDefinition& definition = arena.parts[i];
        qb::GameObject& object = MakePart(scene, partsRoot, definition, static_cast<int>(i), arena.name, true);
        qb::GameObject& center = Child(scene, object, "Center");
        center.transform().SetLocalPosition(definition.center);
        auto& part = object.AddComponent<BattlePlatformPart>();
        part.centerPivot = &center;
        part.warningColor = definition.warningColor;
        parts.push_back(&part);
    }
    // A second pass, since a part may name a neighbour with a higher index that did not exist yet
    // in the first. Indices out of range are skipped. Links run one way: when part 0 lists 3, part
    // 3 is linked back only if its own list has 0.
    for (std::size_t i = 0; i < arena.parts.size(); ++i)
        for (int n : arena.parts[i].neighbours)
            if (n >= 0 && n < static_cast<int>(parts.size()))
                parts[i]->connectList.emplace_back(parts[static_cast<std::size_t>(n)]);

    MakeWater(scene, root, arena.water, true);
    qb::GameObject& kill = Child(scene, root, "KillVolume");
    const char* names[] = {"Ceiling", "Wall -X", "Wall +X", "Wall -Z", "Wall +Z"};
    std::vector<BoxVolume> boxes = arena.KillVolumeBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // The names follow the order of KillVolumeBoxes; the modulo keeps the index inside the
        // array, so a sixth box would be called Ceiling again.
        qb::GameObject& slab = Child(scene, kill, names[i % 5]);
        // The same tag as the water, so falling in and leaving through a wall or the ceiling look
        // alike to code that tests the tag.
        slab.SetTag(GameLayers::DeadAreaTag);
        slab.transform().SetLocalPosition(boxes[i].center);
        slab.AddComponent<qb::BoxCollider>(qb::BoxColliderDef{.size = boxes[i].size});
    }

    auto& platform = root.AddComponent<BattlePlatform>();
    platform.spawnPointContainer = &spawns;
    platform.breakablePartContainer = &partsRoot;
    platform.breakPatterns = arena.breakPatterns;
    return root;
}

// Only looks are built: no colliders, rigidbodies or part components, and the definition's spawn
// points, neighbours and break patterns are not used.
qb::GameObject& ArenaBuilder::BuildScenery(const ArenaDefinition& scenery, qb::Scene& scene) {
    qb::GameObject& root = scene.CreateObject(scenery.name);
    qb::GameObject& partsRoot = Child(scene, root, "Parts");
    for (std::size_t i = 0; i < scenery.parts.size(); ++i)
        MakePart(scene, partsRoot, scenery.parts[i], static_cast<int>(i), scenery.name, false);
    MakeWater(scene, root, scenery.water, false);
    return root;
}

// The scenery is read only during the call, so the caller may pass a local. Null gives a bare Home
// object, which leaves MapManager's home set either way.
qb::GameObject& ArenaBuilder::BuildMapManager(qb::Scene& scene, const ArenaDefinition* homeScenery) {
    GameLayers::EnsureNamed();
    qb::GameObject& root = scene.CreateObject(MapManagerTemplate);
    qb::GameObject& home = homeScenery ? BuildScenery(*homeScenery, scene) : scene.CreateObject("Home");
    // BuildScenery names its root after the definition; renaming gives the object the same name in
    // both cases.
    home.SetName("Home");
    home.transform().SetParent(&root.transform(), false);
    qb::GameObject& battlefield = Child(scene, root, "Battlefield");
    qb::GameObject& pivot = Child(scene, battlefield, "Platform Pivot");
    // The map starts with home showing and the battlefield off, and the pivot below it is inactive
    // along with it.
    battlefield.SetActive(false);
    auto& maps = root.AddComponent<MapManager>();
    maps.home = &home;
    maps.battlefield = &battlefield;
    maps.battlefieldPlatformPivot = &pivot;
    return root;
}

void ArenaBuilder::RegisterTemplate(std::string_view key, ArenaDefinition arena) {
    // The closure shares one const definition, so copies of the registered function stay cheap and
    // no build can alter the arena for the next.
    auto shared = std::make_shared<const ArenaDefinition>(std::move(arena));
    qb::Templates::Register(key, [shared](qb::Scene& scene) -> qb::GameObject& { return Build(*shared, scene); });
}

int ArenaBuilder::RegisterTemplates(const std::shared_ptr<const qb::AssetStore>& store) {
    if (!store) {
        qb::Log::Warning("ArenaBuilder: no asset store; no arena template is registered");
        return 0;
    }
    // The registered builders outlive this call; holding the store weakly keeps them from
    // prolonging its life, and each build has to lock it first.
    std::weak_ptr<const qb::AssetStore> weak = store;
    int count = 0;
    for (const qb::CatalogueEntry& entry : store->GetCatalogue().Entries()) {
        // Only template entries under the arena folder are taken and counted. The map manager's
        // template, registered below, is not in the returned count.
        if (entry.kind != qb::AssetKind::Template || !entry.file.starts_with(ArenaFolder)) continue;
        ++count;
        std::string key = entry.key;
        // Read and parsed once: every match on the arena builds from the same definition.
        auto loaded = std::make_shared<std::optional<ArenaDefinition>>();
        qb::Templates::Register(entry.templateName, [weak, key, loaded](qb::Scene& scene) -> qb::GameObject& {
            // The lock comes before the cached definition is looked at, so once the store is gone
            // even an arena already loaded is built empty.
            auto locked = weak.lock();
            if (!locked) {
                qb::Log::Error("Arena '{0}': the asset store is gone; an empty arena is made", key);
                return EmptyArena(scene, key);
            }
            // Only a successful load is kept. After a failure the optional stays empty, and the
            // next build of this arena reads the file again.
            if (!*loaded) {
                auto path = locked->Locate(key);
                auto arena = path ? ArenaDefinition::Load(path.Value(), key)
                                  : qb::Result<ArenaDefinition>(qb::Error{path.ErrorMessage()});
                if (!arena) {
                    qb::Log::Error("Arena '{0}' cannot be built: {1}", key, arena.ErrorMessage());
                    return EmptyArena(scene, key);
                }
                *loaded = std::move(arena.Value());
            }
            return Build(**loaded, scene);
        });
    }
    qb::Templates::Register(MapManagerTemplate, [weak](qb::Scene& scene) -> qb::GameObject& {
        auto locked = weak.lock();
        // Having no home scenery is a normal case and passes without a log line; scenery that is
        // there but cannot be read or parsed is logged below. Both end with the bare Home.
        if (!locked || !locked->Contains(HomeSceneryKey)) return BuildMapManager(scene, nullptr);
        // Unlike the arenas, the scenery is loaded anew at each build, and the definition lives
        // just long enough for BuildMapManager to read it.
        auto json = locked->LoadJson(HomeSceneryKey);
        auto scenery = json ? ArenaDefinition::FromJson(json.Value(), HomeSceneryKey)
                            : qb::Result<ArenaDefinition>(qb::Error{json.ErrorMessage()});
        if (!scenery) {
            qb::Log::Error("The home scenery cannot be built: {0}", scenery.ErrorMessage());
            return BuildMapManager(scene, nullptr);
        }
        return BuildMapManager(scene, &scenery.Value());
    });
    return count;
}

}  // namespace quorble
