#include "platform/core/Mesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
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

// A strip of quads along z whose far end is rewritten, as a growing ribbon rewrites its end.
TEST(MeshTest, AssignFromAndTangentsFromRewriteOnlyTheEnd) {
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> indices;
    for (std::uint32_t k = 0; k < 6; ++k) {
        const float z = static_cast<float>(k * k) * 0.3f;
        vertices.insert(vertices.end(), {{0, 0, z}, {1, 0.1f * z, z}});
        uv.insert(uv.end(), {{0, z * 0.5f}, {1, z * 0.5f}});
        if (k > 0) indices.insert(indices.end(), {2 * k - 2, 2 * k, 2 * k - 1, 2 * k - 1, 2 * k, 2 * k + 1});
    }
    Mesh whole;
    whole.AssignVertices(vertices);
    whole.AssignUv(uv);
    whole.AssignTriangles(indices);
    whole.RecalculateNormals();
    whole.RecalculateTangents();

    Mesh grown;
    const std::size_t kept = 6, keptIndices = 12;  // three pairs and the two quads between them
    grown.AssignVertices(std::span(vertices).first(kept));
    grown.AssignUv(std::span(uv).first(kept));
    grown.AssignNormals(std::span(whole.Normals()).first(kept));
    grown.AssignTriangles(std::span(indices).first(keptIndices));
    grown.RecalculateTangents();
    grown.AssignVertices(std::span(vertices).subspan(kept), kept);
    grown.AssignUv(std::span(uv).subspan(kept), kept);
    grown.AssignNormals(std::span(whole.Normals()).subspan(kept), kept);
    grown.AssignTriangles(std::span(indices).subspan(keptIndices), keptIndices);
    EXPECT_EQ(grown.Vertices(), whole.Vertices());
    EXPECT_EQ(grown.Triangles(), whole.Triangles());
    // The last kept pair gains a quad: its tangents are summed again, from the first quad that uses it.
    grown.RecalculateTangents(4, 6);
    ASSERT_EQ(grown.Tangents().size(), whole.Tangents().size());
    EXPECT_EQ(std::memcmp(grown.Tangents().data(), whole.Tangents().data(), whole.Tangents().size() * sizeof(Vec4)), 0);

    // Past the end, or triangles from the middle of one, is refused and changes nothing.
    EXPECT_THROW(grown.AssignVertices(std::span(vertices), vertices.size() + 1), std::out_of_range);
    EXPECT_THROW(grown.AssignTriangles(std::span(indices).first(3), 4), std::out_of_range);
    EXPECT_THROW(grown.RecalculateTangents(vertices.size() + 1, 0), std::out_of_range);
    EXPECT_THROW(grown.RecalculateTangents(0, indices.size() + 3), std::out_of_range);
    EXPECT_EQ(grown.Vertices(), whole.Vertices());
    EXPECT_EQ(grown.Triangles(), whole.Triangles());
}

}  // namespace
}  // namespace engine::test
