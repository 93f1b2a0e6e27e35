/*
 * Checks the meshes that DynamicRoad generates from its curves: a floor slab and two side walls,
 * each a row of cross-section rings closed by caps. Vertex and index counts, corner positions and
 * gaps at end points are compared with values worked out by hand. The later tests cover the
 * colliders made from these meshes, first by settings, then by dropping a box on the road and by
 * comparing internal edges with Bullet.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Mesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "road/DynamicRoad.h"
#include "tests/platform/physics/EdgeInfoReference.h"
#include "tests/road/RoadFixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

class DynamicRoadMeshTest : public RoadFixture {
protected:
    static const engine::Mesh& MeshOf(const engine::Ref<engine::MeshRenderer>& renderer) {
        return *renderer->GetComponent<engine::MeshFilter>()->SharedMesh();
    }
    // A ring has 8 vertices, its four corners doubled so that each face keeps its own normals, and
    // each closed block adds 8 more for its two caps. The straight road gives (144 - 8) / 8 = 17
    // rings. A wrong block count shifts the result: 2 would give 16.
    static std::size_t Rings(const engine::Mesh& m, std::size_t blocks) {
        return (m.Vertices().size() - 8 * blocks) / 8;
    }
};

TEST_F(DynamicRoadMeshTest, StraightRoadFloorAndWalls) {
    DynamicRoad& r = MakeRoad({{{0, 0, 0}}, {{0, 0, 10}}});
    r.Generate(false);
    ASSERT_TRUE(r.floorRenderer);
    EXPECT_EQ(r.floorRenderer->Name(), "GeneratedFloor");
    EXPECT_EQ(r.floorRenderer->GetGameObject().Parent(), &r.GetGameObject());
    const engine::Mesh& floor = MeshOf(r.floorRenderer);
    EXPECT_EQ(floor.Name(), "GeneratedFloor");
    EXPECT_EQ(floor.Vertices().size(), 144u);
    // The 17 rings have 16 gaps, each with four faces of two triangles, so 16 * 24 = 384 indices;
    // the two caps add 12.
    EXPECT_EQ(floor.Triangles().size(), 396u);

    // Ring 0 at z = 0: the top face spans the full width, the slab reaches 10 below.
    const auto& v = floor.Vertices();
    ExpectNear(v[0], {-6.5f, 0, 0});
    ExpectNear(v[1], {6.5f, 0, 0});
    // The vertices go round in pairs, one pair per face: 0 and 1 top, 2 and 3 right, 4 and 5
    // bottom. Vertex 2 repeats the corner of vertex 1 with the right face's normal.
    ExpectNear(v[3], {6.5f, -10, 0});
    ExpectNear(v[5], {-6.5f, -10, 0});
    const auto& uv = floor.Uv();
    EXPECT_NEAR(uv[0].x, -0.5f, 1e-5f);
    EXPECT_NEAR(uv[1].x, 0.5f, 1e-5f);
    // The texture coordinate runs on down the side: half the width plus the 10 of depth, over the
    // width, is (6.5 + 10) / 13 = 1.2692.
    EXPECT_NEAR(uv[4].x, 1.2692308f, 1e-4f);
    EXPECT_NEAR(uv[5].x, -1.2692308f, 1e-4f);
    EXPECT_EQ(uv[0].y, 0.0f);
    // Ring 16 at z = 10.
    ExpectNear(v[16 * 8], {-6.5f, 0, 10});
    EXPECT_NEAR(uv[16 * 8].y, 0.2f, 1e-5f);
    EXPECT_EQ(floor.Normals()[0], Vec3(0, 1, 0));
    EXPECT_EQ(floor.Normals()[2], Vec3(1, 0, 0));
    EXPECT_EQ(floor.Tangents()[0], engine::Vec4(0, 0, 1, 1));

    ASSERT_TRUE(r.leftSideRenderer && r.rightSideRenderer);
    EXPECT_EQ(r.leftSideRenderer->GetGameObject().Parent(), &r.floorRenderer->GetGameObject());
    const auto& left = MeshOf(r.leftSideRenderer).Vertices();
    // The wall is 0.52 wide and 0.24 high, and its outer face lies 0.0195 inside the floor's edge
    // at -6.5. The right wall mirrors it.
    ExpectNear(left[0], {-6.4805f, 0.24f, 0});
    ExpectNear(left[1], {-5.9605f, 0.24f, 0});
    ExpectNear(left[3], {-5.9605f, 0, 0});
    ExpectNear(left[5], {-6.4805f, 0, 0});
    const auto& right = MeshOf(r.rightSideRenderer).Vertices();
    ExpectNear(right[0], {5.9605f, 0.24f, 0});
    ExpectNear(right[1], {6.4805f, 0.24f, 0});
    // The caps face away from each other, along the road.
    const auto& n = floor.Normals();
    // The cap vertices follow the 17 rings, so they begin at 17 * 8 = 136: four for the start of
    // the road, then four for its end.
    EXPECT_EQ(n[17 * 8], Vec3(0, 0, -1));
    EXPECT_EQ(n[17 * 8 + 4], Vec3(0, 0, 1));
}

TEST_F(DynamicRoadMeshTest, EndPointsLeaveGaps) {
    struct Case {
        const char* name;
        std::vector<Point> points;
        std::size_t blocks, rings, indices;
        float firstRingOfSecondBlockZ;
    };
    const Case cases[] = {
        // 8 + 9 rings closed at the middle point; the last point's single ring belongs to no stretch.
        {"middle end", {{{0, 0, 0}}, {{0, 0, 10}, 13, true}, {{0, 0, 20}}}, 1, 18, 16 * 24 + 12, 0},
        // The second end point adds nothing; the road resumes at the next ordinary point's t = 0.
        {"two ends",
         {{{0, 0, 0}}, {{0, 0, 10}, 13, true}, {{0, 0, 20}, 13, true}, {{0, 0, 30}}, {{0, 0, 40}}},
         2,
         34,
         2 * (16 * 24 + 12),
         30},
    };
    for (const auto& c : cases) {
        DynamicRoad& r = MakeRoad(c.points);
        r.Generate(false);
        const engine::Mesh& floor = MeshOf(r.floorRenderer);
        EXPECT_EQ(Rings(floor, c.blocks), c.rings) << c.name;
        EXPECT_EQ(floor.Triangles().size(), c.indices) << c.name;
        // Vertex 136 is already the second block's first ring, because the caps of both blocks are
        // stored after all the rings. The z value is read just for the case with two blocks.
        if (c.blocks == 2) ExpectNear(floor.Vertices()[17 * 8], {-6.5f, 0, c.firstRingOfSecondBlockZ});
    }
}

TEST_F(DynamicRoadMeshTest, SideWallsAndCollidersFollowTheSettings) {
    DynamicRoad& r = MakeRoad({{{0, 0, 0}}, {{0, 0, 10}}});
    r.generateSide = false;
    r.Generate(false);
    EXPECT_FALSE(r.leftSideRenderer);
    EXPECT_FALSE(r.rightSideRenderer);
    EXPECT_EQ(r.floorRenderer->GetComponent<engine::MeshCollider>(), nullptr) << "no physics material, no collider";

    r.physicMaterial = std::make_shared<engine::PhysicMaterial>();
    engine::MeshRenderer* floor = r.floorRenderer.Get();
    r.Generate(false);
    EXPECT_EQ(r.floorRenderer.Get(), floor) << "the renderer is reused";
    auto* collider = floor->GetComponent<engine::MeshCollider>();
    ASSERT_NE(collider, nullptr);
    // The collider must use the very mesh that is drawn, or the visible and the solid road could
    // drift apart.
    EXPECT_EQ(collider->SharedMesh(), floor->GetComponent<engine::MeshFilter>()->SharedMesh());
    EXPECT_EQ(collider->Material(), r.physicMaterial);

    // A Ref turns false once its object is gone, which the raw pointer could not show. The step
    // before the check lets the removal finish.
    engine::Ref<engine::MeshCollider> colliderRef(collider);
    r.physicMaterial = nullptr;
    r.Generate(false);
    engine_.Step(0.02f);
    EXPECT_FALSE(colliderRef) << "a collider without a physics material is destroyed on regeneration";
}

TEST_F(DynamicRoadMeshTest, ABoxRestsOnTheGeneratedCurvedFloor) {
    DynamicRoad& r = MakeRoad({{{0, 0, 0}}, {{10, -1, 20}}, {{0, -2, 40}}, {{10, -3, 60}}});
    r.physicMaterial = std::make_shared<engine::PhysicMaterial>();
    r.Generate(true);

    DynamicRoad::PointInfo place;
    // The query point need not lie on the road; place receives the matching centre on the surface,
    // which the box's start and the expected height are both measured from.
    ASSERT_TRUE(r.GetRoadPointInfo({5, 0, 30}, place));
    engine::GameObject* box = engine_.CreateGameObject("Box");
    box->GetTransform().SetPosition(place.center + Vec3(0, 1.0f, 0));
    box->AddComponent<engine::Rigidbody>();
    box->AddComponent<engine::BoxCollider>();
    // 150 steps of 0.02 are 3 seconds, ample for a box that starts 1 above the surface and comes
    // to rest with its centre 0.5 above it.
    for (int i = 0; i < 150; ++i) engine_.Step(0.02f);

    Vec3 p = box->GetTransform().Position();
    EXPECT_NEAR(p.y, place.center.y + 0.5f, 0.05f) << "resting on the road surface";
    // The ray starts 0.1 above the box's underside and ends 0.1 below it. It begins inside the
    // box, so all hits are gathered and searched for the floor instead of trusting the first.
    auto hits = engine::Physics::RaycastAll(p - Vec3(0, 0.5f, 0) + Vec3(0, 0.1f, 0), Vec3::Down(), 0.2f);
    bool floorHit = false;
    for (const auto& h : hits) floorHit |= h.collider->Name() == "GeneratedFloor";
    EXPECT_TRUE(floorHit);
}

// The colliders' internal-edge map, built from the meshes' shared edges, against Bullet's own routine:
// the rings split every corner into two vertices, which must still count as one.
TEST_F(DynamicRoadMeshTest, CollisionEdgesOfTheGeneratedMeshesMatchBullet) {
    // Uneven bends, slopes and widths give edges of many angles, and the end point in the middle
    // splits each mesh into two blocks.
    DynamicRoad& r = MakeRoad({{{0, 0, 0}},
                               {{12, -1, 10}, 11.0f},
                               {{-5, -2, 20}, 13.0f, true},
                               {{0, -3, 30}},
                               {{9, -2, 40}, 15.0f},
                               {{0, -4, 50}},
                               {{4, -5, 60}}});
    r.Generate(false);
    for (const auto* renderer : {&r.floorRenderer, &r.leftSideRenderer, &r.rightSideRenderer}) {
        const engine::Mesh& mesh = MeshOf(*renderer);
        SCOPED_TRACE(mesh.Name());
        engine::test::EdgeInfoComparison c =
            engine::test::ExpectSameEdgeInfoAsBullet(mesh.Vertices(), mesh.Triangles());
        EXPECT_EQ(c.withInfo, c.triangles) << "two closed tubes";
        // On a closed surface each of a triangle's three edges has a neighbour, and a shared edge
        // counts once from either side. A missing cap or a corner not recognised as one point
        // would lower the count.
        EXPECT_EQ(c.sharedEdges, 3 * c.triangles);
    }
}

}  // namespace
