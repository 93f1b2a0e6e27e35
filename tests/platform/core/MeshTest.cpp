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
    EXPECT_THROW(mesh.RecalculateNormals(), std::out_of_range);
    EXPECT_THROW(mesh.RecalculateTangents(), std::out_of_range);
    EXPECT_EQ(mesh.Normals().size(), 3u);
    EXPECT_EQ(mesh.Tangents(), tangents);

    mesh.SetTriangles({0, 1, 2});
    mesh.RecalculateNormals();
    mesh.RecalculateTangents();
    EXPECT_EQ(mesh.Tangents().size(), 3u);
}

}  // namespace
}  // namespace engine::test
