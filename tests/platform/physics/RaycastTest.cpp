/*
 * Casts rays through Physics::RaycastAll at a floor slab and a few boxes, and checks what is hit,
 * in which order and how far away. SetUp puts the slab's top face at y = 0, spanning x -6.5 to 6.5
 * and z 0 to 20, so a long downward ray at x = 0, z = 5 has the floor as its last hit. Several
 * tests change a mesh, a transform or a box and query again with no physics step between, because
 * the query itself has to pick up the change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/LogCapture.h"
#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsFixture.h"
#include "tests/platform/physics/TestMeshes.h"

namespace engine::test {
namespace {

class RaycastTest : public PhysicsTest {
protected:
    void SetUp() override { floor_ = StaticMesh(MakeStraightRoad(20.0f))->GetComponent<MeshCollider>(); }
    MeshCollider* floor_ = nullptr;
};

TEST_F(RaycastTest, ShortDownwardRayAboveTheFloorHitsIt) {
    // The ray runs from y 0.1 to y -0.1, so it crosses the top face halfway along its length and
    // ends inside the 10 deep slab.
    auto hits = Physics::RaycastAll({1.0f, 0.1f, 5.0f}, {0, -1, 0}, 0.2f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, floor_);
    EXPECT_EQ(hits[0].collider->Name(), "GeneratedFloor");
    EXPECT_NEAR(hits[0].distance, 0.1f, 1e-4f);
    EXPECT_NEAR(hits[0].point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hits[0].point.x, 1.0f, 1e-4f);
    EXPECT_NEAR(hits[0].normal.y, 1.0f, 1e-4f);
}

TEST_F(RaycastTest, RayReachesOnlyAsFarAsItsLength) {
    // Starting at y 0.3 with length 0.2, the ray stops at y 0.1, short of the floor. The next two
    // have no extent at all: a zero length, then a zero direction.
    EXPECT_TRUE(Physics::RaycastAll({1.0f, 0.3f, 5.0f}, {0, -1, 0}, 0.2f).empty());
    EXPECT_TRUE(Physics::RaycastAll({1.0f, 0.1f, 5.0f}, {0, -1, 0}, 0.0f).empty());
    EXPECT_TRUE(Physics::RaycastAll({1.0f, 0.1f, 5.0f}, {0, 0, 0}, 1.0f).empty());
    EXPECT_EQ(Physics::RaycastAll({1.0f, 100.0f, 5.0f}, {0, -2, 0}).size(), 1u)
        << "direction is normalised, length unbounded";
}

TEST_F(RaycastTest, HitsComeNearestFirstWithTriggersAndBodies) {
    // The boxes are created at heights 6, 2 and 4, after the floor, so neither creation order nor
    // its reverse matches the expected order by distance.
    auto* trigger = Box("Trigger", {0, 6, 5}, {.isTrigger = true}, std::nullopt)->GetComponent<BoxCollider>();
    auto* staticBox = Box("Static", {0, 2, 5}, {}, std::nullopt)->GetComponent<BoxCollider>();
    auto* bodyBox = Box("Body", {0, 4, 5}, {}, RigidbodySettings{.isKinematic = true})->GetComponent<BoxCollider>();

    auto hits = Physics::RaycastAll({0, 10, 5}, {0, -1, 0}, 20.0f);
    ASSERT_EQ(hits.size(), 4u);
    const Collider* expected[] = {trigger, bodyBox, staticBox, floor_};
    // Unit boxes have their tops 0.5 above their centres: from y 10, the tops at 6.5, 4.5 and 2.5
    // and the floor at 0 give these distances.
    const float distances[] = {3.5f, 5.5f, 7.5f, 10.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(hits[i].collider, expected[i]) << i;
        EXPECT_NEAR(hits[i].distance, distances[i], 1e-3f) << i;
        EXPECT_NEAR(hits[i].normal.y, 1.0f, 1e-3f) << i;
    }
}

TEST_F(RaycastTest, FillingFormReplacesTheCallersListWithTheSameHits) {
    Box("Trigger", {0, 6, 5}, {.isTrigger = true}, std::nullopt);
    Box("Static", {0, 2, 5}, {}, std::nullopt);
    const auto expected = Physics::RaycastAll({0, 10, 5}, {0, -1, 0}, 20.0f);
    ASSERT_EQ(expected.size(), 3u);

    // Five stale entries against three real hits: appending, or overwriting without shrinking,
    // would leave the wrong size.
    std::vector<RaycastHit> hits(5);
    Physics::RaycastAll({0, 10, 5}, {0, -1, 0}, 20.0f, hits);
    ASSERT_EQ(hits.size(), expected.size()) << "the list is cleared first";
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].collider, expected[i].collider) << i;
        EXPECT_EQ(hits[i].distance, expected[i].distance) << i;
    }
    // The list already has room for at least five hits, so refilling it with three needs no
    // allocation and data() must stay the same.
    const RaycastHit* storage = hits.data();
    Physics::RaycastAll({0, 10, 5}, {0, -1, 0}, 20.0f, hits);
    EXPECT_EQ(hits.data(), storage) << "the list's storage is reused";
    Physics::RaycastAll({1.0f, 0.3f, 5.0f}, {0, -1, 0}, 0.2f, hits);
    EXPECT_TRUE(hits.empty()) << "a miss leaves no earlier hit";
    // The miss above emptied the list, so it is filled again; otherwise the check after the
    // refused ray would pass without any clearing.
    hits.resize(2);
    LogCapture log;
    Physics::RaycastAll({NAN, 1, 5}, {0, -1, 0}, 2.0f, hits);
    EXPECT_TRUE(hits.empty()) << "a refused ray leaves no earlier hit";
}

TEST_F(RaycastTest, RayLeavingAColliderFromInsideDoesNotHitIt) {
    // The box spans y 0 to 1, so the ray starts inside it and leaves through its bottom at y 0,
    // the same height as the floor's top. Only the floor, entered from outside, counts.
    Box("Box", {0, 0.5f, 5}, {}, std::nullopt);
    // Starts inside the box, as the floor check does inside the rider's own box.
    auto hits = Physics::RaycastAll({0, 0.1f, 5}, {0, -1, 0}, 0.2f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, floor_);
    // From inside the slab, upwards: its top face is met from behind.
    EXPECT_EQ(Physics::RaycastAll({3, -1, 5}, {0, 1, 0}, 5.0f).size(), 0u);
}

TEST_F(RaycastTest, StaticCollidersFollowTheirTransformAndParent) {
    GameObject* holder = engine_.CreateGameObject("Holder");
    holder->GetTransform().SetPosition({0, 3, 0});
    GameObject* go = Box("Moved", {10, 0.5f, 5}, {}, std::nullopt);
    go->SetParent(holder, false);  // local (10, 0.5, 5) under the holder: world y 3.5
    // x 10 lies beyond the floor's edge at 6.5, so the box is the only thing this ray can meet.
    // Its centre at y 3.5 puts its top at 4.
    auto hits = Physics::RaycastAll({10, 10, 5}, {0, -1, 0}, 20.0f);
    ASSERT_FALSE(hits.empty());
    EXPECT_NEAR(hits[0].point.y, 4.0f, 1e-3f);

    // Scaling the holder moves the box as well as stretching it: the centre goes to 3 + 2 * 0.5 =
    // 4 and the half height to 1, so the top is at 5.
    holder->GetTransform().SetLocalScale({1, 2, 1});
    hits = Physics::RaycastAll({10, 10, 5}, {0, -1, 0}, 20.0f);
    ASSERT_FALSE(hits.empty());
    EXPECT_NEAR(hits[0].point.y, 3.0f + 2.0f * 1.0f, 1e-3f) << "the parent's scale stretches the box";
}

TEST_F(RaycastTest, ResizedBoxIsHitAtItsNewSizeAtOnce) {
    // With its centre 1 above the origin and a height of 2, the box has its bottom at the body's
    // origin, so a body position of y 0 means standing on the floor.
    GameObject* rider = Box("Rider", {0, 0, 5}, {.size = {1, 2, 1}, .center = {0, 1, 0}});
    auto* box = rider->GetComponent<BoxCollider>();
    auto* body = rider->GetComponent<Rigidbody>();
    // Without this the box could tip over, and the height of its top would no longer tell its
    // size.
    body->SetFreezeRotation(true);
    Run(0.5f);
    // at(0) throws when nothing is hit, where indexing an empty list would be undefined.
    auto top = [] { return Physics::RaycastAll({0, 10, 5}, {0, -1, 0}, 20.0f).at(0).point.y; };
    EXPECT_NEAR(top(), 2.0f, 0.03f);

    box->SetSize({1, 1, 1});
    // Size and centre have to change together to keep the bottom at the origin: with the new size
    // alone the box would span 0.5 to 1.5 and hang above the floor.
    box->SetCenter({0, 0.5f, 0});
    EXPECT_NEAR(top(), 1.0f, 0.03f) << "without a step in between";
    EXPECT_NEAR(body->CenterOfMass().y, 0.5f, 1e-5f);
    Run(1.0f);
    EXPECT_NEAR(body->Position().y, 0.0f, 0.03f) << "the tip stays on the floor";
    EXPECT_NEAR(top(), 1.0f, 0.03f);
}

TEST_F(RaycastTest, EditedMeshRebuildsItsCollider) {
    std::shared_ptr<Mesh> mesh = floor_->SharedMesh();
    std::vector<Vec3> raised = mesh->Vertices();
    for (Vec3& v : raised) v.y += 1.0f;
    // The edit was made on a copy, so SetVertices is what changes the mesh. The collider is not
    // told separately; it has to notice through the mesh it shares.
    mesh->SetVertices(raised);
    auto hits = Physics::RaycastAll({0, 10, 5}, {0, -1, 0}, 20.0f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].point.y, 1.0f, 1e-4f);
}

TEST_F(RaycastTest, EachQuerySeesTheEditsAndMovesMadeSinceThePreviousOne) {
    std::shared_ptr<Mesh> mesh = floor_->SharedMesh();
    auto floorHeight = [] {
        auto hits = Physics::RaycastAll({0, 10, 5}, {0, -1, 0}, 20.0f);
        // A miss becomes NAN, which fails every EXPECT_NEAR, so a lost collider cannot pass for a
        // height.
        return hits.empty() ? NAN : hits[0].point.y;
    };
    auto raise = [&] {
        std::vector<Vec3> raised = mesh->Vertices();
        for (Vec3& v : raised) v.y += 1.0f;
        mesh->SetVertices(raised);
    };
    EXPECT_NEAR(floorHeight(), 0.0f, 1e-4f);
    raise();
    EXPECT_NEAR(floorHeight(), 1.0f, 1e-4f) << "a mesh edit with nothing else changed";
    raise();
    EXPECT_NEAR(floorHeight(), 2.0f, 1e-4f);
    // The two raises are in the vertices and the move is in the transform; they add up to 2 + 1 =
    // 3.
    floor_->GetTransform().SetPosition({0, 1, 0});
    EXPECT_NEAR(floorHeight(), 3.0f, 1e-4f) << "a move";
    EXPECT_NEAR(floorHeight(), 3.0f, 1e-4f) << "nothing changed";
}

TEST_F(RaycastTest, MeshWithIndicesPastItsShrunkVerticesCollidesWithNothingUntilMended) {
    std::shared_ptr<Mesh> mesh = floor_->SharedMesh();
    const std::vector<Vec3> all = mesh->Vertices();
    LogCapture log;
    // Only the vertices shrink, from 272 to 4, while the triangles keep their indices: the very
    // first one, (0, 8, 1), already points past the end.
    mesh->SetVertices(std::vector<Vec3>(all.begin(), all.begin() + 4));
    EXPECT_TRUE(Physics::RaycastAll({0, 10, 5}, {0, -1, 0}, 20.0f).empty());
    ASSERT_EQ(log.Messages(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Messages(LogLevel::Error)[0].find("has an index past its 4 vertices"), std::string::npos);
    // Restoring the vertices is enough, since the triangles were never touched.
    mesh->SetVertices(all);
    EXPECT_EQ(Physics::RaycastAll({0, 10, 5}, {0, -1, 0}, 20.0f).size(), 1u);
}

TEST_F(RaycastTest, NonFiniteRayIsAnErrorWithNoHits) {
    LogCapture log;
    EXPECT_TRUE(Physics::RaycastAll({NAN, 1, 5}, {0, -1, 0}, 2.0f).empty());
    EXPECT_TRUE(Physics::RaycastAll({0, 1, 5}, {0, -1, 0}, NAN).empty());
    // One error for the NAN origin and one for the NAN length.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

}  // namespace
}  // namespace engine::test
