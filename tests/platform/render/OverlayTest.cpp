/*
 * Checks how components that implement the overlay hook draw over the cameras, and how their
 * rectangles end up as screen pixels. The fixture tests put drawers built from lambdas into the
 * scene, step the driver once and compare captured pixels; the lambdas run inside that step. The
 * last test fills a batch directly, without a frame, to check how quads are grouped into runs.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/LogCapture.h"
#include "platform/render/OverlayBatch.h"
#include "platform/render/OverlayDrawer.h"
#include "tests/platform/render/RenderFixture.h"

namespace engine::test {
namespace {

// Forwards a fixed sorting order and a draw callback, so a test can state its drawing inline. The
// callback is kept until a frame is drawn, so whatever it captures must live that long.
class TestOverlay final : public Behaviour, public OverlayDrawer {
public:
    TestOverlay(int order, std::function<void(OverlayBatch&)> draw) : order_(order), draw_(std::move(draw)) {}
    int OverlaySortingOrder() const override { return order_; }
    void DrawOverlay(OverlayBatch& batch) override { draw_(batch); }

private:
    int order_;
    std::function<void(OverlayBatch&)> draw_;
};

using OverlayTest = RenderFixture;

TEST_F(OverlayTest, RectsArePixelsFromBottomLeftOverTheCamerasInSortingOrder) {
    AddTopCamera(5, ColorF{0, 0, 1, 1});
    AddMeshObject("Quad", QuadXz(0, 0, 20, 20), Unlit({0, 1, 0, 1}));  // fills the screen
    // Added first but ordered later: drawn on top.
    engine_.CreateGameObject("Top")->AddComponent<TestOverlay>(5, [](OverlayBatch& b) {
        // Covers x 4..7 and y 2..5, inside the red 8 x 8 square, so pixel (5, 3) is white only if
        // order 5 draws after order -1.
        b.AddRect(Rect(4, 2, 4, 4), ColorF{1, 1, 1, 1});
    });
    engine_.CreateGameObject("Bottom")->AddComponent<TestOverlay>(-1, [](OverlayBatch& b) {
        EXPECT_EQ(b.Width(), kWidth);
        EXPECT_EQ(b.Height(), kHeight);
        b.AddRect(Rect(0, 0, 8, 8), ColorF{1, 0, 0, 1});
        b.AddRect(Rect(40, 30, 10, 10), ColorF{1, 0, 0, 0.5f});
    });
    driver_.Step();
    auto screen = Screen();
    EXPECT_EQ(screen->GetPixel(0, 0), Rgba8(255, 0, 0, 255));
    EXPECT_EQ(screen->GetPixel(7, 7), Rgba8(255, 0, 0, 255));
    // The square ends at pixel 7, so (8, 8) is just outside it and still shows the green quad.
    EXPECT_EQ(screen->GetPixel(8, 8), Rgba8(0, 255, 0, 255));
    EXPECT_EQ(screen->GetPixel(5, 3), Rgba8(255, 255, 255, 255));
    // Red at alpha 0.5 over opaque green gives 127.5 in both channels; the tolerance allows
    // rounding either way.
    const Rgba8 half = screen->GetPixel(45, 35);
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_NEAR(half.g, 127, 2);
}

TEST_F(OverlayTest, TexturedRectShowsTheTexturePartTintedByTheColour) {
    AddTopCamera(5, ColorF::Black());
    // 2 x 2 texture, bottom row red, green; top row blue, white.
    auto texture = std::make_shared<Texture2D>(
        2, 2, std::vector<Rgba8>{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}});
    // Point filtering keeps each texel a flat 10 x 10 block of the 20 x 20 rectangle, so the
    // samples below can be compared exactly.
    texture->SetFilter(FilterMode::Point);
    engine_.CreateGameObject("Ui")->AddComponent<TestOverlay>(0, [texture](OverlayBatch& b) {
        b.AddRect(Rect(0, 0, 20, 20), ColorF::White(), texture);
        // Only the top-right texel, tinted half grey.
        b.AddRect(Rect(30, 0, 10, 10), ColorF{0.5f, 0.5f, 0.5f, 1}, texture, Rect(0.5f, 0.5f, 0.5f, 0.5f));
    });
    driver_.Step();
    auto screen = Screen();
    EXPECT_EQ(screen->GetPixel(2, 2), Rgba8(255, 0, 0, 255));
    EXPECT_EQ(screen->GetPixel(17, 2), Rgba8(0, 255, 0, 255));
    EXPECT_EQ(screen->GetPixel(2, 17), Rgba8(0, 0, 255, 255));
    EXPECT_EQ(screen->GetPixel(17, 17), Rgba8(255, 255, 255, 255));
    const Rgba8 tinted = screen->GetPixel(35, 5);
    EXPECT_NEAR(tinted.r, 128, 1);
    EXPECT_NEAR(tinted.b, 128, 1);
}

TEST_F(OverlayTest, DisabledDrawerIsNotAskedAndAThrowingOneIsLogged) {
    AddTopCamera(5, ColorF::Black());
    int asked = 0;
    auto* disabled = engine_.CreateGameObject("Off")->AddComponent<TestOverlay>(0, [&](OverlayBatch&) { ++asked; });
    disabled->SetEnabled(false);
    engine_.CreateGameObject("Throws")->AddComponent<TestOverlay>(
        0, [](OverlayBatch&) { throw std::runtime_error("broken drawer"); });
    engine_.CreateGameObject("After")->AddComponent<TestOverlay>(
        1, [](OverlayBatch& b) { b.AddRect(Rect(0, 0, 4, 4), ColorF::White()); });
    LogCapture log;
    driver_.Step();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(log.CountContaining("broken drawer"), 1u);
    EXPECT_EQ(Screen()->GetPixel(1, 1), Rgba8(255, 255, 255, 255)) << "drawers after a throwing one still draw";
}

TEST(OverlayBatchTest, QuadsWithTheSameTextureShareOneRun) {
    auto a = std::make_shared<Texture2D>(1, 1);
    OverlayBatch batch;
    batch.Reset(100, 100);
    batch.AddRect(Rect(0, 0, 1, 1), ColorF::White());
    batch.AddRect(Rect(0, 0, 1, 1), ColorF::White());
    batch.AddRect(Rect(0, 0, 1, 1), ColorF::White(), a);
    batch.AddRect(Rect(0, 0, 1, 1), ColorF::White(), a);
    // Same texture as the first two, but merging it with them would draw it before the quads that
    // use a, so it opens a third run.
    batch.AddRect(Rect(0, 0, 1, 1), ColorF::White());
    ASSERT_EQ(batch.Runs().size(), 3u);
    // A rectangle is two triangles, 6 vertices, so two of them make 12 and the next run starts at
    // vertex 12.
    EXPECT_EQ(batch.Runs()[0].vertexCount, 12u);
    EXPECT_EQ(batch.Runs()[1].firstVertex, 12u);
    EXPECT_EQ(batch.Runs()[1].texture, a);
    EXPECT_EQ(batch.Runs()[2].vertexCount, 6u);
    batch.Reset(10, 20);
    EXPECT_TRUE(batch.Vertices().empty());
    EXPECT_TRUE(batch.Runs().empty());
}

}  // namespace
}  // namespace engine::test
