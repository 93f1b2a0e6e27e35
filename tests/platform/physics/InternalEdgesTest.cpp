#include "platform/physics/detail/InternalEdges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Vec3.h"
#include "tests/platform/physics/EdgeInfoReference.h"
#include "tests/platform/physics/TestMeshes.h"

namespace engine::test {
namespace {

struct Triangles {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;
};

TEST(InternalEdgesTest, FlatGridMatchesBulletWithEveryInnerEdgePlanar) {
    // 3 × 3 vertices, 2 × 2 quads whose diagonals run both ways.
    Triangles m;
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x) m.vertices.push_back({static_cast<float>(x), 0.0f, static_cast<float>(z)});
    auto at = [](std::uint32_t x, std::uint32_t z) { return 3 * z + x; };
    for (std::uint32_t z = 0; z < 2; ++z)
        for (std::uint32_t x = 0; x < 2; ++x) {
            const std::uint32_t a = at(x, z), b = at(x + 1, z), c = at(x + 1, z + 1), d = at(x, z + 1);
            if ((x + z) % 2 == 0)
                m.indices.insert(m.indices.end(), {a, d, c, a, c, b});
            else
                m.indices.insert(m.indices.end(), {a, d, b, b, d, c});
        }
    EdgeInfoComparison c = ExpectSameEdgeInfoAsBullet(m.vertices, m.indices);
    EXPECT_EQ(c.withInfo, 8);
    EXPECT_EQ(c.sharedEdges, 16) << "4 diagonals and 4 inner grid edges, seen from both sides";

    btTriangleInfoMap ours;
    physics_detail::BuildInternalEdgeInfo(m.vertices, m.indices, ours);
    for (int t = 0; t < 8; ++t) {
        const btTriangleInfo* info = ours.find(btHashInt(t));
        ASSERT_NE(info, nullptr);
        for (btScalar angle : {info->m_edgeV0V1Angle, info->m_edgeV1V2Angle, info->m_edgeV2V0Angle})
            EXPECT_TRUE(angle == 0.0f || angle == SIMD_2_PI) << "triangle " << t << ": " << angle;
    }
}

TEST(InternalEdgesTest, FoldsMatchBulletAtEveryAngleAndWinding) {
    // Two triangles on the edge (0,0,0)-(1,0,0); the second turned by `fold` about it, wound like the
    // first or against it.
    for (float degrees : {180.0f, 170.0f, 135.0f, 90.0f, 45.0f, 10.0f, -10.0f, -45.0f, -90.0f, -135.0f, -179.0f}) {
        for (bool against : {false, true}) {
            SCOPED_TRACE(testing::Message() << "fold " << degrees << (against ? ", wound against" : ""));
            const float fold = degrees * 3.14159265f / 180.0f;
            Triangles m{{{0, 0, 0}, {1, 0, 0}, {0.4f, 0, 1}, {0.7f, std::sin(fold), std::cos(fold)}}, {0, 2, 1}};
            if (against)
                m.indices.insert(m.indices.end(), {0, 3, 1});
            else
                m.indices.insert(m.indices.end(), {0, 1, 3});
            EdgeInfoComparison c = ExpectSameEdgeInfoAsBullet(m.vertices, m.indices);
            EXPECT_EQ(c.sharedEdges, 2);
        }
    }
}

TEST(InternalEdgesTest, FlatShadedBoxSharesEveryEdgeThroughPositions) {
    // Each face has its own four vertices, as a split for normals or uv leaves them: only welding by
    // position finds the box's twelve edges, which Bullet's distance test sees as shared.
    std::vector<Vec3> corners;
    for (int k = 0; k < 8; ++k) corners.push_back({k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f});
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    Triangles m;
    for (const auto& f : faces) {
        const auto b = static_cast<std::uint32_t>(m.vertices.size());
        for (int k : f) m.vertices.push_back(corners[static_cast<std::size_t>(k)]);
        m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
    }
    EdgeInfoComparison c = ExpectSameEdgeInfoAsBullet(m.vertices, m.indices);
    EXPECT_EQ(c.withInfo, 12);
    EXPECT_EQ(c.sharedEdges, 36) << "every edge of every triangle";
}

TEST(InternalEdgesTest, RoadTubeDegenerateAndDuplicateTrianglesMatchBullet) {
    RoadMeshes road = MakeWindingRoad(8);
    for (const auto& mesh : {road.floor, road.leftSide}) {
        SCOPED_TRACE(mesh->Name());
        EdgeInfoComparison c = ExpectSameEdgeInfoAsBullet(mesh->Vertices(), mesh->Triangles());
        EXPECT_EQ(c.withInfo, c.triangles) << "a closed tube";
    }
    // A strip with a zero-area sliver in the middle, and a quad drawn from both sides.
    Triangles sliver{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {1, 0, 2}},
                     {0, 2, 1, 1, 2, 3, 1, 3, 4, 2, 5, 3, 3, 5, 4}};
    sliver.vertices[4] = {1, 0, 1.5f};  // on the line through 1 and 3: (1, 3, 4) and (3, 5, 4) have no area
    ExpectSameEdgeInfoAsBullet(sliver.vertices, sliver.indices);
    Triangles twoSided{{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {0, 2, 1, 0, 3, 2, 0, 1, 2, 0, 2, 3}};
    EdgeInfoComparison c = ExpectSameEdgeInfoAsBullet(twoSided.vertices, twoSided.indices);
    EXPECT_GT(c.sharedEdges, 0);
}

TEST(InternalEdgesTest, LeavesOpenWhatBulletAnswersByChanceOrByDistance) {
    struct Case {
        const char* name;
        Triangles mesh;
    };
    const Case cases[] = {
        // Three fins on one edge: Bullet keeps whichever neighbour its traversal met last.
        {"three faces on one edge",
         {{{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {0.5f, -1, 0.2f}, {0.5f, 0, 1}}, {0, 1, 2, 0, 1, 3, 0, 1, 4}}},
        // Close but not equal: Bullet joins vertices nearer than 1e-4, so this edge would depend on the scale.
        {"vertices 1e-5 apart",
         {{{0, 0, 0}, {1, 0, 0}, {0.5f, 0, 1}, {0, 0, 1e-5f}, {1, 0, 1e-5f}, {0.5f, 0, -1}}, {0, 2, 1, 3, 4, 5}}},
    };
    for (const Case& c : cases) {
        btTriangleInfoMap reference, ours;
        ReferenceEdgeInfo(c.mesh.vertices, c.mesh.indices, reference);
        physics_detail::BuildInternalEdgeInfo(c.mesh.vertices, c.mesh.indices, ours);
        EXPECT_GT(reference.size(), 0) << c.name;
        EXPECT_EQ(ours.size(), 0) << c.name;
    }
}

}  // namespace
}  // namespace engine::test
