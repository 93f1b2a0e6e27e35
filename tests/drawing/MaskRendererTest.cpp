/*
 * Runs a mask renderer through real frames on the headless GL context and checks when its mask is
 * ready, which world points it covers and what it refuses. Control goes from Render, which places
 * the camera and hands over the outline mesh, through one driver step that draws it, to
 * RenderingComplete, which reads the picture back; after that IsMasked can answer. Expected points
 * are worked out from the camera as Render left it, so they hold until the next Render. The last
 * test instead sets a component up through the registry and JSON fields.
 */
#include "drawing/MaskRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "drawing/RegisterDrawingTypes.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/FloatText.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Mesh.h"
#include "platform/render/RegisterRenderTypes.h"
#include "tests/drawing/MaskFixture.h"
#include "tests/platform/ui/SceneFieldContext.h"

namespace {

using engine::Vec3;

class MaskRendererTest : public MaskFixture {
protected:
    /// The world point at the centre of mask pixel (ix, iz).
    Vec3 PixelCenter(int ix, int iz) const {
        // OrthographicSize is half the view's height, so the view is 2 x size x aspect wide and
        // starts size x aspect left of the camera. The added 0.5 moves from a pixel's corner to
        // its centre: pixel 0 lies half a pixel inside the left edge. iz grows with world z
        // because the camera's up is +z.
        const float size = camera_->OrthographicSize();
        const float aspect = camera_->Aspect();
        const Vec3 c = camera_->GetTransform().Position();
        return {c.x - size * aspect + (static_cast<float>(ix) + 0.5f) * 2.0f * size * aspect / kTargetSize, 0,
                c.z - size + (static_cast<float>(iz) + 0.5f) * 2.0f * size / kTargetSize};
    }

    /// Unmasked pixels in the columns [fromX, toX).
    int CountOpen(int fromX = 0, int toX = kTargetSize) const {
        // Goes through IsMasked rather than the picture, so it needs a finished read-back and
        // throws without one.
        int open = 0;
        for (int iz = 0; iz < kTargetSize; ++iz)
            for (int ix = fromX; ix < toX; ++ix) open += mask_->IsMasked(PixelCenter(ix, iz)) ? 0 : 1;
        return open;
    }

    /// x = 10 sin s, z = 8 sin s cos s for s in [0, 2 pi]: two loops crossing at the origin, where the
    /// route also starts and ends.
    static std::vector<Vec3> FigureEight() {
        std::vector<Vec3> points;
        constexpr int kSteps = 24;
        // Both ends are included, giving 25 points; i = 0, 12 and 24 all land on the origin, up to
        // rounding.
        for (int i = 0; i <= kSteps; ++i) {
            const float s = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSteps;
            points.push_back({10.0f * std::sin(s), 0, 8.0f * std::sin(s) * std::cos(s)});
        }
        return points;
    }
};

TEST_F(MaskRendererTest, RenderingCompletesOnceOnTheFrameAfterRender) {
    EXPECT_FALSE(mask_->RenderingComplete());
    const Curves curves = RouteCurves(FigureEight());
    // A frame that ran before Render must not count as the one being waited for, so completion is
    // still expected to be false below.
    driver_.Step();
    mask_->Render(curves);
    EXPECT_TRUE(camera_->Enabled());
    EXPECT_FALSE(mask_->RenderingComplete());
    driver_.Step();

    // The read-back leaves the active render texture as it found it.
    auto other = std::make_shared<engine::RenderTexture>(8, 8);
    // The read-back happens inside RenderingComplete, so the foreign target has to be active
    // before that call for a missing restore to show.
    engine::RenderTexture::SetActive(other);
    EXPECT_TRUE(mask_->RenderingComplete());
    EXPECT_EQ(engine::RenderTexture::Active(), other);
    engine::RenderTexture::SetActive(nullptr);
    // Completion is reported once for one Render; asking again, even after another frame, gives
    // false while the camera stays enabled.
    EXPECT_FALSE(mask_->RenderingComplete());
    driver_.Step();
    EXPECT_FALSE(mask_->RenderingComplete());
    EXPECT_TRUE(camera_->Enabled());

    // A new Render discards the mask until its own read-back.
    mask_->Render(curves);
    EXPECT_THROW(mask_->IsMasked({5, 0, 0}), std::runtime_error);
    driver_.Step();
    EXPECT_TRUE(mask_->RenderingComplete());
    EXPECT_FALSE(mask_->IsMasked({5, 0, 0}));
}

TEST_F(MaskRendererTest, RenderPlacesTheCameraOverTheBoundsAndLogsThem) {
    // Two straight segments along x whose bounding spheres span x -4 .. 8 and z -4 .. 4.
    const Curves curves{std::make_shared<Brisko::QuadraticBSpline3>(Vec3(-4, 0, 0), Vec3(0, 0, 0), Vec3(4, 0, 0), 16),
                        std::make_shared<Brisko::QuadraticBSpline3>(Vec3(0, 0, 0), Vec3(4, 0, 0), Vec3(8, 0, 0), 16)};
    // Has to exist before Render, as it collects the messages logged during its lifetime.
    engine::LogCapture log;
    mask_->Render(curves);

    const float xSpan = 12.0f * 1.05f;
    const float zSpan = 8.0f * 1.05f;
    EXPECT_TRUE(camera_->Orthographic());
    // 12 x 1.05 = 12.6 wide gives a size of 6.3. The target is square, so the same size covers the
    // z span, which needs just 4.2. The wider span decides.
    EXPECT_FLOAT_EQ(camera_->OrthographicSize(), xSpan * 0.5f);
    EXPECT_EQ(camera_->GetTransform().LocalPosition(), Vec3(2, 10, 0));
    const float xPerPixel = xSpan / kTargetSize;
    const float zPerPixel = zSpan / kTargetSize;
    EXPECT_EQ(
        log.Messages(engine::LogLevel::Info),
        (std::vector<std::string>{engine::FloatText::Format(xPerPixel * 1.414567f) + " " +
                                      engine::FloatText::Format(xPerPixel) + " " + engine::FloatText::Format(zPerPixel),
                                  "MaskRenderer.Render() : X -4 8 Z -4 4 Curves=2 66"}));
    ASSERT_NE(lineFilter_->SharedMesh(), nullptr);
    EXPECT_EQ(lineFilter_->SharedMesh()->Name(), "MaskRendererGeneratedLine");
    // Two curves at 32 divisions: 2 x (16 + 17) = 66, half of the first curve and half of the last
    // with its end point. The log line above ends in the same count.
    EXPECT_EQ(lineFilter_->SharedMesh()->Vertices().size(), 66u);
}

TEST_F(MaskRendererTest, RouteThatEnclosesNothingMasksTheWholeView) {
    std::vector<Vec3> cShape;
    // Three quarters of a circle of radius 6, from (6, 0) round to (0, -6). The fill gets in
    // through the open quarter, so the inside is masked too.
    for (int i = 0; i <= 12; ++i) {
        const float a = 1.5f * std::numbers::pi_v<float> * static_cast<float>(i) / 12.0f;
        cShape.push_back({6.0f * std::cos(a), 0, 6.0f * std::sin(a)});
    }
    for (const auto& route : {std::vector<Vec3>{{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, cShape}) {
        const Curves curves = RouteCurves(route);
        RenderAndReadBack(curves);
        EXPECT_EQ(CountOpen(), 0) << route.size() << " points";
    }
}

// The loops reach x = 10 and -10, and z = 8 sin s cos s = 4 sin 2s reaches 4 and -4. At x = 7 the
// edge is near z = 4, so (7, 2.5) is well inside, while (0, 3) lies in the notch above the
// crossing.
TEST_F(MaskRendererTest, FigureEightLeavesBothLoopsOpenAndMasksTheRest) {
    const Curves curves = RouteCurves(FigureEight());
    RenderAndReadBack(curves);

    const auto image = TargetImage();
    const auto png = std::filesystem::path(testing::TempDir()) / "quillo_mask_figure_eight.png";
    // The picture is kept in the temporary directory for looking at; the checks read the image in
    // memory.
    image->SavePng(png);
    for (const engine::Rgba8& texel : image->GetPixels())
        ASSERT_TRUE(texel == engine::Rgba8(0, 0, 0, 255) || texel == engine::Rgba8(255, 255, 255, 255));

    EXPECT_FALSE(mask_->IsMasked({5, 0, 0}));
    EXPECT_FALSE(mask_->IsMasked({-5, 0, 0}));
    EXPECT_FALSE(mask_->IsMasked({7, 0, 2.5f}));
    EXPECT_FALSE(mask_->IsMasked({-7, 0, -2.5f}));
    // Between the loops, beyond their tips, on the outline itself and in a corner of the view.
    for (const Vec3& p : {Vec3(0, 0, 3), Vec3(0, 0, -3), PixelCenter(0, kTargetSize / 2), curves[6]->Evaluate(0.0f),
                          PixelCenter(0, 0), PixelCenter(kTargetSize - 1, kTargetSize - 1)})
        EXPECT_TRUE(mask_->IsMasked(p)) << p.x << ", " << p.z;
    // Each loop holds a good share of the picture (together about a fifth of the view).
    for (const auto& [from, to] : {std::pair{0, kTargetSize / 2}, std::pair{kTargetSize / 2, kTargetSize}})
        EXPECT_GT(CountOpen(from, to), kTargetSize * kTargetSize / 20) << "columns " << from << " .. " << to;
}

TEST_F(MaskRendererTest, PointsOutsideTheViewAreNotMaskedAndJustLeftOfItReadColumnZero) {
    const Curves curves = RouteCurves(FigureEight());
    for (bool rendered : {false, true}) {
        // The first pass asks before any Render, the second after Render but before its frame and
        // read-back. Both must throw the same message.
        if (rendered) mask_->Render(curves);
        try {
            mask_->IsMasked({0, 0, 0});
            ADD_FAILURE() << "no mask yet, rendered " << rendered;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "RenderingCompleteを待て");
        }
    }
    // Draws the Render made in the loop's second pass.
    driver_.Step();
    ASSERT_TRUE(mask_->RenderingComplete());
    // Pixel (0, 0) is masked, being outside the outline. Up to a pixel left of or below the view
    // truncates to it; further out is outside the view.
    const Vec3 corner = PixelCenter(0, 0);
    // Serves for x as well as z, because the target is square and its pixels are too.
    const float pixel = 2.0f * camera_->OrthographicSize() / kTargetSize;
    // The corner pixel's centre is at 0.5 in pixel units: 0.5 - 1.4 = -0.9 truncates to column 0,
    // but 0.5 - 1.6 = -1.1 truncates to -1.
    EXPECT_TRUE(mask_->IsMasked(corner - Vec3(pixel * 1.4f, 0, 0)));
    EXPECT_TRUE(mask_->IsMasked(corner - Vec3(0, 0, pixel * 1.4f)));
    // The huge value and the NaN have no int equivalent, and converting them would be undefined in
    // C++, so the answer may not rest on that conversion.
    for (const Vec3& p : {corner - Vec3(pixel * 1.6f, 0, 0), corner - Vec3(0, 0, pixel * 1.6f), Vec3(1000, 0, 0),
                          Vec3(0, 0, 1000), Vec3(-1e30f, 0, 0), Vec3(std::nanf(""), 0, 0)})
        EXPECT_FALSE(mask_->IsMasked(p)) << p.x << ", " << p.z;
}

TEST_F(MaskRendererTest, RenderRefusesWhatItCannotDrawBeforeChangingAnything) {
    const Curves curves = RouteCurves(FigureEight());
    // A good render first, so that there is a mesh, a camera position and a mask for the refused
    // calls to leave alone.
    RenderAndReadBack(curves);
    const auto mesh = lineFilter_->SharedMesh();
    const Vec3 placed = camera_->GetTransform().LocalPosition();

    EXPECT_THROW(mask_->Render(Curves{}), std::invalid_argument);
    mask_->lineDivision = 0;
    EXPECT_THROW(mask_->Render(curves), std::invalid_argument);
    // Valid again, so the next refusal can come from the missing target alone. That one is a
    // runtime_error, being a matter of setup and not of an argument.
    mask_->lineDivision = 32;
    const auto target = camera_->TargetTexture();
    camera_->SetTargetTexture(nullptr);
    EXPECT_THROW(mask_->Render(curves), std::runtime_error);
    camera_->SetTargetTexture(target);

    // Compares pointers: the filter must still hold the very same mesh, not an equal new one.
    EXPECT_EQ(lineFilter_->SharedMesh(), mesh);
    EXPECT_EQ(camera_->GetTransform().LocalPosition(), placed);
    // The earlier mask still answers, so a refused Render must not discard it the way an accepted
    // one does.
    EXPECT_FALSE(mask_->IsMasked({5, 0, 0}));
    EXPECT_TRUE(mask_->IsMasked({0, 0, 3}));
}

TEST_F(MaskRendererTest, EditorSetFieldsConfigureTheComponent) {
    // The registry is global and filled by these calls; Find and the component names in the JSON
    // depend on them.
    engine::RegisterRenderTypes();
    RegisterDrawingTypes();
    const engine::ComponentType* type = engine::ComponentRegistry::Global().Find("MaskRenderer");
    ASSERT_NE(type, nullptr);
    engine::GameObject* root = engine_.CreateGameObject("Finish");
    // The object names matter: the JSON's node entries refer to Line and Eye, looked up from the
    // root given to the context.
    engine::GameObject* line = engine_.CreateGameObject("Line", root);
    line->AddComponent<engine::MeshFilter>();
    line->AddComponent<engine::MeshRenderer>();
    engine::GameObject* eye = engine_.CreateGameObject("Eye", root);
    eye->AddComponent<engine::Camera>();

    engine::test::SceneFieldContext ctx(*root);
    auto* renderer = dynamic_cast<MaskRenderer*>(type->add(*root));
    ASSERT_NE(renderer, nullptr);
    type->Configure(*renderer, nlohmann::json::parse(R"({"lineDivision": 7,
        "myCamera": {"node": "Eye", "component": "Camera"},
        "meshFilter": {"node": "Line", "component": "MeshFilter"},
        "meshRenderer": {"node": "Line", "component": "MeshRenderer"}})"),
                    ctx);
    ctx.Finish();
    EXPECT_EQ(renderer->lineDivision, 7);
    EXPECT_EQ(renderer->myCamera.Get(), eye->GetComponent<engine::Camera>());
    EXPECT_EQ(renderer->meshFilter.Get(), line->GetComponent<engine::MeshFilter>());
    EXPECT_EQ(renderer->meshRenderer.Get(), line->GetComponent<engine::MeshRenderer>());
}

}  // namespace
