// Mesh arrays, bounds and normals, and the builders of the primitive shapes.
#include "platform/render/Mesh.h"

#include <array>
#include <cmath>

#include "platform/base/Format.h"

namespace qb {

// The names equal those the builders below give their meshes, so a mesh made by CreatePrimitive
// can be found by this text. A value outside the enumerators falls through the switch to
// "Primitive".
const char* ToString(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box: return "Box";
        case PrimitiveType::Sphere: return "Sphere";
        case PrimitiveType::Capsule: return "Capsule";
        case PrimitiveType::Cylinder: return "Cylinder";
        case PrimitiveType::HexagonalPrism: return "HexagonalPrism";
        case PrimitiveType::Plane: return "Plane";
    }
    return "Primitive";
}

// The test is symmetric about the centre, and points exactly on a face count as inside.
bool BoundingBox::Contains(const Vector3& p) const {
    Vector3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

void BoundingBox::Encapsulate(const Vector3& p) { *this = FromMinMax(glm::min(Min(), p), glm::max(Max(), p)); }

BoundingBox BoundingBox::Transformed(const Matrix4& m) const {
    Vector3 c = Vector3(m * Vector4(center, 1));
    // Extents of a transformed box: the absolute matrix applied to the half-size.
    Vector3 e{0};
    // glm indexes by column first, so m[col][row] is the element in the given row. Absolute values
    // stop opposite signs from cancelling: a cube of half-size 1 turned 45° about y gets extents.x
    // = 0.707 + 0.707 = 1.414. The result encloses the turned box but is usually larger than the
    // shape inside it.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) e[row] += std::abs(m[col][row]) * extents[col];
    return {c, e};
}

// Replacing the vertices refreshes the bounds but leaves normals, uvs and indices as they were.
// Their counts may disagree until the other setters have run, and Validate() is what reports a
// mismatch.
void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    ++revision_;
    RecalculateBounds();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    normals_ = std::move(normals);
    ++revision_;
}

void Mesh::SetUvs(std::vector<Vector2> uvs) {
    uvs_ = std::move(uvs);
    ++revision_;
}

void Mesh::SetIndices(std::vector<std::uint32_t> indices) {
    indices_ = std::move(indices);
    ++revision_;
}

void Mesh::RecalculateBounds() {
    // An empty mesh gets a default box; without this return, front() would be called on an empty
    // vector.
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    Vector3 lo = vertices_.front(), hi = vertices_.front();
    for (const Vector3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = BoundingBox::FromMinMax(lo, hi);
}

// Builds smooth normals by adding each triangle's normal to its three corners. The cross product's
// length is twice the triangle's area, so large triangles weigh more. Vertices are joined by
// index, not by position, so duplicated corners, as on the box, keep their hard edges.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> sums(vertices_.size(), Vector3(0));
    // Writing i + 2 < size rather than subtracting from the unsigned size keeps short arrays from
    // wrapping round, and leaves out an incomplete last triangle. Triangles naming a missing
    // vertex are skipped below, so this can run before Validate().
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        std::uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
        if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
        // Clockwise from the front: (b − a) × (c − a) points out of the front.
        Vector3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        sums[a] += n;
        sums[b] += n;
        sums[c] += n;
    }
    for (Vector3& n : sums) n = math::Normalized(n);
    normals_ = std::move(sums);
    ++revision_;
}

// Stops at the first problem found. Normals and uvs are optional: an empty array passes, but one
// that is present must have exactly one entry per vertex. A mesh with no vertices and no indices
// is valid.
Result<void> Mesh::Validate() const {
    if (indices_.size() % 3 != 0)
        return Error{Format("mesh {0}: {1} indices is not a whole number of triangles", name_, indices_.size())};
    for (std::size_t i = 0; i < indices_.size(); ++i)
        if (indices_[i] >= vertices_.size())
            return Error{
                Format("mesh {0}: index {1} names vertex {2} of {3}", name_, i, indices_[i], vertices_.size())};
    if (!normals_.empty() && normals_.size() != vertices_.size())
        return Error{Format("mesh {0}: {1} normals for {2} vertices", name_, normals_.size(), vertices_.size())};
    if (!uvs_.empty() && uvs_.size() != vertices_.size())
        return Error{Format("mesh {0}: {1} uvs for {2} vertices", name_, uvs_.size(), vertices_.size())};
    return Success();
}

namespace {

// Collects vertices and triangles for the builders.
struct Builder {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;

    // Keeps the three vertex arrays the same length and returns the new vertex's index for use in
    // Triangle and Quad.
    std::uint32_t Add(Vector3 p, Vector3 n, Vector2 uv) {
        vertices.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }
    // A triangle, wound clockwise seen from the side `outward` points to.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vector3 outward) {
        // Callers need not care about winding: if the computed normal points away from `outward`,
        // swapping two corners turns the triangle over. `outward` needs only the right general
        // direction, not unit length.
        Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        if (glm::dot(n, outward) < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // A quad a-b-c-d (in order around its edge), split in two.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, Vector3 outward) {
        // Both halves share the diagonal a-c, so the corners must follow the edge; passing them
        // crosswise would make the triangles overlap.
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }
    // Moves the arrays out, so a builder is good for one mesh. The bounds are computed on the way,
    // by SetVertices.
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetVertices(std::move(vertices));
        mesh->SetNormals(std::move(normals));
        mesh->SetUvs(std::move(uvs));
        mesh->SetIndices(std::move(indices));
        return mesh;
    }
};

std::shared_ptr<Mesh> BuildBox() {
    Builder b;
    // Faces: down, left, forward, back, right, up; corners with uvs (1,1), (0,1), (0,0), (1,0).
    const std::array<Vector3, 6> normals = {Vector3(0, -1, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1),
                                            Vector3(0, 0, -1), Vector3(1, 0, 0),  Vector3(0, 1, 0)};
    // Each face has four vertices of its own, 24 in all, because a shared corner could hold only
    // one normal and the edges would shade as if rounded.
    for (const Vector3& n : normals) {
        // Two axes across the face.
        Vector3 u = std::abs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        // u must not be parallel to n, or this product would be zero; hence x for the up and down
        // faces and y for the rest. For n = (0, 0, 1), u is y and v is (−1, 0, 0), putting the
        // first corner at (−0.5, 0.5, 0.5).
        Vector3 v = glm::cross(n, u);
        Vector3 c = n * 0.5f;
        std::uint32_t i0 = b.Add(c + (u + v) * 0.5f, n, {1, 1});
        std::uint32_t i1 = b.Add(c + (-u + v) * 0.5f, n, {0, 1});
        std::uint32_t i2 = b.Add(c + (-u - v) * 0.5f, n, {0, 0});
        std::uint32_t i3 = b.Add(c + (u - v) * 0.5f, n, {1, 0});
        b.Quad(i0, i1, i2, i3, n);
    }
    return b.Finish("Box");
}

// A surface of revolution around y: `profile` gives (radius, height) pairs from the bottom up; rings of
// `segments` vertices (plus a seam copy for the uvs). Rings of radius 0 are poles.
void Revolve(Builder& b, const std::vector<Vector2>& profile, const std::vector<Vector3>& ringNormals, int segments) {
    // Holds the index of each ring's first vertex, which the second pass uses to join neighbouring
    // rings. The profile needs at least two entries, since v divides by its size minus one, and
    // ringNormals needs an entry for every ring.
    std::vector<std::uint32_t> rings;
    for (std::size_t r = 0; r < profile.size(); ++r) {
        rings.push_back(static_cast<std::uint32_t>(b.vertices.size()));
        // The loop includes s = segments: that vertex repeats the position of s = 0 but has u = 1
        // instead of 0. Without it the last strip would squeeze the whole texture backwards into
        // one segment.
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * math::Pi * static_cast<float>(s) / static_cast<float>(segments);
            Vector3 around(std::sin(a), 0, std::cos(a));
            Vector3 p = around * profile[r].x + Vector3(0, profile[r].y, 0);
            Vector3 n = math::Normalized(around * ringNormals[r].x + Vector3(0, ringNormals[r].y, 0));
            b.Add(p, n,
                  {static_cast<float>(s) / static_cast<float>(segments),
                   static_cast<float>(r) / static_cast<float>(profile.size() - 1)});
        }
    }
    for (std::size_t r = 0; r + 1 < profile.size(); ++r) {
        for (int s = 0; s < segments; ++s) {
            // a and bb lie on the lower ring, d and c above them, so a-bb-c-d runs around the
            // edge. The seam copy makes s + 1 valid without wrapping.
            std::uint32_t a = rings[r] + s, bb = rings[r] + s + 1;
            std::uint32_t c = rings[r + 1] + s + 1, d = rings[r + 1] + s;
            Vector3 outward = b.normals[a] + b.normals[c];
            // If the two corner normals cancel out, they give no side to face; the direction away
            // from the axis is used instead.
            if (glm::length2(outward) < 1e-8f) outward = Vector3(b.vertices[a].x, 0, b.vertices[a].z);
            // At a pole all the ring's vertices coincide, so one half of the quad would have no
            // area. Only the other half is added, and its side is judged by the normals of the
            // ring that has a radius.
            if (profile[r].x <= 0) {
                b.Triangle(a, c, d, b.normals[c] + b.normals[d]);  // bottom pole
            } else if (profile[r + 1].x <= 0) {
                b.Triangle(a, bb, c, b.normals[a] + b.normals[bb]);  // top pole
            } else {
                b.Quad(a, bb, c, d, outward);
            }
        }
    }
}

// A flat disc at height y facing `up` (+1) or down (−1), as a fan.
void Cap(Builder& b, float radius, float y, float facing, int segments, float startAngle = 0) {
    Vector3 n(0, facing, 0);
    // The cap adds its own centre and rim rather than reusing the side's vertices, so the rim
    // keeps a flat normal and a sharp edge.
    std::uint32_t centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
    std::uint32_t first = static_cast<std::uint32_t>(b.vertices.size());
    for (int s = 0; s < segments; ++s) {
        float a = startAngle + 2 * math::Pi * static_cast<float>(s) / static_cast<float>(segments);
        Vector3 p(std::sin(a) * radius, y, std::cos(a) * radius);
        b.Add(p, n, {0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f});
    }
    // The modulo closes the fan by joining the last rim vertex to the first. No seam copy is
    // needed because the uvs are laid out flat across the disc.
    for (int s = 0; s < segments; ++s) b.Triangle(centre, first + s, first + (s + 1) % segments, n);
}

std::shared_ptr<Mesh> BuildSphere() {
    Builder b;
    const int rings = 16, segments = 24;
    std::vector<Vector2> profile;
    std::vector<Vector3> normals;
    for (int r = 0; r <= rings; ++r) {
        float phi = math::Pi * static_cast<float>(r) / rings - math::Pi / 2;  // −90° .. 90°
        // The cosine of a rounded ±90° need not come out as exactly 0. Setting the radius to 0
        // puts the pole vertices on the axis and makes Revolve treat the ring as a pole.
        float radius = r == 0 || r == rings ? 0 : std::cos(phi) * 0.5f;
        profile.push_back({radius, std::sin(phi) * 0.5f});
        normals.push_back({std::cos(phi), std::sin(phi), 0});
    }
    Revolve(b, profile, normals, segments);
    return b.Finish("Sphere");
}

std::shared_ptr<Mesh> BuildCapsule() {
    Builder b;
    const int capRings = 8, segments = 24;
    std::vector<Vector2> profile;
    std::vector<Vector3> normals;
    // The bottom half sphere around y = −0.5, then the top one around y = 0.5 (the straight part between).
    for (int half = 0; half < 2; ++half) {
        // The profile has 18 rings. Ring 8 ends the lower half at (0.5, −0.5) and ring 9 starts
        // the upper at (0.5, 0.5), so the band Revolve makes between them is the straight wall.
        // The full height is 2.
        float centre = half == 0 ? -0.5f : 0.5f;
        for (int r = 0; r <= capRings; ++r) {
            float phi = (half == 0 ? -math::Pi / 2 : 0) + (math::Pi / 2) * static_cast<float>(r) / capRings;
            bool pole = (half == 0 && r == 0) || (half == 1 && r == capRings);
            profile.push_back({pole ? 0 : std::cos(phi) * 0.5f, centre + std::sin(phi) * 0.5f});
            normals.push_back({std::cos(phi), std::sin(phi), 0});
        }
    }
    Revolve(b, profile, normals, segments);
    return b.Finish("Capsule");
}

std::shared_ptr<Mesh> BuildCylinder() {
    Builder b;
    const int segments = 24;
    // Two rings with level normals make the wall, from y = −1 to 1; the caps then close the ends.
    Revolve(b, {{0.5f, -1}, {0.5f, 1}}, {{1, 0, 0}, {1, 0, 0}}, segments);
    Cap(b, 0.5f, -1, -1, segments);
    Cap(b, 0.5f, 1, 1, segments);
    return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> BuildHexagonalPrism() {
    Builder b;
    const int sides = 6;
    const float radius = 0.5f, half = 0.5f;
    // Corners at 90° + k·60° from +z, so two sit on the x axis.
    auto corner = [&](int k, float y) {
        // k = 0 gives (0.5, y, 0) and k = 3 gives (−0.5, y, 0). k = 6, reached through corner(k +
        // 1), comes round to the first corner again.
        float a = math::Pi / 2 + 2 * math::Pi * static_cast<float>(k) / sides;
        return Vector3(std::sin(a) * radius, y, std::cos(a) * radius);
    };
    for (int k = 0; k < sides; ++k) {
        Vector3 p0 = corner(k, -half), p1 = corner(k + 1, -half);
        // The midpoint of the bottom edge, taken without its height, points straight out of the
        // side. Four separate vertices per side with this one normal keep the sides flat.
        Vector3 n = math::Normalized(Vector3((p0.x + p1.x) / 2, 0, (p0.z + p1.z) / 2));
        std::uint32_t a = b.Add(p0, n, {0, 0});
        std::uint32_t c = b.Add(p1, n, {1, 0});
        std::uint32_t d = b.Add(corner(k + 1, half), n, {1, 1});
        std::uint32_t e = b.Add(corner(k, half), n, {0, 1});
        b.Quad(a, c, d, e, n);
    }
    // The start angle must match the one in corner(), or the caps would be turned against the
    // sides.
    Cap(b, radius, -half, -1, sides, math::Pi / 2);
    Cap(b, radius, half, 1, sides, math::Pi / 2);
    return b.Finish("HexagonalPrism");
}

std::shared_ptr<Mesh> BuildPlane() {
    Builder b;
    const int cells = 10;
    const float size = 10;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            float u = static_cast<float>(x) / cells, v = static_cast<float>(z) / cells;
            b.Add({(u - 0.5f) * size, 0, (v - 0.5f) * size}, {0, 1, 0}, {u, v});
        }
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // Vertices are stored row by row, 11 to a row, so the next row is cells + 1 further
            // on. For x = 3, z = 2 the quad is 25, 26, 37, 36.
            std::uint32_t a = z * (cells + 1) + x;
            b.Quad(a, a + 1, a + cells + 2, a + cells + 1, {0, 1, 0});
        }
    return b.Finish("Plane");
}

}  // namespace

// Builds a new mesh on each call, which the caller may change freely. An unknown type gives a box.
std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box: return BuildBox();
        case PrimitiveType::Sphere: return BuildSphere();
        case PrimitiveType::Capsule: return BuildCapsule();
        case PrimitiveType::Cylinder: return BuildCylinder();
        case PrimitiveType::HexagonalPrism: return BuildHexagonalPrism();
        case PrimitiveType::Plane: return BuildPlane();
    }
    return BuildBox();
}

// Builds a shape on first request and then hands out the same object, so holders share one mesh;
// it is const because a change would show everywhere. Use CreatePrimitive for a mesh to edit.
std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
    static std::array<std::shared_ptr<const Mesh>, 6> built;
    auto& slot = built[static_cast<std::size_t>(type) % built.size()];
    if (!slot) slot = CreatePrimitive(type);
    return slot;
}

}  // namespace qb
