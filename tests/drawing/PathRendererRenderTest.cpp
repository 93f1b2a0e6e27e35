/*
 * Draws a coloured trail through the real render path and checks single pixels of the resulting
 * frame. Points are added, ManualUpdate builds the ribbon mesh, a driver step draws it, and Screen
 * gives the picture to compare. World positions become pixels through Column and Row, which hold
 * only for the screen size and camera set up here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "drawing/PathRenderer.h"
#include "tests/platform/render/RenderFixture.h"

namespace {

using engine::ColorF;
using engine::Rgba8;
using engine::Vec3;

// 256 x 192 pixels, orthographic size 8: 12 pixels per world unit, x 0 at column 128, z 0 at row 96.
constexpr int kScreenWidth = 256;
// 192 rows over a view 2 x 8 units high give the 12 pixels per unit.
constexpr int kScreenHeight = 192;
// Rounds to the nearest pixel: x = -10.5 gives 128 - 126 = column 2, just inside the picture.
int Column(float x) { return static_cast<int>(std::lround(128 + x * 12)); }
int Row(float z) { return static_cast<int>(std::lround(96 + z * 12)); }

class PathRendererRenderTest : public engine::test::RenderFixture {
protected:
    PathRendererRenderTest() : RenderFixture(kScreenWidth, kScreenHeight) {}

    // The object starts without a mesh, and ManualStart needs the filter, so both references are
    // set first. Alpha blending is what lets transparent points show the background.
    PathRenderer& AddTrail() {
        engine::MeshRenderer* renderer =
            AddMeshObject("Trail", nullptr, Unlit(ColorF::White(), "UnlitVertexColor", engine::BlendMode::AlphaBlend));
        auto* path = renderer->GetGameObject().AddComponent<PathRenderer>();
        path->meshRenderer = renderer;
        path->meshFilter = renderer->GetComponent<engine::MeshFilter>();
        path->width = 1.5f;
        path->ManualStart();
        return *path;
    }
};

// The trail's centre line: a gentle wave along x.
float WaveZ(float x) { return 3.0f * std::sin(x * 0.4f); }

TEST_F(PathRendererRenderTest, TransparentPointsLeaveAGapInADrawnTrail) {
    const ColorF background{0.1f, 0.1f, 0.15f, 1.0f};
    // The size 8 here is tied to the factor 12 in Column and Row; change them together.
    AddTopCamera(8.0f, background);
    PathRenderer& trail = AddTrail();
    // Red up to x = -2, transparent from -1.5 to 1.5, then a green-to-blue run.
    for (int i = 0; i <= 40; ++i) {
        // Steps of 0.5 are exact in float, so the comparisons with 1.5 below split the 41 points
        // cleanly.
        const float x = -10.0f + 0.5f * static_cast<float>(i);
        Rgba8 color{255, 40, 40, 255};
        if (std::fabs(x) <= 1.5f) {
            color = {255, 40, 40, 0};
        } else if (x > 1.5f) {
            // Runs from 0 at x = 2 to 255 at x = 10, so it fits a byte. At x = 6 it is 127, giving
            // the colour (20, 128, 127).
            const auto t = static_cast<std::uint8_t>(255.0f * (x - 2.0f) / 8.0f);
            color = {20, static_cast<std::uint8_t>(255 - t), t, 255};
        }
        trail.Add({x, 0.0f, WaveZ(x)}, color);
    }
    trail.ManualUpdate(0.0f);
    driver_.Step();
    auto screen = Screen();
    const std::filesystem::path picture =
        std::filesystem::path(QUILLO_SOURCE_DIR) / "build" / "path_renderer_trail.png";
    std::filesystem::create_directories(picture.parent_path());
    screen->SavePng(picture);

    const Rgba8 back = Rgba8::FromColor(background);
    EXPECT_EQ(screen->GetPixel(Column(0.0f), Row(WaveZ(0.0f))), back) << "the gap shows the background";
    EXPECT_EQ(screen->GetPixel(Column(-6.0f), Row(WaveZ(-6.0f))), Rgba8(255, 40, 40, 255));
    const Rgba8 right = screen->GetPixel(Column(6.0f), Row(WaveZ(6.0f)));
    // Red is 20 along the whole right-hand run, so it can be compared exactly, while green and
    // blue change with x.
    EXPECT_EQ(right.r, 20);
    EXPECT_GT(right.g, 100);
    EXPECT_GT(right.b, 100);
    // Off the ribbon (2 units beside the line) there is only background.
    EXPECT_EQ(screen->GetPixel(Column(-6.0f), Row(WaveZ(-6.0f) + 2.0f)), back);
    // The round cap reaches past the first point.
    EXPECT_EQ(screen->GetPixel(Column(-10.5f), Row(WaveZ(-10.0f))), Rgba8(255, 40, 40, 255));

    trail.Hide();
    // Hiding shows only in a newly drawn frame, so another step is needed before reading the
    // screen.
    driver_.Step();
    EXPECT_EQ(Screen()->GetPixel(Column(-6.0f), Row(WaveZ(-6.0f))), back);
}

}  // namespace
