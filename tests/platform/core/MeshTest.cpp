/*
 * Checks that a mesh keeps its streams intact when an operation is refused, and that the Assign
 * methods copy from the caller while reusing the mesh's own storage. Vertices can be replaced
 * without touching the triangles, so old indices may point past the new end until the triangles
 * are set again. The recalculating methods must notice this and throw.
 */
#include "platform/core/Mesh.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace engine::test {
namespace {

// Two triangles over four vertices, with normals and uv so that tangents are computed too.
Mesh Quad() {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
    mesh.SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // Vertices come first, since triangle indices are checked against them. This winding makes the
    // normals point to +y.
    mesh.SetTriangles({0, 1, 2, 0, 2, 3});
    mesh.RecalculateNormals();
    return mesh;
}

TEST(MeshTest, RecalculatingWithIndicesPastShrunkVerticesThrowsAndKeepsTheStreams) {
    Mesh mesh = Quad();
    mesh.RecalculateTangents();
    const std::vector<Vec3> normals = mesh.Normals();
    const std::vector<Vec4> tangents = mesh.Tangents();
    ASSERT_EQ(normals.size(), 4u);
    EXPECT_NEAR(normals[3].y, 1.0f, 1e-6f);

    // Three vertices with normals and uv to match, so the tangent pass reaches the triangles.
    mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}});
    mesh.SetNormals({normals[0], normals[1], normals[2]});
    mesh.SetUv({{0, 0}, {0, 1}, {1, 1}});
    // The triangles still use index 3, but the valid indices now end at 2. The check has to come
    // before any writing, so the four old tangents survive unchanged.
    EXPECT_THROW(mesh.RecalculateNormals(), std::out_of_range);
    EXPECT_THROW(mesh.RecalculateTangents(), std::out_of_range);
    EXPECT_EQ(mesh.Normals().size(), 3u);
    EXPECT_EQ(mesh.Tangents(), tangents);

    // Dropping the second triangle brings all indices back in range, and the tangents shrink to
    // three.
    mesh.SetTriangles({0, 1, 2});
    mesh.RecalculateNormals();
    mesh.RecalculateTangents();
    EXPECT_EQ(mesh.Tangents().size(), 3u);
}

TEST(MeshTest, AssignCopiesIntoTheMeshAndLeavesTheCallerItsBuffers) {
    Mesh mesh;
    std::vector<Vec3> vertices{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    std::vector<std::uint32_t> indices{0, 1, 2, 0, 2, 3};
    const Vec3* callerData = vertices.data();
    mesh.AssignVertices(vertices);
    mesh.AssignNormals(std::vector<Vec3>(4, Vec3::Up()));
    mesh.AssignUv(std::vector<Vec2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh.AssignColors(std::vector<Rgba8>(4, Rgba8(1, 2, 3, 4)));
    mesh.AssignTriangles(indices);
    // The same data pointer shows that the caller's buffer was neither moved away nor swapped.
    EXPECT_EQ(vertices.data(), callerData);
    EXPECT_EQ(vertices.size(), 4u);
    EXPECT_EQ(mesh.Vertices(), vertices);
    EXPECT_EQ(mesh.Normals().size(), 4u);
    EXPECT_EQ(mesh.Uv()[2], Vec2(1, 1));
    EXPECT_EQ(mesh.Colors()[3], Rgba8(1, 2, 3, 4));
    EXPECT_EQ(mesh.Triangles(), indices);

    // A smaller or equal stream after Clear reuses the mesh's storage.
    const Vec3* meshData = mesh.Vertices().data();
    // The version must have grown after the refill, even though the storage address stays the
    // same, so a change cannot be detected by pointer.
    const std::uint64_t version = mesh.Version();
    mesh.Clear();
    // Three vertices fit in the room left by four, so no new allocation is needed.
    vertices.pop_back();
    mesh.AssignVertices(vertices);
    EXPECT_EQ(mesh.Vertices().data(), meshData);
    EXPECT_EQ(mesh.Vertices(), vertices);
    EXPECT_GT(mesh.Version(), version);
}

TEST(MeshTest, AssignTrianglesRefusesWhatSetTrianglesRefuses) {
    Mesh mesh = Quad();
    const std::vector<std::uint32_t> before = mesh.Triangles();
    // Four vertices allow indices 0 to 3, so 4 is the first bad one. The other list fails because
    // two indices do not make a triangle.
    const std::vector<std::uint32_t> pastTheVertices{0, 1, 4};
    const std::vector<std::uint32_t> notTriples{0, 1};
    EXPECT_THROW(mesh.AssignTriangles(pastTheVertices), std::out_of_range);
    EXPECT_THROW(mesh.AssignTriangles(notTriples), std::out_of_range);
    EXPECT_EQ(mesh.Triangles(), before);
}

}  // namespace
}  // namespace engine::test
