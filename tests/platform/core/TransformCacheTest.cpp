/*
 * Checks that the world values a Transform hands out equal a plain recomputation up to the root,
 * and that the version counters move exactly when they should. Walk is the reference, and
 * ExpectSameBits compares a Transform with it without a tolerance. The fixture builds the chain
 * Root, Mid, Leaf and a separate root Other. One test runs a series of changes over that tree and
 * compares before and after each; the other follows the world, scene and tree versions through
 * reads, changes and a move.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Transform.h"

namespace {

using engine::GameObject;
using engine::Matrix4x4;
using engine::Quat;
using engine::Transform;
using engine::Vec3;

/// World values as a walk to the root computes them, with nothing kept between reads.
struct Walked {
    Matrix4x4 matrix;
    Quat rotation;
    Vec3 scale;
};

// Recurses to the root and combines on the way back down. The parent stands on the left of both
// products, because neither matrices nor rotations may be swapped.
Walked Walk(const Transform& t) {
    const Matrix4x4 local = Matrix4x4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    const Transform* p = t.Parent();
    if (!p) return {local, t.LocalRotation(), t.LocalScale()};
    const Walked up = Walk(*p);
    // Scales multiply axis by axis without regard to turns. With Mid at {2, 1, 0.5} and the others
    // unscaled, Leaf gets {2, 1, 0.5}.
    return {up.matrix * local, up.rotation * t.LocalRotation(), Vec3::Scale(up.scale, t.LocalScale())};
}

// Equality is exact, so the engine's arithmetic has to follow the same order of operations as
// Walk; a rearranged product could differ in the last digits and fail here.
void ExpectSameBits(const Transform& t) {
    const Walked w = Walk(t);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(t.LocalToWorldMatrix()(r, c), w.matrix(r, c)) << r << "," << c;
    // The expected position is the parent's matrix applied to the local position, and for a root
    // the local position itself.
    EXPECT_EQ(t.Position(),
              (t.Parent() ? Walk(*t.Parent()).matrix.MultiplyPoint3x4(t.LocalPosition()) : t.LocalPosition()));
    EXPECT_EQ(t.Rotation(), w.rotation);
    EXPECT_EQ(t.LossyScale(), w.scale);
}

class TransformCacheTest : public ::testing::Test {
protected:
    TransformCacheTest() {
        root_ = engine_.CreateGameObject("Root");
        mid_ = engine_.CreateGameObject("Mid", root_);
        leaf_ = engine_.CreateGameObject("Leaf", mid_);
        other_ = engine_.CreateGameObject("Other");
        // The turn on Root and the uneven scale on Mid make a skipped ancestor or a swapped
        // product show up in Leaf's values.
        root_->GetTransform().SetLocalPositionAndRotation({1, 2, 3}, Quat::Euler(10, 20, 30));
        mid_->GetTransform().SetLocalScale({2, 1, 0.5f});
        leaf_->GetTransform().SetLocalPosition({0.5f, -1, 4});
        other_->GetTransform().SetLocalPosition({-7, 0, 2});
    }

    engine::Engine engine_;
    // The engine owns these objects; the pointers hold because no test here destroys them.
    GameObject* root_;
    GameObject* mid_;
    GameObject* leaf_;
    GameObject* other_;
};

TEST_F(TransformCacheTest, WorldValuesFollowEveryChangeAboveAndEveryMoveInTheTree) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in this order on one tree and build on each other: "leaf back under mid" needs
    // the move to other before it, and Mid has to be under Other before Other is turned.
    // Reordering them changes what they test.
    const std::vector<Case> cases = {
        {"root's local position",
         [&] {
             root_->GetTransform().SetLocalPosition({4, 0, -1});
         }},
        {"root's world rotation", [&] { root_->GetTransform().SetRotation(Quat::Euler(0, 90, 0)); }},
        {"mid's local scale",
         [&] {
             mid_->GetTransform().SetLocalScale({1, 3, 1});
         }},
        {"mid's world position",
         [&] {
             mid_->GetTransform().SetPosition({0, 5, 0});
         }},
        {"mid's local rotation", [&] { mid_->GetTransform().SetLocalRotation(Quat::Euler(45, 0, 0)); }},
        {"leaf's world position and rotation",
         [&] {
             leaf_->GetTransform().SetPositionAndRotation({1, 1, 1}, Quat::Euler(0, 0, 60));
         }},
        {"leaf moved, keeping its local placement", [&] { leaf_->SetParent(other_, false); }},
        {"other's local placement",
         [&] {
             other_->GetTransform().SetLocalPositionAndRotation({3, 3, 3}, Quat::Euler(5, 5, 5));
         }},
        {"leaf back under mid, keeping its world placement", [&] { leaf_->SetParent(mid_, true); }},
        {"mid moved under other", [&] { mid_->SetParent(other_, false); }},
        {"other turned, carrying mid and leaf",
         [&] {
             // The chain is now Other, Mid, Leaf, so this turn has to reach cached values two
             // levels down.
             other_->GetTransform().LookAt({10, -2, 4});
         }},
        {"leaf made a root", [&] { leaf_->SetParent(nullptr, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every value read first, so each cache is full when the change comes.
        for (GameObject* o : {root_, mid_, leaf_, other_}) ExpectSameBits(o->GetTransform());
        c.change();
        // All four are compared, also those outside the changed branch, so a stale value anywhere
        // in the tree is caught.
        for (GameObject* o : {root_, mid_, leaf_, other_}) ExpectSameBits(o->GetTransform());
    }
}

TEST_F(TransformCacheTest, VersionsMoveWithTheTransformOrAnAncestorOnly) {
    Transform& leafT = leaf_->GetTransform();
    Transform& midT = mid_->GetTransform();
    (void)leafT.Position();
    (void)other_->GetTransform().Position();
    // Taken after the reads above, so that those reads cannot account for a later difference.
    const auto leafVersion = leafT.WorldVersion();
    const auto midVersion = midT.WorldVersion();
    const auto scene = engine_.SceneVersion();

    // Reads and changes beside or below leave them.
    (void)leafT.Rotation();
    (void)midT.LocalToWorldMatrix();
    other_->GetTransform().SetLocalPosition({9, 9, 9});
    EXPECT_EQ(leafT.WorldVersion(), leafVersion);
    EXPECT_EQ(midT.WorldVersion(), midVersion);
    // The scene version covers every root, so it moves although Leaf and Mid do not.
    EXPECT_NE(engine_.SceneVersion(), scene);
    const auto sceneAfterOther = engine_.SceneVersion();
    (void)other_->GetTransform().Position();
    // This was the first read after Other changed, and working out its new position must not count
    // as a change of the scene.
    EXPECT_EQ(engine_.SceneVersion(), sceneAfterOther);

    leafT.SetLocalPosition({0, 0, 1});
    EXPECT_NE(leafT.WorldVersion(), leafVersion);
    // A change passes down to children, not up to the parent.
    EXPECT_EQ(midT.WorldVersion(), midVersion);

    // A change at the top reaches a Transform that was not read since its own change.
    root_->GetTransform().SetLocalScale({2, 2, 2});
    EXPECT_NE(midT.WorldVersion(), midVersion);
    // The comparison also reads Leaf, so the next change of Root meets freshly computed values,
    // where the one before met values not read since Leaf's own change.
    ExpectSameBits(leafT);
    const auto leafAfterRoot = leafT.WorldVersion();
    root_->GetTransform().SetLocalScale({3, 3, 3});
    EXPECT_NE(leafT.WorldVersion(), leafAfterRoot);
    ExpectSameBits(leafT);

    // A move in the tree counts as a change of the tree and of the placement.
    (void)leafT.Position();
    const auto beforeMove = leafT.WorldVersion();
    const auto tree = engine_.TreeVersion();
    // Keeping the local placement under another parent shifts the world placement, so both
    // versions have to move.
    leaf_->SetParent(other_, false);
    EXPECT_NE(leafT.WorldVersion(), beforeMove);
    EXPECT_NE(engine_.TreeVersion(), tree);
}

}  // namespace
