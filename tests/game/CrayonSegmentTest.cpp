#include "game/CrayonSegment.h"

#include <gtest/gtest.h>

#include "platform/core/Quat.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessDriver.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "tests/game/CrayonFixture.h"

namespace {

using CrayonSegmentTest = CrayonFixture;

TEST_F(CrayonSegmentTest, DrawnOnlyWhileVisibleAndLongerThanZero) {
    const struct {
        bool visible;
        float length;
        bool drawn;
    } cases[] = {{true, 1, true},  {true, 0.01f, true}, {false, 1, false},
                 {true, 0, false}, {false, 0, false},   {true, -1, false}};
    CrayonModel& crayon = MakeCrayon(1);
    CrayonSegment& segment = *crayon.Segments()[0];
    for (const auto& c : cases) {
        segment.ManualStart(CrayonColor::Red, Table(), {}, c.visible);
        segment.SetLengthAndPositionY(c.length, 0.5f);
        segment.ManualUpdate(0.02f);
        EXPECT_EQ(segment.myRenderer->Enabled(), c.drawn) << c.visible << " " << c.length;
    }
    segment.ManualStart(CrayonColor::Red, Table(), {}, false);
    segment.SetLengthAndPositionY(0.5f, 0);
    segment.Show();
    segment.ManualUpdate(0.02f);
    EXPECT_TRUE(segment.myRenderer->Enabled());
}

TEST_F(CrayonSegmentTest, ColourGoesToTheRendererThroughItsPropertyBlock) {
    CrayonModel& crayon = MakeCrayon(3);
    for (std::size_t i = 0; i < 3; ++i) {
        const engine::MeshRenderer& renderer = *crayon.Segments()[i]->myRenderer;
        EXPECT_EQ(renderer.PropertyBlock().GetColor("_BaseColor"), Table().GetColor(static_cast<CrayonColor>(i))) << i;
        // One material shared by three differently coloured segments means the colour must differ
        // per renderer, not per material.
        EXPECT_EQ(renderer.SharedMaterial(), crayon.Segments()[0]->myRenderer->SharedMaterial()) << "no instance";
    }
}

TEST_F(CrayonSegmentTest, WithoutARendererItIsLeftUncoloured) {
    engine::GameObject* object = engine_.CreateGameObject("Bare");
    auto* segment = object->AddComponent<CrayonSegment>();
    segment->ManualStart(CrayonColor::Blue, Table(), {0, 2, 0}, true);
    segment->ManualUpdate(0.02f);
    EXPECT_EQ(segment->ColorName(), CrayonColor::Blue);
    EXPECT_EQ(object->GetTransform().LocalPosition(), (engine::Vec3{0, 2, 0}));
    EXPECT_TRUE(segment->Visible());
}

// The shipped template on the real GL context: the table's colour shows through its white material,
// and a worn-out segment leaves the background.
TEST_F(CrayonSegmentTest, TheShippedSegmentShowsItsColourAndVanishesWhenWornOut) {
    engine::HeadlessDriver driver(engine_, {32, 32, 1.0f / 60.0f});
    engine::CameraSettings view;
    view.orthographic = true;
    view.orthographicSize = 1.0f;
    view.backgroundColor = {0, 0, 0, 1};
    engine::GameObject* cameraObject = engine_.CreateGameObject("Camera");
    // Height 0.5 is halfway up a crayon of length 1, so pixel (16, 16) of the 32x32 image falls on
    // the segment.
    cameraObject->GetTransform().SetPosition({0, 0.5f, -5});
    cameraObject->AddComponent<engine::Camera>(view);

    CrayonModel& crayon = MakeCrayon(1);
    crayon.ManualUpdate(0);
    driver.Step();
    const engine::Rgba8 centre = driver.CaptureScreen()->GetPixel(16, 16);
    EXPECT_GT(centre.r, 100);
    EXPECT_LT(centre.g, centre.r / 3);
    EXPECT_LT(centre.b, centre.r / 3);

    // Uses up the whole length, which is the zero-length case of the first test; the update has to
    // disable the renderer before the frame is drawn.
    crayon.Shorten(1.0f);
    crayon.ManualUpdate(0);
    driver.Step();
    EXPECT_EQ(driver.CaptureScreen()->GetPixel(16, 16), (engine::Rgba8{0, 0, 0, 255}));
}

}  // namespace
