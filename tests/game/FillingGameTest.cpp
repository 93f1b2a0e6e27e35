#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/LogCapture.h"
#include "tests/game/FinishFixture.h"

namespace {

using engine::Quat;
using engine::Rgba8;
using engine::Vec2;
using engine::Vec3;

class FillingGameTest : public FinishFixture {
protected:
    /// Transition steps before t reaches the half second, summed as the frame times are.
    static int TransitionSteps() {
        int steps = 0;
        float t = 0.0f;
        do {
            t += kFrame;
            ++steps;
        } while (t < 0.5f);
        return steps;
    }

    static constexpr Rgba8 kTransparent{0, 0, 0, 0};
    Rgba8 Tip() const { return Rgba8::FromColor(crayon_->TipColor()); }
    Vec3 CrayonPosition() const { return crayon_->GetTransform().Position(); }
    const Vec3& LinePoint(int k) const { return line_->GetPositions().at(static_cast<std::size_t>(k)); }
};

TEST_F(FillingGameTest, ACrayonOfLengthZeroPlaysTheTakeOverAndTheShowEndsOnTheFrameItIsReady) {
    SetRiddenLength(1, 0.0f);
    EXPECT_FALSE(game_->visibleRoot->ActiveSelf());
    RequestShow();
    driver_.Step();
    EXPECT_TRUE(game_->visibleRoot->ActiveSelf());
    EXPECT_FALSE(game_->FillReady());

    int frames = 0;
    while (!game_->FillReady() && frames < 120) {
        EXPECT_FALSE(finish_->endFrame.has_value()) << "frame " << frames;
        driver_.Step();
        ++frames;
    }
    ASSERT_TRUE(game_->FillReady());
    EXPECT_EQ(frames, TransitionSteps() + 1) << "the take-over eases for half a second, then finishes";
    EXPECT_EQ(finish_->endFrame, Frame());
    EXPECT_FALSE(me_->CrayonModel().GetGameObject().ActiveSelf());
    EXPECT_EQ(crayon_->Length(), 0.0f);
}

TEST_F(FillingGameTest, TheTakeOverEasesQuadraticallyFromTheRiddenPoseToTheGoalPose) {
    SetRiddenLength(2, 1.5f);
    const engine::Transform& ridden = me_->CrayonModel().GetTransform();
    const Quat startRotation = ridden.Rotation();
    const Vec3 startScale = ridden.LocalScale();
    const Vec3 startPosition = ridden.Position();
    const Quat goalRotation = crayon_->GetTransform().Rotation();
    const Vec3 goalScale = crayon_->GetTransform().LocalScale();
    ASSERT_GT(Quat::Angle(startRotation, goalRotation), 30.0f);
    ASSERT_NE(startScale, goalScale);

    RequestShow();
    driver_.Step();
    float t = 0.0f;
    do {
        driver_.Step();
        t += kFrame;
        const float x = 1.0f - t / 0.5f;
        const float s = 1.0f - x * x;
        SCOPED_TRACE(testing::Message() << "t = " << t);
        ExpectSameRotation(crayon_->GetTransform().Rotation(), Quat::Slerp(startRotation, goalRotation, s));
        ExpectNear(crayon_->GetTransform().LocalScale(), Vec3::Lerp(startScale, goalScale, s), 1e-5f);
        ExpectNear(CrayonPosition(), startPosition, 1e-5f);
        EXPECT_TRUE(ridden.GetGameObject().ActiveSelf()) << "the ridden crayon shows during the take-over";
        EXPECT_FALSE(game_->FillReady());
    } while (t < 0.5f);

    driver_.Step();
    EXPECT_TRUE(game_->FillReady());
    ExpectSameRotation(crayon_->GetTransform().Rotation(), goalRotation);
    EXPECT_EQ(crayon_->GetTransform().LocalScale(), goalScale);
    ExpectNear(CrayonPosition(), startPosition, 1e-5f);
    EXPECT_FALSE(ridden.GetGameObject().ActiveSelf());
    EXPECT_EQ(crayon_->Length(), 1.5f);
    EXPECT_EQ(crayon_->Segments().size(), 2u);
    EXPECT_EQ(crayon_->TipColorName(), CrayonColor::Red);
    EXPECT_FALSE(finish_->endFrame.has_value()) << "the show runs until the crayon is used up";
}

TEST_F(FillingGameTest, TheFirstTouchAddsNoPointAndTheFirstDragPointUsesUpNothing) {
    SetRiddenLength(2, 2.0f);
    ShowUntilReady();
    const float start = crayon_->Length();
    const Vec3 a = OnCanvas(16, 0), b = OnCanvas(16, 2.5f), c = OnCanvas(18.5f, 3.5f);
    for (const Vec3& p : {a, b, c}) ASSERT_FALSE(mask_->IsMasked(p));
    PlanStroke({a, b, c});

    driver_.Step();  // down
    EXPECT_EQ(line_->PointCount(), 0);
    ExpectNear(CrayonPosition(), a, 1e-3f);
    EXPECT_EQ(crayon_->Length(), start);

    driver_.Step();  // begin-drag and the first drag
    ASSERT_EQ(line_->PointCount(), 1);
    ExpectNear(LinePoint(0), b, 1e-3f);
    ExpectNear(CrayonPosition(), b, 1e-3f);
    EXPECT_EQ(crayon_->Length(), start);

    driver_.Step();  // a drag inside: charged by the distance drawn
    ASSERT_EQ(line_->PointCount(), 2);
    const float drawn = (LinePoint(1) - LinePoint(0)).Length();
    EXPECT_NEAR(drawn, (c - b).Length(), 1e-3f);
    EXPECT_NEAR(crayon_->Length(), start - drawn * game_->consumeSpeed, 1e-6f);
    EXPECT_EQ(PointColor(0), Tip());
    EXPECT_EQ(PointColor(1), Tip());

    driver_.Step();  // release where the last drag was: no point
    EXPECT_EQ(line_->PointCount(), 2);
}

TEST_F(FillingGameTest, MaskedPointsMoveTheCrayonButDrawTransparentForFree) {
    SetRiddenLength(2, 2.0f);
    ShowUntilReady();
    const float start = crayon_->Length();
    const Vec3 onRoute = curves_[8]->Evaluate(0);
    const Vec3 outline = OnCanvas(onRoute.x, onRoute.z);
    const Vec3 outside = OnCanvas(0, 18), outsideNearLoop = OnCanvas(12, 14), inside = OnCanvas(16, 1);
    ASSERT_TRUE(mask_->IsMasked(outline));
    ASSERT_TRUE(mask_->IsMasked(outside));
    ASSERT_TRUE(mask_->IsMasked(outsideNearLoop));
    ASSERT_FALSE(mask_->IsMasked(inside));
    PlanStroke({outside, outline, outsideNearLoop, inside});

    driver_.Step();  // down outside
    const struct {
        const char* what;
        Vec3 point;
    } masked[] = {{"on the outline", outline}, {"outside the picture", outsideNearLoop}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(masked[i].what);
        driver_.Step();
        ASSERT_EQ(line_->PointCount(), i + 1);
        ExpectNear(CrayonPosition(), masked[i].point, 1e-3f);
        EXPECT_EQ(crayon_->Length(), start);
    }
    EXPECT_EQ(PointColor(0), kTransparent);
    EXPECT_EQ(PointColor(1), kTransparent);

    driver_.Step();  // into the picture: charged from the last, transparent point outside
    ASSERT_EQ(line_->PointCount(), 3);
    EXPECT_EQ(PointColor(2), Tip());
    const float drawn = (LinePoint(2) - LinePoint(1)).Length();
    EXPECT_NEAR(drawn, (inside - outsideNearLoop).Length(), 1e-3f);
    EXPECT_NEAR(crayon_->Length(), start - drawn * game_->consumeSpeed, 1e-6f);
}

TEST_F(FillingGameTest, APointerDownCutsTheRibbonWithTwoTransparentPoints) {
    SetRiddenLength(3, 3.0f);
    ShowUntilReady();
    const struct {
        const char* what;
        Vec3 offset;
    } cases[] = {{"far from the last point", {3, 0, 0}}, {"0.2 from it", {0.12f, 0, 0.16f}}, {"on it", {0, 0, 0}}};
    float z = -4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 last = OnCanvas(14, z + 2.5f);
        Stroke({OnCanvas(14, z), OnCanvas(16, z), last});
        z += 3.5f;
        const int before = line_->PointCount();
        const Vec3 q = line_->LastPoint();
        // The last drag's own pixel for a touch on the last point, so both land on the same float.
        const Vec2 touch = c.offset == Vec3{} ? Pixel(last) : Pixel(q + c.offset);
        const float start = crayon_->Length();

        engine::ScriptedPointerInput script;
        script.Press(Frame() + 1, 0, touch).Release(Frame() + 2, 0, touch);
        engine_.Module<engine::EventSystem>().SetScript(std::move(script));
        driver_.Step();
        ASSERT_EQ(line_->PointCount(), before + 2);
        const Vec3 p = CrayonPosition();
        const Vec3 dir = (p - q).Normalized();
        ExpectNear(LinePoint(before), q + dir * 0.1f, 1e-5f);
        ExpectNear(LinePoint(before + 1), p - dir * 0.1f, 1e-5f);
        EXPECT_EQ(PointColor(before), kTransparent);
        EXPECT_EQ(PointColor(before + 1), kTransparent);
        EXPECT_EQ(crayon_->Length(), start);
        if (c.offset == Vec3{}) {
            EXPECT_EQ(p, q) << "a press on the pixel of the last drag lands on the last point";
            EXPECT_EQ(LinePoint(before), q);
            EXPECT_EQ(LinePoint(before + 1), q);
        } else if (c.offset.Length() < 0.5f) {
            ExpectNear(LinePoint(before), LinePoint(before + 1), 1e-3f);
        }
        for (const Vec3& v : line_->meshFilter->SharedMesh()->Vertices())
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        driver_.Step();
    }
}

TEST_F(FillingGameTest, InputIsIgnoredDuringTheTakeOverAndAfterTheCrayonIsUsedUp) {
    SetRiddenLength(1, 0.1f);
    game_->consumeSpeed = 0.01f;
    RequestShow();
    driver_.Run(2);
    const Vec3 held = CrayonPosition();
    const float length = me_->CrayonModel().Length();
    Stroke({OnCanvas(14, 0), OnCanvas(16, 0), OnCanvas(18, 0)});
    ASSERT_FALSE(game_->FillReady()) << "the stroke fell inside the take-over";
    EXPECT_EQ(line_->PointCount(), 0);
    EXPECT_EQ(CrayonPosition(), held);
    EXPECT_EQ(crayon_->Length(), length);

    for (int i = 0; i < 120 && !game_->FillReady(); ++i) driver_.Step();
    ASSERT_TRUE(game_->FillReady());
    std::vector<Vec3> points;
    for (float x = 8; x <= 26; x += 2) points.push_back(OnCanvas(x, 0));
    const std::int64_t press = PlanStroke(points);
    std::int64_t usedUp = -1;
    for (std::size_t i = 0; i <= points.size(); ++i) {
        driver_.Step();
        if (usedUp < 0 && crayon_->Length() <= 0.0f) {
            usedUp = Frame();
            EXPECT_EQ(finish_->endFrame, usedUp) << "the show ends on the frame the crayon is used up";
        } else if (usedUp < 0) {
            EXPECT_FALSE(finish_->endFrame.has_value());
        }
    }
    ASSERT_GE(usedUp, 0);
    const int drawn = line_->PointCount();
    EXPECT_EQ(drawn, usedUp - press) << "one point per drag up to the one that used the crayon up, none after";
    EXPECT_LT(drawn, static_cast<int>(points.size()) - 1);
    ExpectNear(CrayonPosition(), LinePoint(drawn - 1), 0.0f);

    Stroke({OnCanvas(-16, 0), OnCanvas(-18, 0), OnCanvas(-20, 0)});
    EXPECT_EQ(line_->PointCount(), drawn);
    ExpectNear(CrayonPosition(), LinePoint(drawn - 1), 0.0f);
}

TEST_F(FillingGameTest, ATouchPutsTheCrayonOnTheCanvasUnderThePointer) {
    SetRiddenLength(2, 2.0f);
    ShowUntilReady();
    for (const Vec2 pixel : {Vec2{270, 480}, Vec2{5, 5}, Vec2{535, 955}, Vec2{120, 700}}) {
        SCOPED_TRACE(testing::Message() << "pixel " << pixel.x << ", " << pixel.y);
        engine::ScriptedPointerInput script;
        script.Press(Frame() + 1, 0, pixel).Release(Frame() + 2, 0, pixel);
        engine_.Module<engine::EventSystem>().SetScript(std::move(script));
        driver_.Run(2);
        const Vec3 p = CrayonPosition();
        EXPECT_NEAR(p.y, CanvasHeight(), 1e-4f);
        const Vec3 back = mainCamera_->WorldToScreenPoint(p);
        EXPECT_NEAR(back.x, pixel.x, 0.05f);
        EXPECT_NEAR(back.y, pixel.y, 0.05f);
    }
}

TEST_F(FillingGameTest, TheShowPutsTheCanvasUnderTheRoutesLowestPointWithTheStrokeAboveIt) {
    // The route lies at y = 0; its curves' low points are found to within the sampling.
    game_->canvasBelowRoute = 2.5f;
    const float strokeAboveCanvas = line_->GetTransform().Position().y - CanvasHeight();
    SetRiddenLength(2, 2.0f);
    ShowUntilReady();
    EXPECT_NEAR(CanvasHeight(), -2.5f, 1e-4f);
    EXPECT_NEAR(line_->GetTransform().Position().y - CanvasHeight(), strokeAboveCanvas, 1e-5f);
    // A second show on the same route leaves it where it is.
    game_->Hide();
    ShowUntilReady();
    EXPECT_NEAR(CanvasHeight(), -2.5f, 1e-4f);
}

TEST_F(FillingGameTest, APointerWhoseRayMissesTheCanvasIsIgnored) {
    SetRiddenLength(2, 2.0f);
    ShowUntilReady();
    const Vec3 held = CrayonPosition();
    // Above the canvas and looking along it: rays through the upper half rise away from it.
    mainCamera_->GetTransform().SetPositionAndRotation(OnCanvas(0, -60) + Vec3{0, 5, 0}, Quat::Identity());
    const Vec2 sky{270, 700};
    ASSERT_GT(mainCamera_->ScreenPointToRay({sky.x, sky.y, 0}).direction.y, 0.0f);
    engine::LogCapture log;
    engine::ScriptedPointerInput script;
    script.Press(Frame() + 1, 0, sky).Move(Frame() + 2, 0, sky + Vec2{40, 0}).Release(Frame() + 3, 0, sky);
    engine_.Module<engine::EventSystem>().SetScript(std::move(script));
    driver_.Run(3);
    EXPECT_EQ(CrayonPosition(), held);
    EXPECT_EQ(line_->PointCount(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(FillingGameTest, ARiderGoneBeforeTheTakeOverEndsTheShow) {
    engine::LogCapture log;
    RequestShow();
    engine::Destroy(&me_->GetGameObject());
    driver_.Step();  // the show starts; the rider goes at the end of this frame
    driver_.Step();  // the mask is ready, the rider is not there
    EXPECT_EQ(finish_->endFrame, Frame());
    EXPECT_FALSE(game_->FillReady());
    EXPECT_EQ(crayon_->Length(), 0.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
