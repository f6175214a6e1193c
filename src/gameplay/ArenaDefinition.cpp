// Reading arena content files, their geometry, and the content lint.
#include "gameplay/ArenaDefinition.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <queue>
#include <set>

#include "gameplay/BattlePlatformPart.h"
#include "platform/base/Format.h"
#include "platform/log/Log.h"
#include "platform/storage/Files.h"

namespace quorble {
namespace {

// Reads fields of one JSON object, logging each bad field with the arena's name and the field's place.
class FieldReader {
public:
    FieldReader(const qb::Json& object, std::string_view arena, std::string where)
        : object_(object), arena_(arena), where_(std::move(where)) {}

    // Missing, explicitly null and non-object cases all come back as nullptr, so the readers below
    // treat "key": null like an absent key and take the fallback without a warning. The pointer
    // aims into the object being read and is valid only as long as that JSON is.
    const qb::Json* Find(std::string_view name) const {
        if (!object_.is_object()) return nullptr;
        auto it = object_.find(std::string(name));
        if (it == object_.end() || it->is_null()) return nullptr;
        return &*it;
    }

    // The text says the default is used, so a caller must go on with its fallback or default value
    // after calling this, not with what it read.
    void Warn(std::string_view name, std::string_view problem) const {
        qb::Log::Warning("Arena '{0}': {1} \"{2}\" {3}; the default is used", arena_, where_, name, problem);
    }

    // A finite number, optionally at least `min` (exclusive when `positive`); else the fallback.
    float Number(std::string_view name, float fallback, std::optional<float> min = std::nullopt,
                 bool positive = false) const {
        const qb::Json* value = Find(name);
        if (!value) return fallback;
        if (!value->is_number()) {
            Warn(name, "is not a number");
            return fallback;
        }
        // The limits are tested on the double, before narrowing, so a number such as 1e300 is
        // refused here and never reaches the cast to float.
        double v = value->get<double>();
        if (!std::isfinite(v) || std::abs(v) > 1e6) {
            Warn(name, "is not a usable number");
            return fallback;
        }
        // With min = 0 and positive set, 0 itself is refused; without positive, a value equal to
        // the minimum passes. FromJson uses the exclusive form for radii, angles and thicknesses,
        // where 0 would give a shape with no area or depth.
        if (min && (positive ? v <= *min : v < *min)) {
            Warn(name, positive ? "must be positive" : "is too small");
            return fallback;
        }
        return static_cast<float>(v);
    }

    // One bad component gives up the whole vector: [1, "x", 3] yields the fallback, not a mix of
    // read and default components.
    qb::Vector3 Vector(std::string_view name, qb::Vector3 fallback) const {
        const qb::Json* value = Find(name);
        if (!value) return fallback;
        if (auto v = ReadVector3(*value)) return *v;
        Warn(name, "is not three finite numbers");
        return fallback;
    }

    // With positive set, both components must be above 0, which keeps a box part from collapsing
    // to a line or turning its corner order around.
    qb::Vector2 Vector2(std::string_view name, qb::Vector2 fallback, bool positive) const {
        const qb::Json* value = Find(name);
        if (!value) return fallback;
        if (value->is_array() && value->size() == 2 && (*value)[0].is_number() && (*value)[1].is_number()) {
            qb::Vector2 v((*value)[0].get<float>(), (*value)[1].get<float>());
            if (std::isfinite(v.x) && std::isfinite(v.y) && (!positive || (v.x > 0 && v.y > 0))) return v;
        }
        Warn(name, positive ? "is not two positive numbers" : "is not two finite numbers");
        return fallback;
    }

    qb::Color Colour(std::string_view name, qb::Color fallback) const {
        const qb::Json* value = Find(name);
        if (!value) return fallback;
        if (value->is_object()) {
            // Starting from the fallback lets a file give only some channels: {"r": 1} changes red
            // and keeps the other three. A single bad channel discards the ones already read,
            // because c is returned only when ok is still true.
            qb::Color c = fallback;
            bool ok = true;
            const char* channels[] = {"r", "g", "b", "a"};
            for (int i = 0; i < 4; ++i) {
                auto it = value->find(channels[i]);
                if (it == value->end()) continue;  // a missing alpha reads as the fallback's
                if (!it->is_number() || !std::isfinite(it->get<double>())) {
                    ok = false;
                    break;
                }
                // Out-of-range channels are pulled into 0..1 without a warning, so 1.5 is stored
                // as 1.
                c[i] = std::clamp(it->get<float>(), 0.0f, 1.0f);
            }
            if (ok) return c;
        }
        Warn(name, "is not a colour {\"r\", \"g\", \"b\", \"a\"}");
        return fallback;
    }

    // Static and silent, because spawn points are bare list entries with no field name to report.
    // It returns nullopt and leaves the message to the caller.
    static std::optional<qb::Vector3> ReadVector3(const qb::Json& value) {
        if (!value.is_array() || value.size() != 3) return std::nullopt;
        qb::Vector3 v;
        for (int i = 0; i < 3; ++i) {
            if (!value[i].is_number()) return std::nullopt;
            double d = value[i].get<double>();
            if (!std::isfinite(d) || std::abs(d) > 1e6) return std::nullopt;
            v[i] = static_cast<float>(d);
        }
        return v;
    }

private:
    // The object is held by reference and the arena name as a view, so both must outlive the
    // reader. FromJson keeps to this by using each reader only while the parsed file and the name
    // argument are alive.
    const qb::Json& object_;
    std::string_view arena_;
    // Held as an own string, since callers pass a temporary made by Format.
    std::string where_;
};

// The z part of the 3D cross product. It is positive when b points to the left of a, with x to the
// right and the second component (world z) upward; InsideDepth and SegmentsCross both build on
// this sign.
float Cross(qb::Vector2 a, qb::Vector2 b) { return a.x * b.y - a.y * b.x; }

// The projection t is clamped to the segment, so beyond an end the distance is taken to that end.
// For a = (0, 0), b = (2, 0), p = (5, 4), t is 10 / 4 = 2.5, clamped to 1, and the result is the
// distance to (2, 0), which is 5. A segment of zero length uses t = 0 instead of dividing by zero.
float PointSegmentDistance(qb::Vector2 p, qb::Vector2 a, qb::Vector2 b) {
    qb::Vector2 ab = b - a;
    float lengthSquared = glm::dot(ab, ab);
    float t = lengthSquared > 0 ? std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// True only for a proper crossing, where the ends of each segment lie strictly on opposite sides
// of the other. Touching ends and collinear overlaps return false; OutlineGap still gets 0 for
// those from its point distances.
bool SegmentsCross(qb::Vector2 a, qb::Vector2 b, qb::Vector2 c, qb::Vector2 d) {
    float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
    float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

// Distance between the edges of two convex outlines (0 where edges cross).
float OutlineGap(const std::vector<qb::Vector2>& a, const std::vector<qb::Vector2>& b) {
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < a.size(); ++i) {
        qb::Vector2 a0 = a[i], a1 = a[(i + 1) % a.size()];
        for (std::size_t j = 0; j < b.size(); ++j) {
            qb::Vector2 b0 = b[j], b1 = b[(j + 1) % b.size()];
            if (SegmentsCross(a0, a1, b0, b1)) return 0;
            // Two segments that do not cross are closest at an end of one of them, so these four
            // point distances are enough. Only edges are measured: an outline wholly inside
            // another gets the distance between their borders, not 0.
            best = std::min({best, PointSegmentDistance(a0, b0, b1), PointSegmentDistance(a1, b0, b1),
                             PointSegmentDistance(b0, a0, a1), PointSegmentDistance(b1, a0, a1)});
        }
    }
    return best;
}

// How far inside a convex outline (corners by increasing angle) a point lies; negative outside.
float InsideDepth(const std::vector<qb::Vector2>& outline, qb::Vector2 p) {
    // Cross divided by the edge length is the signed distance from the edge's line, positive on
    // the inner side, and the smallest over the edges is the depth. In a 6 by 4 box centred on the
    // origin, the point (2, 0) is 2, 1, 2 and 5 from the four lines, so its depth is 1. Corners in
    // the opposite order would flip every sign.
    float depth = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < outline.size(); ++i) {
        qb::Vector2 a = outline[i], b = outline[(i + 1) % outline.size()];
        float length = glm::length(b - a);
        // Two equal corners make an edge without a direction; skipping it avoids a division by
        // zero. If no edge has a length, the depth stays infinite.
        if (length <= 0) continue;
        depth = std::min(depth, Cross(b - a, p - a) / length);
    }
    return depth;
}

// Strict pattern reading for the lint: every piece a plain decimal index.
std::optional<int> StrictIndex(std::string_view piece) {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the loop below cannot
    // overflow. Signs and spaces are refused, while leading zeros pass: "007" reads as 7.
    if (piece.empty() || piece.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : piece) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Empty pieces are kept on purpose of the check that follows: "3--1" gives "3", "" and "1", and
// StrictIndex refuses the middle one, so a stray dash is reported. The pieces are views into the
// text, which must outlive them.
std::vector<std::string_view> SplitDashes(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t dash = text.find('-', start);
        pieces.push_back(text.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start));
        if (dash == std::string_view::npos) return pieces;
        start = dash + 1;
    }
}

}  // namespace

const char* ToString(PartShape shape) {
    switch (shape) {
        case PartShape::Hex: return "hex";
        case PartShape::Box: return "box";
        case PartShape::Sector: return "sector";
    }
    // Reached only by a value outside the enumerators; the switch has no default case.
    return "box";
}

// Corners are in the part's own x-z plane, with z stored in the Vector2's y. Every shape lists
// them by increasing angle (counterclockwise with z drawn upward) and convex, the order that
// InsideDepth relies on and PrismMesh asks for. A new shape must keep to it.
std::vector<qb::Vector2> PartDefinition::Outline() const {
    std::vector<qb::Vector2> corners;
    switch (shape) {
        case PartShape::Hex:
            for (int k = 0; k < 6; ++k) {
                // The first corner lies on +x, so two flat sides face +z and -z. Radius is the
                // distance to a corner: with radius 2 the corners start at (2, 0) and (1, 1.73).
                float a = qb::math::Deg2Rad * 60.0f * static_cast<float>(k);
                corners.emplace_back(radius * std::cos(a), radius * std::sin(a));
            }
            break;
        case PartShape::Box: {
            qb::Vector2 h = size * 0.5f;
            corners = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
            break;
        }
        case PartShape::Sector: {
            float half = qb::math::Deg2Rad * angle * 0.5f;
            // The ring's centre lies at z = -middle, so the part's origin falls halfway between
            // the two radii instead of at the ring's centre. With radii 4 and 8 and an angle of
            // 60, middle is 6, the inner corners are (-2, -2.54) and (2, -2.54), and the outer
            // ones (4, 0.93) and (-4, 0.93). The curved sides become straight chords, which keeps
            // the outline convex.
            float middle = (innerRadius + outerRadius) * 0.5f;
            auto at = [&](float r, float theta) {
                return qb::Vector2(r * std::sin(theta), r * std::cos(theta) - middle);
            };
            corners = {at(innerRadius, -half), at(innerRadius, half), at(outerRadius, half), at(outerRadius, -half)};
            break;
        }
    }
    return corners;
}

qb::Vector2 PartDefinition::ToWorld(qb::Vector2 local) const {
    // A positive yaw turns the local +z axis toward +x.
    float c = std::cos(qb::math::Deg2Rad * yaw), s = std::sin(qb::math::Deg2Rad * yaw);
    // Only x and z take part; the height of the position is not used. At yaw 90 the local point
    // (0, 1) lands at position + (1, 0), and (1, 0) at position + (0, -1).
    return {position.x + local.x * c + local.y * s, position.z - local.x * s + local.y * c};
}

// ToWorld rotates and shifts but never mirrors, so the corner order of Outline survives and the
// result can go straight into InsideDepth and OutlineGap.
std::vector<qb::Vector2> PartDefinition::WorldOutline() const {
    std::vector<qb::Vector2> corners = Outline();
    for (qb::Vector2& corner : corners) corner = ToWorld(corner);
    return corners;
}

// Faults in the parts' structure or shape return an Error; other bad fields are logged and
// replaced by defaults, or left out of their list. Parts are read first because the made-up water
// box is fitted to them. Validate is not called here, so an arena that loads may still have
// content problems.
qb::Result<ArenaDefinition> ArenaDefinition::FromJson(const qb::Json& json, std::string_view name) {
    if (!json.is_object()) return qb::Error{qb::Format("arena '{0}': the file is not a JSON object", name)};
    ArenaDefinition arena;
    arena.name = std::string(name);
    FieldReader top(json, name, "the file's");

    // An empty list is refused as well, so everything after the loop can count on at least one
    // part, and the bounds computed there are finite.
    const qb::Json* parts = top.Find("parts");
    if (!parts || !parts->is_array() || parts->empty())
        return qb::Error{qb::Format("arena '{0}': \"parts\" is not a list of parts", name)};
    // A part cannot be dropped without shifting every later index, so one unusable part fails the file.
    for (std::size_t i = 0; i < parts->size(); ++i) {
        const qb::Json& entry = (*parts)[i];
        if (!entry.is_object()) return qb::Error{qb::Format("arena '{0}': part {1} is not an object", name, i)};
        FieldReader field(entry, name, qb::Format("part {0}'s", i));
        PartDefinition part;
        const qb::Json* shapeValue = field.Find("shape");
        // A missing shape means a box without a word and a non-text one a box with a warning, but
        // an unknown text fails the file below, as the intended outline cannot be known.
        std::string shape = shapeValue && shapeValue->is_string() ? shapeValue->get<std::string>() : "box";
        if (shapeValue && !shapeValue->is_string()) field.Warn("shape", "is not a text");
        if (shape == "hex") {
            part.shape = PartShape::Hex;
        } else if (shape == "sector") {
            part.shape = PartShape::Sector;
        } else if (shape != "box") {
            return qb::Error{qb::Format("arena '{0}': part {1} has the unknown shape '{2}'", name, i, shape)};
        }
        // The dimensions of all shapes are read whatever the shape is, so a bad "radius" is
        // reported even on a box, where Outline does not use it.
        part.radius = field.Number("radius", part.radius, 0.0f, true);
        part.size = field.Vector2("size", part.size, true);
        part.innerRadius = field.Number("innerRadius", part.innerRadius, 0.0f, true);
        part.outerRadius = field.Number("outerRadius", part.outerRadius, 0.0f, true);
        part.angle = field.Number("angle", part.angle, 0.0f, true);
        // Tested after the defaults are filled in, so a file giving only one radius is checked
        // against the default of the other. At an angle of 180 each half is 90 degrees and all
        // four corners would fall on one line, leaving no area.
        if (part.shape == PartShape::Sector && (part.outerRadius <= part.innerRadius || part.angle >= 180)) {
            return qb::Error{qb::Format("arena '{0}': part {1} is not a sector narrower than a half ring", name, i)};
        }
        part.thickness = field.Number("thickness", part.thickness, 0.0f, true);
        part.position = field.Vector("position", part.position);
        part.yaw = field.Number("yaw", part.yaw);
        part.color = field.Colour("color", part.color);
        part.warningColor = field.Colour("warningColor", part.warningColor);
        part.center = field.Vector("center", part.center);
        if (const qb::Json* neighbours = field.Find("neighbours"); neighbours && neighbours->is_array()) {
            for (const qb::Json& n : *neighbours) {
                // The value is compared as long long before it is narrowed, so a huge index cannot
                // wrap into a valid one. The bound is the length of the file's list, not of the
                // parts read so far, so a part may name a later one. Whether the other part lists
                // this one back is left to Validate.
                if (!n.is_number_integer() || n.get<long long>() < 0 ||
                    n.get<long long>() >= static_cast<long long>(parts->size()) ||
                    n.get<long long>() == static_cast<long long>(i)) {
                    qb::Log::Warning("Arena '{0}': part {1} lists the neighbour {2}, which is no other part; left out",
                                     name, i, qb::json::Preview(n));
                    continue;
                }
                int index = n.get<int>();
                // A repeated neighbour is stored once, without a warning.
                if (std::find(part.neighbours.begin(), part.neighbours.end(), index) == part.neighbours.end())
                    part.neighbours.push_back(index);
            }
        } else if (neighbours) {
            // The pointer from the condition above is still in scope here: null means the field is
            // absent, which is allowed and gives no warning.
            field.Warn("neighbours", "is not a list");
        }
        arena.parts.push_back(std::move(part));
    }

    if (const qb::Json* spawns = top.Find("spawnPoints"); spawns && spawns->is_array()) {
        // A bad entry is left out, so later spawn points move down: if entry 1 of 4 is bad, entry
        // 2 becomes spawn point 1. The warning gives the index in the file, while Validate counts
        // in the shortened list.
        for (std::size_t i = 0; i < spawns->size(); ++i) {
            if (auto p = FieldReader::ReadVector3((*spawns)[i]))
                arena.spawnPoints.push_back(*p);
            else
                qb::Log::Warning("Arena '{0}': spawn point {1} is not three finite numbers; left out", name, i);
        }
    }
    if (const qb::Json* patterns = top.Find("breakPatterns"); patterns && patterns->is_array()) {
        // Patterns are kept as raw text here; Validate is what splits them and checks their
        // indices.
        for (const qb::Json& p : *patterns) {
            if (p.is_string())
                arena.breakPatterns.push_back(p.get<std::string>());
            else
                qb::Log::Warning("Arena '{0}': the break pattern {1} is not a text; left out", name,
                                 qb::json::Preview(p));
        }
    }

    // Without water the arena gets a safe one: below every part, thick, and wide.
    float lowest = std::numeric_limits<float>::infinity();
    // Starting from opposite infinities makes the first corner set both bounds. World corners are
    // used, so yaw and position are included.
    qb::Vector2 minXZ(std::numeric_limits<float>::infinity()), maxXZ(-std::numeric_limits<float>::infinity());
    for (const PartDefinition& part : arena.parts) {
        lowest = std::min(lowest, part.Bottom());
        for (qb::Vector2 corner : part.WorldOutline()) {
            minXZ = glm::min(minXZ, corner);
            maxXZ = glm::max(maxXZ, corner);
        }
    }
    if (const qb::Json* water = top.Find("water"); water && water->is_object()) {
        FieldReader field(*water, name, "the water's");
        arena.water.center = field.Vector("center", arena.water.center);
        arena.water.size = field.Vector("size", arena.water.size);
        arena.water.color = field.Colour("color", arena.water.color);
        // Vector accepts zero and negative numbers, so the sign is checked here. One bad extent
        // replaces all three, since WaterDefinition's default size is taken as a whole.
        if (arena.water.size.x <= 0 || arena.water.size.y <= 0 || arena.water.size.z <= 0) {
            field.Warn("size", "must be positive");
            arena.water.size = WaterDefinition{}.size;
        }
    } else {
        qb::Log::Warning("Arena '{0}': no \"water\"; a water box is made below the parts", name);
        qb::Vector2 middle = (minXZ + maxXZ) * 0.5f;
        qb::Vector2 extent = maxXZ - minXZ;
        float depth = 20;
        // The water's top ends 1 below the lowest part. With a lowest bottom of -2, the centre is
        // at -2 - 1 - 10 = -13 and the box reaches from -23 to -3.
        arena.water.center = {middle.x, lowest - 1.0f - depth * 0.5f, middle.y};
        // Adding 400 leaves 200 of water beyond the parts on each side: parts from x = -10 to 10
        // get a box 420 wide. Validate asks for at least 20.
        arena.water.size = {extent.x + 400, depth, extent.y + 400};
    }
    if (const qb::Json* kill = top.Find("killVolume"); kill && kill->is_object()) {
        FieldReader field(*kill, name, "the kill volume's");
        arena.killVolume.height = field.Number("height", arena.killVolume.height, 0.0f, true);
        arena.killVolume.thickness = field.Number("thickness", arena.killVolume.thickness, 0.0f, true);
    } else {
        qb::Log::Warning("Arena '{0}': no \"killVolume\"; the default walls and ceiling are made", name);
    }
    return arena;
}

// Reading, parsing and interpreting can each fail; every error carries the arena's name and the
// first one ends the load.
qb::Result<ArenaDefinition> ArenaDefinition::Load(const std::filesystem::path& file, std::string_view name) {
    auto text = qb::files::ReadAll(file);
    if (!text) return qb::Error{qb::Format("arena '{0}': {1}", name, text.ErrorMessage())};
    auto json = qb::json::Parse(text.Value());
    if (!json) return qb::Error{qb::Format("arena '{0}': {1}", name, json.ErrorMessage())};
    return FromJson(json.Value(), name);
}

// Encloses the space over the water with four walls and a ceiling. There is no floor box, because
// the water itself fills the bottom. Everything follows from the water's box, so moving or
// resizing the water moves the walls too.
std::vector<BoxVolume> ArenaDefinition::KillVolumeBoxes() const {
    const float t = killVolume.thickness;
    const float ceilingBottom = water.Top() + killVolume.height;
    const float bottom = water.Bottom();
    // Walls run from the water's bottom to the ceiling's upper face, overlapping the ceiling's rim
    // so that no slit is left. With water from -23 to -3, height 40 and thickness 2, the ceiling
    // starts at 37, the walls are 62 high with their middle at 8, and they span -23 to 39.
    const float wallHeight = ceilingBottom + t - bottom;
    const float wallMiddle = bottom + wallHeight * 0.5f;
    const qb::Vector3 c = water.center;
    const qb::Vector3 s = water.size;
    // Wall centres are offset by half the water's size plus half the thickness, so inner faces are
    // flush with the water's sides: 420 wide and 2 thick gives 211, a wall from 210 to 212. The x
    // walls are longer by 2 * t and fill the corners; the z walls need only the water's width.
    return {
        {{c.x, ceilingBottom + t * 0.5f, c.z}, {s.x + 2 * t, t, s.z + 2 * t}},      // ceiling
        {{c.x - (s.x + t) * 0.5f, wallMiddle, c.z}, {t, wallHeight, s.z + 2 * t}},  // −x wall
        {{c.x + (s.x + t) * 0.5f, wallMiddle, c.z}, {t, wallHeight, s.z + 2 * t}},  // +x wall
        {{c.x, wallMiddle, c.z - (s.z + t) * 0.5f}, {s.x, wallHeight, t}},          // −z wall
        {{c.x, wallMiddle, c.z + (s.z + t) * 0.5f}, {s.x, wallHeight, t}},          // +z wall
    };
}

// Returns the lowest index that fits, so where parts overlap the earlier one wins, and -1 when
// none does. The margin is the depth the point must have inside the edges; a point exactly at that
// depth counts.
int ArenaDefinition::PartUnder(const qb::Vector3& point, float margin) const {
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PartDefinition& part = parts[i];
        float above = point.y - part.Top();
        // The small negative bound accepts a point set exactly on the surface that rounding has
        // put slightly below it.
        if (above < -1e-4f || above > SpawnHeightTolerance) continue;
        if (InsideDepth(part.WorldOutline(), {point.x, point.z}) >= margin) return static_cast<int>(i);
    }
    return -1;
}

// Collects every problem instead of stopping at the first, and changes nothing; an empty list
// means no check failed.
std::vector<std::string> ArenaDefinition::Validate() const {
    std::vector<std::string> problems;
    auto problem = [&](std::string text) { problems.push_back(std::move(text)); };
    const int count = static_cast<int>(parts.size());
    // Returns at once because the checks below need a part: the reachability search starts by
    // marking reached[0].
    if (count == 0) {
        problem("the arena has no parts");
        return problems;
    }

    // Parts: shapes, centres, colours.
    for (int i = 0; i < count; ++i) {
        const PartDefinition& part = parts[static_cast<std::size_t>(i)];
        if (std::abs(part.center.y) > 1e-4f) problem(qb::Format("part {0}'s centre is not on its walking surface", i));
        // The centre is in the part's own space, so it is held against Outline, not WorldOutline.
        // A centre exactly on an edge has depth 0 and passes.
        if (InsideDepth(part.Outline(), {part.center.x, part.center.z}) < 0)
            problem(qb::Format("part {0}'s centre lies outside the part", i));
        if (part.warningColor == part.color) problem(qb::Format("part {0} flashes in its own colour", i));
    }

    // Neighbours: symmetric, touching, and joining every part.
    for (int i = 0; i < count; ++i) {
        const PartDefinition& part = parts[static_cast<std::size_t>(i)];
        for (int n : part.neighbours) {
            // FromJson already drops such indices, but a definition built by hand can still hold
            // them, and n is used as an index right after this.
            if (n < 0 || n >= count || n == i) {
                problem(qb::Format("part {0} lists {1}, which is no other part", i, n));
                continue;
            }
            const auto& back = parts[static_cast<std::size_t>(n)].neighbours;
            if (std::find(back.begin(), back.end(), i) == back.end())
                problem(qb::Format("part {0} lists {1} as a neighbour, but {1} does not list {0}", i, n));
            // A pair listed from both sides comes by twice; measuring only from the lower index
            // reports its gap once.
            if (n > i) {
                float gap = OutlineGap(part.WorldOutline(), parts[static_cast<std::size_t>(n)].WorldOutline());
                if (gap > NeighbourGap) problem(qb::Format("parts {0} and {1} are neighbours {2} apart", i, n, gap));
            }
        }
    }
    // Breadth-first search along the listed neighbours, starting from part 0. If 0 and 1 list each
    // other and part 2 is listed by neither, part 2 is reported. Bad indices are skipped, as the
    // loop above has named them.
    std::vector<bool> reached(static_cast<std::size_t>(count), false);
    std::queue<int> open;
    open.push(0);
    reached[0] = true;
    while (!open.empty()) {
        int u = open.front();
        open.pop();
        for (int n : parts[static_cast<std::size_t>(u)].neighbours)
            if (n >= 0 && n < count && !reached[static_cast<std::size_t>(n)]) {
                reached[static_cast<std::size_t>(n)] = true;
                open.push(n);
            }
    }
    for (int i = 0; i < count; ++i)
        if (!reached[static_cast<std::size_t>(i)]) problem(qb::Format("part {0} cannot be reached from part 0", i));

    // Spawn points: enough, each on a part, apart from each other.
    if (static_cast<int>(spawnPoints.size()) < MinSpawnPoints)
        problem(qb::Format("{0} spawn points; a match needs {1}", spawnPoints.size(), MinSpawnPoints));
    // Holds the distinct parts under spawn points, for the pattern check further down; two spawn
    // points on one part count as one.
    std::set<int> spawnParts;
    for (std::size_t i = 0; i < spawnPoints.size(); ++i) {
        int part = PartUnder(spawnPoints[i]);
        if (part < 0)
            problem(qb::Format("spawn point {0} is not within {1} above a part, {2} inside its edges", i,
                               SpawnHeightTolerance, SpawnEdgeMargin));
        else
            spawnParts.insert(part);
        // Comparing only with earlier points reports each close pair once.
        for (std::size_t j = 0; j < i; ++j)
            if (glm::distance(spawnPoints[i], spawnPoints[j]) < 1.0f)
                problem(qb::Format("spawn points {0} and {1} are less than 1 apart", j, i));
    }

    // Patterns: plain indices of parts, no repeats, each leaving a spawn-bearing part whole.
    if (breakPatterns.empty()) problem("no break pattern: the arena never breaks");
    for (const std::string& pattern : breakPatterns) {
        std::vector<int> indices;
        bool readable = true;
        for (std::string_view piece : SplitDashes(pattern)) {
            std::optional<int> index = StrictIndex(piece);
            // The order of the test matters: the index is dereferenced only once it is known to
            // exist.
            if (!index || *index >= count) {
                problem(qb::Format("pattern '{0}': '{1}' is not the index of a part", pattern, piece));
                readable = false;
            } else if (std::find(indices.begin(), indices.end(), *index) != indices.end()) {
                problem(qb::Format("pattern '{0}' names part {1} twice", pattern, *index));
                readable = false;
            } else {
                indices.push_back(*index);
            }
        }
        // The index list of an unreadable pattern is incomplete, so judging what it breaks would
        // give misleading follow-up problems.
        if (!readable) continue;
        if (indices.size() < 2) problem(qb::Format("pattern '{0}' breaks nothing", pattern));
        // The last index is the part left whole and all before it break: "3-1-4" breaks 3 and 1
        // and spares 4. With spawn points only on 1 and 3 that pattern is reported; one more on 4,
        // or on a part not named, clears it. If no spawn point stands on a part, each readable
        // pattern is reported here.
        std::set<int> broken(indices.begin(), indices.empty() ? indices.end() : indices.end() - 1);
        bool spawnLeft = std::any_of(spawnParts.begin(), spawnParts.end(), [&](int p) { return !broken.contains(p); });
        if (!spawnLeft) problem(qb::Format("pattern '{0}' breaks every part that holds a spawn point", pattern));
    }

    // Water: under every part, over every sunk part, thick and wide; the kill volume closes the space.
    float lowestBottom = std::numeric_limits<float>::infinity();
    float highestTop = -std::numeric_limits<float>::infinity();
    for (const PartDefinition& part : parts) {
        lowestBottom = std::min(lowestBottom, part.Bottom());
        highestTop = std::max(highestTop, part.Top());
    }
    // Equal heights count as touching, so the water's top must be strictly below the lowest
    // bottom.
    if (water.Top() >= lowestBottom)
        problem(qb::Format("the water's top ({0}) touches the parts (lowest bottom {1})", water.Top(), lowestBottom));
    // The highest part is the one that would stick out after sinking, and it must end at least 0.5
    // under the water's top. If SinkDepth were 10 and the highest top 0, the water's top could be
    // no lower than -9.5.
    if (water.Top() < highestTop - BattlePlatformPart::SinkDepth + 0.5f)
        problem(qb::Format("the water's top ({0}) lies too deep: a sunk part would stand above it", water.Top()));
    if (water.size.y < 5) problem(qb::Format("the water is {0} thick; it must be at least 5", water.size.y));
    const qb::Vector2 waterMin(water.center.x - water.size.x * 0.5f, water.center.z - water.size.z * 0.5f);
    const qb::Vector2 waterMax(water.center.x + water.size.x * 0.5f, water.center.z + water.size.z * 0.5f);
    // Leaving the corner loop at the first bad corner reports each part at most once.
    for (int i = 0; i < count; ++i)
        for (qb::Vector2 corner : parts[static_cast<std::size_t>(i)].WorldOutline())
            if (corner.x < waterMin.x + 20 || corner.y < waterMin.y + 20 || corner.x > waterMax.x - 20 ||
                corner.y > waterMax.y - 20) {
                problem(qb::Format("part {0} lies less than 20 from the water's edge", i));
                break;
            }
    // The kill volume's height counts from the water's top, not from the parts. With the water's
    // top at -3 and the highest part at 0, the height must be at least 23.
    if (water.Top() + killVolume.height < highestTop + 20)
        problem("the kill volume's ceiling is less than 20 above the arena");
    if (killVolume.thickness < 1) problem("the kill volume's walls are thinner than 1");
    return problems;
}

}  // namespace quorble
