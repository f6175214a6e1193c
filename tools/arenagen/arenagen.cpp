// arenagen: writes the game's arenas and the home scenery as content files.
//
//   arenagen --out <content folder>     writes arenas/<name>.json and scenery/HomeScenery.json
//   arenagen --check <content folder>   exit status 1 (and the names) when a file differs from what it makes
//   arenagen --list                     prints the arena names
//
// Three arenas of different shapes: a field of 37 hexagons, a ring of 18 sectors joined to a hub by three
// bridges, and five square islands in a cross joined by bridges. Every part's origin is the middle of its
// walking surface (y = 0), parts are 1 thick, the water's top lies 2 below the arena (above the depth of 8 a
// sunk part reaches, so a sunk part never stays a dry floor), and walls and a ceiling close the space around.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;
constexpr double kPi = 3.14159265358979323846;
constexpr double kThickness = 1.0;
constexpr double kSpawnHeight = 0.02;  // spawn points lie this far above their part
constexpr double kWaterTop = -2.0;
constexpr double kWaterDepth = 20.0;
constexpr double kWaterMargin = 150.0;  // water beyond the arena's farthest corner
constexpr double kKillHeight = 150.0;
constexpr double kKillThickness = 10.0;

struct Colour {
    double r, g, b, a = 1;
};

const Colour kWarning{1.0, 0.22, 0.15};

struct Part {
    std::string shape;  // "hex", "box", "sector"
    double radius = 0, sizeX = 0, sizeZ = 0, inner = 0, outer = 0, angle = 0;
    double x = 0, y = 0, z = 0, yaw = 0;
    Colour colour{1, 1, 1};
    std::vector<int> neighbours;
};

struct Arena {
    std::string name;
    std::string summary;
    std::vector<Part> parts;
    std::vector<int> spawnParts;  // a spawn point on the middle of each of these parts
    std::vector<std::vector<int>> patterns;
    Colour water{0.15, 0.45, 0.8};
    double extent = 0;  // farthest corner from the origin
};

double Round(double v) {
    double r = std::round(v * 10000.0) / 10000.0;
    return r == 0 ? 0.0 : r;  // no "-0"
}

Json Number(double v) {
    double r = Round(v);
    if (r == std::floor(r) && std::abs(r) < 1e9) return Json(static_cast<long long>(r));
    return Json(r);
}

Json Vec3(double x, double y, double z) { return Json::array({Number(x), Number(y), Number(z)}); }

Json ColourJson(const Colour& c) {
    Json j = Json::object();
    j["r"] = Number(c.r);
    j["g"] = Number(c.g);
    j["b"] = Number(c.b);
    j["a"] = Number(c.a);
    return j;
}

void Link(Arena& arena, int a, int b) {
    auto add = [](std::vector<int>& list, int v) {
        if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
    };
    add(arena.parts[static_cast<std::size_t>(a)].neighbours, b);
    add(arena.parts[static_cast<std::size_t>(b)].neighbours, a);
}

int AddPart(Arena& arena, Part part) {
    arena.parts.push_back(std::move(part));
    return static_cast<int>(arena.parts.size()) - 1;
}

// Every part in order of falling distance from `last`'s centre (ties by index), so the breaking closes in on
// that part, which never breaks.
std::vector<int> ClosingIn(const Arena& arena, int last) {
    std::vector<int> order(arena.parts.size());
    std::iota(order.begin(), order.end(), 0);
    const Part& target = arena.parts[static_cast<std::size_t>(last)];
    auto distance = [&](int i) {
        const Part& p = arena.parts[static_cast<std::size_t>(i)];
        return std::hypot(p.x - target.x, p.z - target.z);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        double da = Round(distance(a)), db = Round(distance(b));
        return da != db ? da > db : a < b;
    });
    return order;
}

// ---- The hexagon field ----------------------------------------------------------------------------------------

// Flat-topped hexagons (two corners on the x axis) in axial coordinates.
struct Axial {
    int q, r;
    int Ring() const { return (std::abs(q) + std::abs(r) + std::abs(q + r)) / 2; }
};
const Axial kHexDirections[6] = {{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}, {0, 1}};

void HexCentre(Axial a, double radius, double& x, double& z) {
    x = 1.5 * radius * a.q;
    z = std::sqrt(3.0) * radius * (a.r + a.q / 2.0);
}

// The cells of a hexagon of `rings` rings, ring by ring, each ring in angular order.
std::vector<Axial> HexCells(int rings) {
    std::vector<Axial> cells{{0, 0}};
    for (int ring = 1; ring <= rings; ++ring) {
        Axial cell{kHexDirections[4].q * ring, kHexDirections[4].r * ring};
        for (int side = 0; side < 6; ++side)
            for (int step = 0; step < ring; ++step) {
                cells.push_back(cell);
                cell = {cell.q + kHexDirections[side].q, cell.r + kHexDirections[side].r};
            }
    }
    return cells;
}

void AddHexCluster(Arena& arena, int rings, double radius, const std::vector<Colour>& ringColours,
                   std::vector<int>& indices) {
    std::vector<Axial> cells = HexCells(rings);
    std::map<std::pair<int, int>, int> byCell;
    for (const Axial& cell : cells) {
        Part part;
        part.shape = "hex";
        part.radius = radius;
        HexCentre(cell, radius, part.x, part.z);
        part.colour = ringColours[static_cast<std::size_t>(cell.Ring()) % ringColours.size()];
        int index = AddPart(arena, part);
        byCell[{cell.q, cell.r}] = index;
        indices.push_back(index);
    }
    for (const Axial& cell : cells)
        for (const Axial& d : kHexDirections) {
            auto it = byCell.find({cell.q + d.q, cell.r + d.r});
            if (it != byCell.end()) Link(arena, byCell[{cell.q, cell.r}], it->second);
        }
}

Arena Hexfield() {
    Arena arena;
    arena.name = "Arena_Hexfield";
    arena.summary = "a field of 37 hexagons";
    arena.water = {0.12, 0.42, 0.78};
    const double radius = 2.0;
    std::vector<int> cells;
    AddHexCluster(arena, 3, radius, {{1.0, 0.82, 0.36}, {0.98, 0.56, 0.42}, {0.36, 0.78, 0.72}, {0.62, 0.58, 0.9}},
                  cells);
    // Spawn points: the centre and the twelve cells of ring 2.
    for (int i : cells) {
        const Part& p = arena.parts[static_cast<std::size_t>(i)];
        double d = std::hypot(p.x, p.z);
        if (d < 0.01 || std::abs(d - 2 * std::sqrt(3.0) * radius) < 0.01 || std::abs(d - 6.0) < 0.01)
            arena.spawnParts.push_back(i);
    }
    // Outside in, ring by ring, to the centre; and closing in on three cells of ring 2.
    std::vector<int> spiral(cells.rbegin(), cells.rend());
    arena.patterns.push_back(spiral);
    for (int k : {7, 11, 15}) arena.patterns.push_back(ClosingIn(arena, cells[static_cast<std::size_t>(k)]));
    arena.extent = 3 * std::sqrt(3.0) * radius + radius;
    return arena;
}

// ---- The ring with bridges -----------------------------------------------------------------------------------

Arena Ring() {
    Arena arena;
    arena.name = "Arena_Ring";
    arena.summary = "a ring of 18 sectors joined to a hub of seven hexagons by three bridges";
    arena.water = {0.1, 0.5, 0.72};
    const double hexRadius = 2.0, inner = 10.0, outer = 14.0, sectorAngle = 20.0, bridgeWidth = 2.0;
    std::vector<int> hub;
    AddHexCluster(arena, 1, hexRadius, {{0.98, 0.9, 0.5}, {0.95, 0.74, 0.38}}, hub);

    std::vector<int> ring;
    for (int k = 0; k < 18; ++k) {
        Part part;
        part.shape = "sector";
        part.inner = inner;
        part.outer = outer;
        part.angle = sectorAngle;
        part.yaw = k * sectorAngle;
        double middle = (inner + outer) / 2, a = part.yaw * kPi / 180;
        part.x = middle * std::sin(a);
        part.z = middle * std::cos(a);
        part.colour = k % 2 == 0 ? Colour{0.42, 0.74, 0.9} : Colour{0.54, 0.84, 0.86};
        ring.push_back(AddPart(arena, part));
    }
    for (int k = 0; k < 18; ++k)
        Link(arena, ring[static_cast<std::size_t>(k)], ring[static_cast<std::size_t>((k + 1) % 18)]);

    // Bridges at yaw 0, 120 and 240, each from the flat outer edge of a hub hexagon to a sector's inner chord.
    const double hubEdge = std::sqrt(3.0) * hexRadius + std::sqrt(3.0) / 2 * hexRadius;
    const double ringChord = inner * std::cos(sectorAngle / 2 * kPi / 180);
    const double piece = (ringChord - hubEdge) / 2;
    std::vector<int> bridges;
    for (int b = 0; b < 3; ++b) {
        double yaw = 120.0 * b, a = yaw * kPi / 180;
        // The hub hexagon in that direction: the one whose centre lies along it.
        int hubCell = -1;
        for (int i : hub) {
            const Part& p = arena.parts[static_cast<std::size_t>(i)];
            double d = std::hypot(p.x, p.z);
            if (d > 0.01 && std::abs(p.x / d - std::sin(a)) < 1e-6 && std::abs(p.z / d - std::cos(a)) < 1e-6)
                hubCell = i;
        }
        int previous = hubCell;
        for (int s = 0; s < 2; ++s) {
            Part part;
            part.shape = "box";
            part.sizeX = bridgeWidth;
            part.sizeZ = piece;
            part.yaw = yaw;
            double d = hubEdge + piece * (s + 0.5);
            part.x = d * std::sin(a);
            part.z = d * std::cos(a);
            part.colour = {0.72, 0.52, 0.34};
            int index = AddPart(arena, part);
            bridges.push_back(index);
            Link(arena, previous, index);
            previous = index;
        }
        Link(arena, previous, ring[static_cast<std::size_t>(6 * b)]);
    }
    for (std::size_t k = 0; k < ring.size(); k += 2) arena.spawnParts.push_back(ring[k]);
    for (int i : {hub[0], hub[2], hub[4], hub[6]}) arena.spawnParts.push_back(i);

    // The ring goes first, round from sector 9, then the bridges and the hub's rim; the centre stays.
    std::vector<int> ringFirst;
    for (int k = 0; k < 18; ++k) ringFirst.push_back(ring[static_cast<std::size_t>((9 + k) % 18)]);
    ringFirst.insert(ringFirst.end(), bridges.begin(), bridges.end());
    for (std::size_t i = hub.size(); i-- > 1;) ringFirst.push_back(hub[i]);
    ringFirst.push_back(hub[0]);
    arena.patterns.push_back(ringFirst);
    // The hub goes first, then the bridges, then the ring round to sector 12.
    std::vector<int> hubFirst(hub.begin(), hub.end());
    hubFirst.insert(hubFirst.end(), bridges.begin(), bridges.end());
    for (int k = 0; k < 18; ++k) hubFirst.push_back(ring[static_cast<std::size_t>((13 + k) % 18)]);
    arena.patterns.push_back(hubFirst);
    // Closing in on sector 4 and on the centre.
    arena.patterns.push_back(ClosingIn(arena, ring[4]));
    arena.patterns.push_back(ClosingIn(arena, hub[0]));
    arena.extent = std::hypot(outer, outer * std::tan(sectorAngle / 2 * kPi / 180));
    return arena;
}

// ---- Islands in a cross --------------------------------------------------------------------------------------

Arena Cross() {
    Arena arena;
    arena.name = "Arena_Cross";
    arena.summary = "five square islands in a cross, joined by bridges";
    arena.water = {0.1, 0.46, 0.66};
    const double tile = 3.0, bridgeWidth = 2.0;
    auto square = [&](double x, double z, double sx, double sz, Colour colour) {
        Part part;
        part.shape = "box";
        part.sizeX = sx;
        part.sizeZ = sz;
        part.x = x;
        part.z = z;
        part.colour = colour;
        return AddPart(arena, part);
    };
    // The centre island: 3 × 3 tiles, row by row.
    int centre[3][3];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            centre[row][col] = square((col - 1) * tile, (row - 1) * tile, tile, tile,
                                      (row + col) % 2 == 0 ? Colour{0.96, 0.86, 0.6} : Colour{0.92, 0.78, 0.52});
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (col < 2) Link(arena, centre[row][col], centre[row][col + 1]);
            if (row < 2) Link(arena, centre[row][col], centre[row + 1][col]);
        }

    struct Arm {
        double dx, dz;   // direction
        int centreTile;  // the centre island's tile it leaves from
        Colour colour;
    };
    const Arm arms[4] = {{1, 0, centre[1][2], {0.5, 0.8, 0.42}},
                         {0, 1, centre[2][1], {0.42, 0.74, 0.56}},
                         {-1, 0, centre[1][0], {0.62, 0.82, 0.38}},
                         {0, -1, centre[0][1], {0.46, 0.7, 0.46}}};
    std::vector<int> bridges, islands[4];
    for (int a = 0; a < 4; ++a) {
        const Arm& arm = arms[a];
        bool alongX = arm.dx != 0;
        int previous = arm.centreTile;
        for (int s = 0; s < 2; ++s) {
            double d = 1.5 * tile + tile * (s + 0.5);
            int index = square(arm.dx * d, arm.dz * d, alongX ? tile : bridgeWidth, alongX ? bridgeWidth : tile,
                               {0.7, 0.5, 0.33});
            bridges.push_back(index);
            Link(arena, previous, index);
            previous = index;
        }
        // The island: 2 × 2 tiles; the near row touches the bridge.
        int cells[2][2];
        for (int along = 0; along < 2; ++along)
            for (int across = 0; across < 2; ++across) {
                double d = 3.5 * tile + tile * (along + 0.5);
                double side = (across - 0.5) * tile;
                cells[along][across] =
                    square(arm.dx * d + (alongX ? 0 : side), arm.dz * d + (alongX ? side : 0), tile, tile, arm.colour);
                islands[a].push_back(cells[along][across]);
            }
        Link(arena, cells[0][0], cells[0][1]);
        Link(arena, cells[1][0], cells[1][1]);
        Link(arena, cells[0][0], cells[1][0]);
        Link(arena, cells[0][1], cells[1][1]);
        Link(arena, previous, cells[0][0]);
        Link(arena, previous, cells[0][1]);
        arena.spawnParts.push_back(cells[1][0]);
        arena.spawnParts.push_back(cells[1][1]);
    }
    for (int i : {centre[1][1], centre[0][0], centre[0][2], centre[2][0], centre[2][2]}) arena.spawnParts.push_back(i);

    // The islands' far rows, their near rows, the bridges, the centre's rim; the middle tile stays.
    std::vector<int> inward;
    for (int row : {2, 3, 0, 1})
        for (int a = 0; a < 4; ++a) inward.push_back(islands[a][static_cast<std::size_t>(row)]);
    inward.insert(inward.end(), bridges.begin(), bridges.end());
    for (int i : {centre[0][0], centre[2][2], centre[0][2], centre[2][0], centre[0][1], centre[2][1], centre[1][0],
                  centre[1][2], centre[1][1]})
        inward.push_back(i);
    arena.patterns.push_back(inward);
    // The centre goes first and cuts the arms apart; then the arms, one after another, to the +x island's far row.
    std::vector<int> centreFirst;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) centreFirst.push_back(centre[row][col]);
    for (int a : {1, 3, 2, 0}) {
        centreFirst.push_back(bridges[static_cast<std::size_t>(2 * a)]);
        centreFirst.push_back(bridges[static_cast<std::size_t>(2 * a + 1)]);
        for (int cell : {0, 1, 3, 2}) centreFirst.push_back(islands[a][static_cast<std::size_t>(cell)]);
    }
    arena.patterns.push_back(centreFirst);
    arena.patterns.push_back(ClosingIn(arena, islands[1][3]));
    arena.extent = std::hypot(5.5 * tile, tile);
    return arena;
}

// ---- The home scenery ----------------------------------------------------------------------------------------

Arena HomeScenery() {
    Arena arena;
    arena.name = "HomeScenery";
    arena.summary = "the island behind the main menu";
    arena.water = {0.16, 0.5, 0.82};
    std::vector<int> cells;
    AddHexCluster(arena, 1, 1.6, {{1.0, 0.84, 0.42}, {0.56, 0.82, 0.6}}, cells);
    arena.extent = 2 * std::sqrt(3.0) * 1.6 + 1.6;
    return arena;
}

// ---- Output --------------------------------------------------------------------------------------------------

Json ToJson(const Arena& arena) {
    Json j = Json::object();
    j["name"] = arena.name;
    j["summary"] = arena.summary;
    Json parts = Json::array();
    for (const Part& p : arena.parts) {
        Json part = Json::object();
        part["shape"] = p.shape;
        if (p.shape == "hex") part["radius"] = Number(p.radius);
        if (p.shape == "box") part["size"] = Json::array({Number(p.sizeX), Number(p.sizeZ)});
        if (p.shape == "sector") {
            part["innerRadius"] = Number(p.inner);
            part["outerRadius"] = Number(p.outer);
            part["angle"] = Number(p.angle);
        }
        part["thickness"] = Number(kThickness);
        part["position"] = Vec3(p.x, p.y, p.z);
        part["yaw"] = Number(p.yaw);
        part["color"] = ColourJson(p.colour);
        part["warningColor"] = ColourJson(kWarning);
        part["center"] = Vec3(0, 0, 0);
        std::vector<int> neighbours = p.neighbours;
        std::sort(neighbours.begin(), neighbours.end());
        part["neighbours"] = neighbours;
        parts.push_back(part);
    }
    j["parts"] = parts;
    Json spawns = Json::array();
    for (int i : arena.spawnParts) {
        const Part& p = arena.parts[static_cast<std::size_t>(i)];
        spawns.push_back(Vec3(p.x, p.y + kSpawnHeight, p.z));
    }
    j["spawnPoints"] = spawns;
    Json patterns = Json::array();
    for (const auto& pattern : arena.patterns) {
        std::string text;
        for (int i : pattern) {
            if (!text.empty()) text += '-';
            text += std::to_string(i);
        }
        patterns.push_back(text);
    }
    j["breakPatterns"] = patterns;
    const double width = 2 * (arena.extent + kWaterMargin);
    Json water = Json::object();
    water["center"] = Vec3(0, kWaterTop - kWaterDepth / 2, 0);
    water["size"] = Vec3(width, kWaterDepth, width);
    water["color"] = ColourJson(arena.water);
    j["water"] = water;
    Json kill = Json::object();
    kill["height"] = Number(kKillHeight);
    kill["thickness"] = Number(kKillThickness);
    j["killVolume"] = kill;
    return j;
}

// One part per line keeps the files readable and their diffs small.
std::string Write(const Json& j) {
    std::ostringstream out;
    out << "{\n";
    bool firstMember = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        out << (firstMember ? "" : ",\n") << "  " << Json(it.key()).dump() << ": ";
        firstMember = false;
        if (it.value().is_array() &&
            (it.key() == "parts" || it.key() == "spawnPoints" || it.key() == "breakPatterns")) {
            out << "[\n";
            for (std::size_t i = 0; i < it.value().size(); ++i)
                out << "    " << it.value()[i].dump() << (i + 1 < it.value().size() ? ",\n" : "\n");
            out << "  ]";
        } else {
            out << it.value().dump();
        }
    }
    out << "\n}\n";
    return out.str();
}

struct Output {
    std::filesystem::path relative;
    std::string text;
};

std::vector<Output> Outputs() {
    std::vector<Output> outputs;
    for (const Arena& arena : {Hexfield(), Ring(), Cross()})
        outputs.push_back({std::filesystem::path("arenas") / (arena.name + ".json"), Write(ToJson(arena))});
    outputs.push_back({std::filesystem::path("scenery") / "HomeScenery.json", Write(ToJson(HomeScenery()))});
    return outputs;
}

void Usage(std::FILE* to) {
    std::fputs(
        "arenagen: writes the game's arenas and the home scenery as content files.\n"
        "  arenagen --out <content folder>     writes arenas/<name>.json and scenery/HomeScenery.json\n"
        "  arenagen --check <content folder>   exit status 1 when a committed file differs from the output\n"
        "  arenagen --list                     prints the arena names and what they are\n"
        "  arenagen --help                     this text\n",
        to);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        Usage(stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--list") {
        for (const Arena& arena : {Hexfield(), Ring(), Cross()})
            std::printf("%s: %s, %zu parts\n", arena.name.c_str(), arena.summary.c_str(), arena.parts.size());
        return 0;
    }
    if (args.size() != 2 || (args[0] != "--out" && args[0] != "--check")) {
        Usage(stderr);
        return 2;
    }
    const std::filesystem::path root = args[1];
    int differing = 0;
    for (const Output& output : Outputs()) {
        std::filesystem::path path = root / output.relative;
        if (args[0] == "--check") {
            std::ifstream in(path, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            if (!in || text.str() != output.text) {
                std::fprintf(stderr, "arenagen: %s differs from the generator's output\n", path.string().c_str());
                ++differing;
            }
            continue;
        }
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << output.text;
        out.close();
        if (!out) {
            std::fprintf(stderr, "arenagen: cannot write %s\n", path.string().c_str());
            return 1;
        }
        std::printf("arenagen: wrote %s\n", path.string().c_str());
    }
    return differing == 0 ? 0 : 1;
}
