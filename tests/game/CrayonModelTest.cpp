#include "game/CrayonModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "game/CrayonSegment.h"
#include "platform/core/Quat.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/CrayonFixture.h"

namespace {

using engine::Vec3;

// One segment as the layout should leave it: its length, read from the local y scale, and the
// local height of its lower end.
struct Piece {
    float length;
    float y;
};

void ExpectNear(const Vec3& got, const Vec3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

void ExpectLayout(const CrayonModel& crayon, const std::vector<Piece>& want, const std::string& label) {
    // A wrong count ends this helper before it indexes past the list, but the calling test goes
    // on.
    ASSERT_EQ(crayon.Segments().size(), want.size()) << label;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const engine::Transform& t = crayon.Segments()[i]->GetTransform();
        EXPECT_NEAR(t.LocalScale().y, want[i].length, 1e-5f) << label << ", segment " << i;
        EXPECT_NEAR(t.LocalPosition().y, want[i].y, 1e-5f) << label << ", segment " << i;
        // Wear shortens a segment along y alone; its thickness stays that of the template.
        EXPECT_EQ(t.LocalScale().x, 1.0f) << label;
        EXPECT_EQ(t.LocalScale().z, 1.0f) << label;
    }
}

using CrayonModelTest = CrayonFixture;

TEST_F(CrayonModelTest, NewCrayonHasOneTemplateSegmentAndItsTopIsCrayonLocal) {
    engine::GameObject* rig = engine_.CreateGameObject("Rig");
    rig->GetTransform().SetPosition({10, 0, 0});
    rig->GetTransform().SetRotation(engine::Quat::Euler(0, 90, 0));
    CrayonModel& crayon = MakeCrayon(1, rig);
    engine::Transform& t = crayon.GetTransform();
    // The uneven scale and the turned rig must not show in the segment's local values or in
    // Length, which counts segments and stays 1. They show in the world position of the top.
    t.SetLocalPosition({2, 3, 4});
    t.SetLocalRotation(engine::Quat::Euler(0, 0, 90));
    t.SetLocalScale({2, 3, 2});

    EXPECT_EQ(crayon.Length(), 1.0f);
    ASSERT_EQ(crayon.Segments().size(), 1u);
    const CrayonSegment& tip = *crayon.Segments()[0];
    EXPECT_EQ(&tip.GetGameObject().Parent()->GetTransform(), &t);
    ExpectNear(tip.GetTransform().LocalPosition(), {0, 0, 0}, "tip position");
    ExpectNear(tip.GetTransform().LocalScale(), {1, 1, 1}, "template scale");
    EXPECT_EQ(crayon.TipColorName(), CrayonColor::Red);
    EXPECT_EQ(crayon.TipColor(), Table().redColor);
    // Crayon-local +y is world -x inside the rig (z roll 90), 3 units long; the rig turns -x into
    // +z and sits at x = 10. Local (2, 3, 4) in the rig is world (14, 3, -2).
    ExpectNear(crayon.CalcTopPosition(), {14, 3, -2 + 3}, "top");
}

// A tip that was already partly worn is dropped once the length reaches the whole segments above
// it, even when it lands on them exactly. A whole tip worn away in a single step stays as an empty
// one, and the last segment is kept however far the wear goes. The length stops at 0.
TEST_F(CrayonModelTest, ShortenWearsTheTipAndDropsItOnceUsedUp) {
    const struct {
        const char* label;
        int segments;
        // Amounts applied one after another. Splitting the wear matters: 0.5 twice on two segments
        // drops the tip, while 1 at once keeps it with length 0.
        std::vector<float> wear;
        float length;
        // Listed from the tip up. At length 2.7 the tip is 0.7 long at height 0, and the whole
        // segments start at 0.7 and 1.7.
        std::vector<Piece> layout;
        CrayonColor tip;
    } cases[] = {
        {"0.3 on 1", 1, {0.3f}, 0.7f, {{0.7f, 0}}, CrayonColor::Red},
        {"0.3 on 3", 3, {0.3f}, 2.7f, {{0.7f, 0}, {1, 0.7f}, {1, 1.7f}}, CrayonColor::Red},
        {"0.8 on 2.7 crosses 2", 3, {0.3f, 0.8f}, 1.9f, {{0.9f, 0}, {1, 0.9f}}, CrayonColor::Blue},
        {"0.5 on 2.5 ends on 2", 3, {0.5f, 0.5f}, 2.0f, {{1, 0}, {1, 1}}, CrayonColor::Blue},
        {"0.5 on 1.5 ends on 1", 2, {0.5f, 0.5f}, 1.0f, {{1, 0}}, CrayonColor::Blue},
        {"1 on a whole 2 keeps an empty tip", 2, {1.0f}, 1.0f, {{0, 0}, {1, 0}}, CrayonColor::Red},
        {"past zero", 1, {1.5f}, 0.0f, {{0, 0}}, CrayonColor::Red},
        {"past zero from 0.4 keeps the last segment", 2, {0.6f, 0.5f, 2.0f}, 0.0f, {{0, 0}}, CrayonColor::Blue},
        {"a used-up crayon stays at 0", 1, {1.0f, 0.25f}, 0.0f, {{0, 0}}, CrayonColor::Red},
    };
    for (const auto& c : cases) {
        // A new crayon for each row, so that wear from one case doesn't carry into the next.
        CrayonModel& crayon = MakeCrayon(c.segments);
        // For example, three segments worn by 0.3 and then 0.8 go from 3 to 2.7 to 1.9. That
        // passes 2, so the red tip goes and blue becomes the tip, 0.9 long.
        for (float w : c.wear) crayon.Shorten(w);
        EXPECT_NEAR(crayon.Length(), c.length, 1e-5f) << c.label;
        ExpectLayout(crayon, c.layout, c.label);
        EXPECT_EQ(crayon.TipColorName(), c.tip) << c.label;
    }
}

TEST_F(CrayonModelTest, ADroppedTipIsDestroyedAtTheEndOfTheFrame) {
    CrayonModel& crayon = MakeCrayon(3);
    // A Ref turns false when its object is destroyed, so it can be tested after the frame, where a
    // plain pointer would dangle.
    engine::Ref<CrayonSegment> tip = crayon.Segments()[0].Get();
    crayon.Shorten(0.3f);
    crayon.Shorten(0.8f);
    // Still reachable at this point: the drop has asked for the destruction, and the step below
    // carries it out.
    EXPECT_TRUE(tip->GetGameObject().IsDestroyRequested());
    engine_.Step(0.02f);
    EXPECT_FALSE(tip);
    // The two segments that remain; until the step, the dropped tip would still have been a child.
    EXPECT_EQ(crayon.GetGameObject().ChildCount(), 2u);
}

TEST_F(CrayonModelTest, ShorteningPastZeroTurnsTheRendererOffAtTheNextUpdate) {
    CrayonModel& crayon = MakeCrayon(1);
    crayon.ManualUpdate(0.02f);
    engine::MeshRenderer& renderer = *crayon.Segments()[0]->myRenderer;
    EXPECT_TRUE(renderer.Enabled());
    crayon.Shorten(2.0f);
    // The length is already 0 here. Shorten leaves the renderer alone, and the next ManualUpdate
    // brings it in line.
    EXPECT_TRUE(renderer.Enabled());
    crayon.ManualUpdate(0.02f);
    EXPECT_FALSE(renderer.Enabled());
    EXPECT_EQ(crayon.Length(), 0.0f);
}

TEST_F(CrayonModelTest, AddSegmentSitsOnTheCurrentTop) {
    CrayonModel& crayon = MakeCrayon(3);
    crayon.Shorten(0.6f);
    ASSERT_NEAR(crayon.Length(), 2.4f, 1e-6f);
    CrayonSegment& added = crayon.AddSegment(CrayonColor::Green, false);
    EXPECT_NEAR(crayon.Length(), 3.4f, 1e-6f);
    ASSERT_EQ(crayon.Segments().size(), 4u);
    EXPECT_EQ(crayon.Segments().back(), &added);
    ExpectNear(added.GetTransform().LocalPosition(), {0, 2.4f, 0}, "new segment");
    ExpectNear(added.GetTransform().LocalScale(), {1, 1, 1}, "new segment's scale");
    EXPECT_EQ(added.ColorName(), CrayonColor::Green);
    EXPECT_FALSE(added.Visible());
    // The next wear lays the whole stack out to the length again.
    crayon.Shorten(0.1f);
    ExpectLayout(crayon, {{0.3f, 0}, {1, 0.3f}, {1, 1.3f}, {1, 2.3f}}, "after the next wear");
}

TEST_F(CrayonModelTest, RollSetsTheAngleRatherThanAddingToIt) {
    CrayonModel& crayon = MakeCrayon(1);
    // Tilts about x and y that Roll must replace: the z axis check below would fail if any of this
    // were left.
    crayon.GetTransform().SetLocalRotation(engine::Quat::Euler(30, 40, 0));
    crayon.Roll(10);
    // Adding would end at 5 degrees; setting the angle ends at -5, which is what r holds in
    // radians.
    crayon.Roll(-5);
    const float r = -5.0f * 3.14159265f / 180.0f;
    ExpectNear(crayon.LocalRotation() * Vec3{1, 0, 0}, {std::cos(r), std::sin(r), 0}, "x axis");
    ExpectNear(crayon.LocalRotation() * Vec3{0, 0, 1}, {0, 0, 1}, "z axis");
}

TEST_F(CrayonModelTest, ResetCopiesPlacementColoursAndLengthAndLeavesNoStraySegments) {
    engine::GameObject* rig = engine_.CreateGameObject("Rig");
    rig->GetTransform().SetPosition({1, 2, 3});
    rig->GetTransform().SetRotation(engine::Quat::Euler(0, 45, 0));
    CrayonModel& src = MakeCrayon(3, rig);
    src.GetTransform().SetLocalPosition({0, 1, 5});
    src.GetTransform().SetLocalRotation(engine::Quat::Euler(0, 0, 20));
    src.GetTransform().SetLocalScale({0.5f, 0.7f, 0.5f});
    src.AddSegment(CrayonColor::Green, false);  // still flying: copies are visible anyway
    src.Shorten(0.3f);

    CrayonModel& dst = MakeCrayon(2);
    dst.Shorten(0.4f);
    for (int round = 0; round < 2; ++round) {
        dst.Reset(src);
        engine_.Step(0.02f);
        ExpectNear(dst.GetTransform().Position(), src.GetTransform().Position(), "world position");
        ExpectNear(dst.GetTransform().LocalScale(), {0.5f, 0.7f, 0.5f}, "local scale");
        const engine::Quat turn = dst.GetTransform().Rotation().Inverse() * src.GetTransform().Rotation();
        EXPECT_NEAR(std::abs(turn.w), 1.0f, 1e-5f) << "world rotation";
        EXPECT_NEAR(dst.Length(), 3.7f, 1e-5f);
        ASSERT_EQ(dst.Segments().size(), 4u);
        const CrayonColor colors[] = {CrayonColor::Red, CrayonColor::Blue, CrayonColor::Yellow, CrayonColor::Green};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(dst.Segments()[i]->ColorName(), colors[i]) << i;
            EXPECT_TRUE(dst.Segments()[i]->Visible()) << i;
        }
        // Laid out at once to the copied length: a 0.7 tip, then whole segments up to 3.7.
        const engine::Transform& tip = dst.Segments()[0]->GetTransform();
        EXPECT_NEAR(tip.LocalScale().y, 0.7f, 1e-5f);
        const engine::Transform& top = dst.Segments()[3]->GetTransform();
        EXPECT_NEAR(top.LocalPosition().y + top.LocalScale().y, 3.7f, 1e-5f);
        EXPECT_EQ(dst.GetGameObject().ChildCount(), 4u) << "round " << round;
        EXPECT_EQ(src.GetGameObject().ChildCount(), 4u) << "round " << round;
    }
    ExpectNear(dst.CalcTopPosition(), src.CalcTopPosition(), "top");
}

TEST_F(CrayonModelTest, ResetFromItselfRebuildsTheSameStack) {
    CrayonModel& crayon = MakeCrayon(2);
    crayon.Shorten(0.5f);
    // Source and target are the same object, so colours and length have to survive the removal of
    // the old segments they describe.
    crayon.Reset(crayon);
    engine_.Step(0.02f);
    // 2, 0.5 and 1.5 are exact in binary, so plain equality works here, unlike in the tests that
    // wear by 0.3.
    EXPECT_EQ(crayon.Length(), 1.5f);
    ASSERT_EQ(crayon.Segments().size(), 2u);
    EXPECT_EQ(crayon.Segments()[1]->ColorName(), CrayonColor::Blue);
    EXPECT_EQ(crayon.GetGameObject().ChildCount(), 2u);
}

TEST_F(CrayonModelTest, MisuseThrowsWithAMessage) {
    // Started but given no segments, so there is no tip to read or to wear.
    CrayonModel& empty = MakeCrayon(0);
    EXPECT_THROW(empty.TipColor(), std::logic_error);
    EXPECT_THROW(empty.TipColorName(), std::logic_error);
    // EXPECT_THROW checks just the type of the exception; catching it by hand lets the message be
    // compared too.
    try {
        empty.Shorten(0.1f);
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "CrayonModel::Shorten on 'Crayon': the crayon has no segments");
    }
    // The refused wear leaves the length at 0 and doesn't push it below.
    EXPECT_EQ(empty.Length(), 0.0f);

    CrayonModel& crayon = MakeCrayon(1);
    // NaN compares false with everything, so a plain lower limit of 0 can't be relied on to stop
    // it. Non-finite wear is refused before it changes the length.
    EXPECT_THROW(crayon.Shorten(std::nanf("")), std::invalid_argument);
    EXPECT_THROW(crayon.Shorten(INFINITY), std::invalid_argument);
    EXPECT_EQ(crayon.Length(), 1.0f);

    crayon.segmentPrefab = nullptr;
    EXPECT_THROW(crayon.AddSegment(CrayonColor::Red, true), std::runtime_error);
    // This prefab loads and can be instantiated, but its root has no CrayonSegment, so it reaches
    // a later check than the null one above.
    crayon.segmentPrefab = engine::Resources::Default().LoadPrefab("Prefabs/CrayonGrindEffect");
    try {
        crayon.AddSegment(CrayonColor::Red, true);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "CrayonModel on 'Crayon': the root of Assets/Game/Resources/Prefabs/CrayonGrindEffect.gltf "
                     "has no CrayonSegment");
    }
    // An object made during the failed AddSegment and then marked for destruction would be gone
    // only after this step. The checks below then show that neither failure left a child, a list
    // entry or extra length behind.
    engine_.Step(0.02f);
    EXPECT_EQ(crayon.GetGameObject().ChildCount(), 1u);
    EXPECT_EQ(crayon.Segments().size(), 1u);
    EXPECT_EQ(crayon.Length(), 1.0f);
}

}  // namespace
