// ArenaDefinition: an arena as its content file describes it (content/arenas/*.json), and the checks that
// shipped arenas must pass.
//
// The file reads (lengths in units, angles in degrees, colours as the data tables write them):
//   {
//     "name": "Arena_Hexfield",
//     "summary": "a field of 37 hexagons",        for people; not read
//     "parts": [                                 a part's place in this list is its Index
//       {"shape": "hex", "radius": 2,            hex: corner radius; two corners on the local x axis
//        "thickness": 1,                         the part reaches this far below its walking surface
//        "position": [0, 0, 0], "yaw": 0,        the part's origin: the middle of its walking surface
//        "color": {"r": 1, "g": 0.8, "b": 0.4, "a": 1}, "warningColor": {...},
//        "center": [0, 0, 0],                    where NPCs walk to, local, on the walking surface
//        "neighbours": [1, 2, 3]},
//       {"shape": "box", "size": [3, 3], ...},   box: edge lengths on local x and z
//       {"shape": "sector", "innerRadius": 10, "outerRadius": 14, "angle": 20, ...}
//                                                sector of a ring, centred on the local +z axis, whose
//                                                ring centre lies (inner + outer) / 2 behind the origin;
//                                                drawn and collided as the convex hull of its four corners
//     ],
//     "spawnPoints": [[x, y, z], ...],
//     "breakPatterns": ["4-9-2", ...],
//     "water": {"center": [0, -12, 0], "size": [400, 20, 400], "color": {...}},
//     "killVolume": {"height": 120, "thickness": 10}   walls around the water and a ceiling, so that whatever
//                                                      leaves the arena at any speed meets "DeadArea"
//   }
//
// Reading keeps what it can: a file whose top level is not an object, or that has no usable part list, is
// an error; a bad field is logged (naming the arena) and takes its default; bad neighbours, spawn points and
// patterns are left out (logged). Without water or kill volume, safe ones are made below and around the parts.
// Validate() is the content lint the shipped arenas pass; the game itself copes with arenas that fail it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/base/Result.h"
#include "platform/json/Json.h"

namespace quorble {

enum class PartShape { Hex, Box, Sector };

struct PartDefinition {
    PartShape shape = PartShape::Box;
    float radius = 2;        // hex
    qb::Vector2 size{3, 3};  // box: x and z
    float innerRadius = 8;   // sector
    float outerRadius = 12;  // sector
    float angle = 30;        // sector, degrees
    float thickness = 1;
    qb::Vector3 position{0};
    float yaw = 0;
    qb::Color color{1, 1, 1, 1};
    qb::Color warningColor{1, 0.25f, 0.2f, 1};
    qb::Vector3 center{0};
    std::vector<int> neighbours;

    // Corners of the walking surface in local x and z, in order of increasing angle about the origin.
    std::vector<qb::Vector2> Outline() const;
    // The same corners in world x and z (position and yaw applied).
    std::vector<qb::Vector2> WorldOutline() const;
    // A local x-z point in world x-z.
    qb::Vector2 ToWorld(qb::Vector2 local) const;
    float Top() const { return position.y; }
    float Bottom() const { return position.y - thickness; }
};

struct WaterDefinition {
    qb::Vector3 center{0, -12, 0};
    qb::Vector3 size{400, 20, 400};
    qb::Color color{0.15f, 0.45f, 0.8f, 1};

    float Top() const { return center.y + size.y * 0.5f; }
    float Bottom() const { return center.y - size.y * 0.5f; }
};

struct KillVolumeDefinition {
    float height = 120;    // from the water's top to the ceiling's underside
    float thickness = 10;  // of the walls and the ceiling
};

// One solid box of the kill volume, in world space.
struct BoxVolume {
    qb::Vector3 center{0};
    qb::Vector3 size{1};
};

struct ArenaDefinition {
    static constexpr int MinSpawnPoints = 9;              // a match places nine characters on distinct points
    static constexpr float SpawnHeightTolerance = 0.05f;  // a spawn point lies at most this far above its part
    static constexpr float SpawnEdgeMargin = 0.5f;        // and at least this far inside its part's edges
    static constexpr float NeighbourGap = 0.1f;           // neighbours' edges lie at most this far apart

    std::string name;
    std::vector<PartDefinition> parts;
    std::vector<qb::Vector3> spawnPoints;
    std::vector<std::string> breakPatterns;
    WaterDefinition water;
    KillVolumeDefinition killVolume;

    static qb::Result<ArenaDefinition> FromJson(const qb::Json& json, std::string_view name);
    static qb::Result<ArenaDefinition> Load(const std::filesystem::path& file, std::string_view name);

    // The walls and the ceiling around the water.
    std::vector<BoxVolume> KillVolumeBoxes() const;
    // The part whose walking surface holds the point (x and z inside by `margin`, y from its top to 0.05
    // above), or −1.
    int PartUnder(const qb::Vector3& point, float margin = SpawnEdgeMargin) const;
    // Every way the arena breaks the rules the game relies on; empty when it keeps them all.
    std::vector<std::string> Validate() const;
};

const char* ToString(PartShape shape);

}  // namespace quorble
