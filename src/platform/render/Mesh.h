// Meshes: vertices, normals, texture coordinates and triangles, with their bounds; the primitive shapes.
//
//   auto box = Mesh::Primitive(PrimitiveType::Box);            shared, built once, read-only
//   auto mine = Mesh::CreatePrimitive(PrimitiveType::Plane);  a fresh copy to edit
//   Mesh m("Ramp"); m.SetVertices({...}); m.SetIndices({...}); m.RecalculateNormals();
//
// Triangles are index triples wound clockwise seen from their front (the side their normals face), the
// engine's left-handed convention (x right, y up, z forward). SetVertices recalculates the bounds.
// Validate() says whether the arrays fit together; renderers skip a mesh that does not (logged once per
// change of the mesh).
//
// The primitives, all centred on the origin:
//   Box             1 × 1 × 1; 24 vertices (four per face), 12 triangles
//   Sphere          diameter 1
//   Capsule         height 2 along y, radius 0.5
//   Cylinder        height 2 along y, radius 0.5, with caps
//   HexagonalPrism  height 1 along y; corners 0.5 from the axis, two of them on the x axis
//   Plane           10 × 10 in x and z, facing up (+y), 10 × 10 quads
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/base/Result.h"

namespace qb {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, HexagonalPrism, Plane };

const char* ToString(PrimitiveType type);

// An axis-aligned box by centre and half-size.
struct BoundingBox {
    Vector3 center{0};
    Vector3 extents{0};

    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    bool Contains(const Vector3& p) const;
    // Grows the box to hold `p`.
    void Encapsulate(const Vector3& p);
    // The box holding this one after `m` (a world matrix) moved it.
    BoundingBox Transformed(const Matrix4& m) const;
    static BoundingBox FromMinMax(const Vector3& min, const Vector3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
};

class Mesh {
public:
    explicit Mesh(std::string name = "Mesh") : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<Vector3>& Normals() const { return normals_; }
    const std::vector<Vector2>& Uvs() const { return uvs_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }
    void SetVertices(std::vector<Vector3> vertices);      // also recalculates the bounds
    void SetNormals(std::vector<Vector3> normals);        // one per vertex (or none)
    void SetUvs(std::vector<Vector2> uvs);                // one per vertex (or none)
    void SetIndices(std::vector<std::uint32_t> indices);  // three per triangle
    std::size_t VertexCount() const { return vertices_.size(); }
    std::size_t TriangleCount() const { return indices_.size() / 3; }

    // Local-space bounds of the vertices (zero for no vertices).
    const BoundingBox& GetBounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals: each vertex the normalised sum of the (area-weighted) normals of its triangles.
    void RecalculateNormals();
    // Fails with the reason when an index is out of range, the index count is not a multiple of 3, or the
    // normals or uvs are neither empty nor one per vertex.
    Result<void> Validate() const;

    // Counts changes to the arrays, so users can tell that a mesh they checked has changed since.
    std::uint64_t Revision() const { return revision_; }

    // A new, editable mesh of that shape.
    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);
    // The shared mesh of that shape, built on first use and kept for the run.
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);

private:
    std::string name_;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<std::uint32_t> indices_;
    BoundingBox bounds_;
    std::uint64_t revision_ = 0;
};

}  // namespace qb
