// Meshes: the primitive shapes, winding and normals, bounds, and malformed arrays.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/Mesh.h"

namespace qb {
namespace {

TEST(MeshTest, PrimitivesHaveTheirSizeAndFaceOutwards) {
    struct Case {
        PrimitiveType type;
        // Extents are half sizes: the box is 1 on a side, the capsule and cylinder are 2 high and
        // the plane is 10 by 10.
        Vector3 extents;
        int vertices;   // 0: not fixed
        int triangles;  // 0: not fixed
    };
    // The fixed counts follow from the shapes. A box has 4 vertices for each of 6 faces, so that
    // every face has its own normals. The prism's 6 sides of 2 triangles and 2 caps of 6 make 24;
    // its z extent is 0.5 times the cosine of 30°, the distance from the centre to a flat side. A
    // plane of 10 by 10 cells has 11 by 11 vertices and 2 triangles a cell.
    const Case cases[] = {
        {PrimitiveType::Box, {0.5f, 0.5f, 0.5f}, 24, 12},
        {PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}, 0, 0},
        {PrimitiveType::Capsule, {0.5f, 1, 0.5f}, 0, 0},
        {PrimitiveType::Cylinder, {0.5f, 1, 0.5f}, 0, 0},
        {PrimitiveType::HexagonalPrism, {0.5f, 0.5f, 0.4330127f}, 0, 6 * 2 + 2 * 6},
        {PrimitiveType::Plane, {5, 0, 5}, 121, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.type));
        auto mesh = Mesh::CreatePrimitive(c.type);
        EXPECT_EQ(mesh->Name(), ToString(c.type));
        EXPECT_TRUE(mesh->Validate().Ok()) << mesh->Validate().ErrorMessage();
        EXPECT_NEAR(glm::distance(mesh->GetBounds().extents, c.extents), 0, 1e-4f);
        EXPECT_NEAR(glm::length(mesh->GetBounds().center), 0, 1e-4f);
        if (c.vertices) {
            EXPECT_EQ(mesh->VertexCount(), static_cast<std::size_t>(c.vertices));
        }
        if (c.triangles) {
            EXPECT_EQ(mesh->TriangleCount(), static_cast<std::size_t>(c.triangles));
        }
        // These stop the test on a mismatch, because the loop below uses vertex indices to read
        // the normals.
        ASSERT_EQ(mesh->Normals().size(), mesh->VertexCount());
        ASSERT_EQ(mesh->Uvs().size(), mesh->VertexCount());
        // Every triangle has an area and is wound clockwise from the side its normals face.
        const auto& v = mesh->Vertices();
        const auto& n = mesh->Normals();
        const auto& idx = mesh->Indices();
        for (std::size_t i = 0; i < idx.size(); i += 3) {
            // The cross product of two edges is twice the triangle's area in length and points to
            // the side from which the corners run clockwise, in this left-handed space.
            Vector3 face = glm::cross(v[idx[i + 1]] - v[idx[i]], v[idx[i + 2]] - v[idx[i]]);
            ASSERT_GT(glm::length(face), 1e-6f) << "triangle " << i / 3 << " is degenerate";
            // On curved shapes the three corner normals differ, so their sum stands for the side
            // meant to be outside; a positive dot product says the winding agrees with it.
            Vector3 normals = n[idx[i]] + n[idx[i + 1]] + n[idx[i + 2]];
            ASSERT_GT(glm::dot(face, normals), 0) << "triangle " << i / 3 << " faces inwards";
        }
        for (const Vector3& normal : n) EXPECT_NEAR(glm::length(normal), 1, 1e-4f);
    }
}

TEST(MeshTest, SharedPrimitiveIsBuiltOnce) {
    auto a = Mesh::Primitive(PrimitiveType::Sphere);
    auto b = Mesh::Primitive(PrimitiveType::Sphere);
    // Pointers are compared, not contents: renderers showing the same primitive can share one
    // mesh, while CreatePrimitive gives the caller one that can be changed alone.
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), Mesh::Primitive(PrimitiveType::Box).get());
    EXPECT_NE(a.get(), Mesh::CreatePrimitive(PrimitiveType::Sphere).get()) << "CreatePrimitive makes a copy";
}

TEST(MeshTest, BuiltInCodeWithNormalsAndBounds) {
    Mesh quad("Quad");
    // A quad in the x-z plane wound clockwise seen from above.
    quad.SetVertices({{0, 0, 0}, {0, 0, 2}, {3, 0, 2}, {3, 0, 0}});
    quad.SetIndices({0, 1, 2, 0, 2, 3});
    // For the first triangle the edges are (0, 0, 2) and (3, 0, 2), whose cross product is (0, 6,
    // 0); scaled to length 1 it points up, as does the second triangle's.
    quad.RecalculateNormals();
    ASSERT_EQ(quad.Normals().size(), 4u);
    for (const Vector3& n : quad.Normals()) EXPECT_NEAR(glm::distance(n, Vector3(0, 1, 0)), 0, 1e-6f);
    EXPECT_EQ(quad.GetBounds().Min(), Vector3(0, 0, 0));
    EXPECT_EQ(quad.GetBounds().Max(), Vector3(3, 0, 2));
    EXPECT_TRUE(quad.Validate().Ok());
    // The revision grows when an array is set, so code that remembers the number can tell that the
    // mesh has changed since.
    std::uint64_t revision = quad.Revision();
    quad.SetUvs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    EXPECT_GT(quad.Revision(), revision);

    // BoundingBox under a world matrix: a rotation by 90° about y swaps x and z.
    BoundingBox moved = quad.GetBounds().Transformed(glm::mat4_cast(math::Euler({0, 90, 0})));
    // The quad is 3 by 2, so its extents of 1.5 in x and 1 in z come out as 1 and 1.5.
    EXPECT_NEAR(moved.extents.x, 1, 1e-5f);
    EXPECT_NEAR(moved.extents.z, 1.5f, 1e-5f);
}

TEST(MeshTest, MalformedArraysAreReported) {
    struct Case {
        const char* name;
        std::vector<Vector3> vertices;
        std::vector<std::uint32_t> indices;
        // The number of normals to fill in, as the checks concern the array's length and not its
        // values; 0 leaves it empty.
        std::size_t normals;
        std::size_t uvs;
        const char* error;
    };
    // Each case breaks one rule, so the message can be tied to it. In the first, position 2 of the
    // indices holds 3, while three vertices allow 0 to 2.
    const std::vector<Case> cases = {
        {"index out of range", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 3}, 0, 0, "index 2 names vertex 3 of 3"},
        {"partial triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1}, 0, 0, "2 indices is not a whole number"},
        {"normals short", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, 2, 0, "2 normals for 3 vertices"},
        {"uvs long", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, 0, 4, "4 uvs for 3 vertices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh m("Bad");
        m.SetVertices(c.vertices);
        m.SetIndices(c.indices);
        m.SetNormals(std::vector<Vector3>(c.normals, Vector3(0, 1, 0)));
        m.SetUvs(std::vector<Vector2>(c.uvs, Vector2(0)));
        Result<void> r = m.Validate();
        ASSERT_FALSE(r.Ok());
        // Looks for a part of the message, so the wording around it may change without breaking
        // the test.
        EXPECT_NE(r.ErrorMessage().find(c.error), std::string::npos) << r.ErrorMessage();
        EXPECT_NE(r.ErrorMessage().find("Bad"), std::string::npos) << "names the mesh";
        m.RecalculateNormals();  // must not read outside the arrays
    }
}

}  // namespace
}  // namespace qb
