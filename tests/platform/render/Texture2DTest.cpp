#include "platform/render/Texture2D.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "tests/platform/render/RenderFixture.h"

namespace engine::test {
namespace {

using Texture2DTest = RenderFixture;

TEST_F(Texture2DTest, ReadPixelsCopiesTheSourceRectangleToTheDestinationCorner) {
    // A 40 x 20 target, 2 pixels per world unit: a white square over x 0..2, z 0..2 covers
    // columns 20..23 and rows 10..13.
    auto target = std::make_shared<RenderTexture>(40, 20);
    AddTopCamera(5, ColorF{0, 0, 1, 1}, target);
    AddMeshObject("Square", QuadXz(1, 1, 2, 2), Unlit(ColorF::White()));
    driver_.Step();

    RenderTexture::SetActive(target);
    Texture2D image(8, 8, std::vector<Rgba8>(64, Rgba8{9, 9, 9, 9}));
    // Source columns 18..21, rows 12..14 (blue, then white from column 20 on) to (1, 2).
    image.ReadPixels(Rect(18, 12, 4, 3), 1, 2);
    RenderTexture::SetActive(nullptr);
    const Rgba8 untouched{9, 9, 9, 9}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Rgba8 expected = untouched;
            if (x >= 1 && x < 5 && y >= 2 && y < 5) {
                const int sx = 18 + x - 1, sy = 12 + y - 2;
                expected = (sx >= 20 && sy <= 13) ? white : blue;
            }
            ASSERT_EQ(image.GetPixel(x, y), expected) << x << "," << y;
        }
}

TEST_F(Texture2DTest, RectanglesOutsideEitherImageAreRejected) {
    auto target = std::make_shared<RenderTexture>(16, 16);
    RenderTexture::SetActive(target);
    Texture2D image(8, 8);
    struct Case {
        Rect source;
        int x, y;
    };
    const Case cases[] = {
        {Rect(10, 0, 8, 8), 0, 0},  // past the target's right edge
        {Rect(0, -1, 4, 4), 0, 0},  // below the target
        {Rect(0, 0, 4, 4), 5, 0},   // past the texture's right edge
        {Rect(0, 0, 4, 4), 0, -1},  // below the texture
        // Corners that wrap negative in int, and sides that are no int at all.
        {Rect(0, 0, 4, 4), std::numeric_limits<int>::max(), 0},
        {Rect(0, 0, 4, 4), 0, std::numeric_limits<int>::max() - 1},
        {Rect(2e9f, 0, 2e9f, 4), 0, 0},
        {Rect(0, 0, 4, 3e9f), 0, 0},
        {Rect(std::numeric_limits<float>::quiet_NaN(), 0, 4, 4), 0, 0},
        {Rect(0, 0, std::numeric_limits<float>::infinity(), 4), 0, 0},
    };
    for (const Case& c : cases) EXPECT_THROW(image.ReadPixels(c.source, c.x, c.y), std::out_of_range) << c.source.x;
    RenderTexture::SetActive(nullptr);
    EXPECT_THROW(Texture2D(0, 4), std::invalid_argument);
    EXPECT_THROW(Texture2D(2, 2, std::vector<Rgba8>(3)), std::invalid_argument);
    EXPECT_THROW(image.GetPixel(8, 0), std::out_of_range);
    EXPECT_THROW(image.SetPixels(std::vector<Rgba8>(63)), std::invalid_argument);
}

TEST_F(Texture2DTest, WithNoActiveTargetReadPixelsReadsTheScreen) {
    AddTopCamera(5, ColorF{1, 0, 0, 1});
    driver_.Step();
    Texture2D image(4, 4);
    image.ReadPixels(Rect(kWidth - 4, kHeight - 4, 4, 4), 0, 0);
    for (const Rgba8& p : image.GetPixels()) EXPECT_EQ(p, Rgba8(255, 0, 0, 255));
}

}  // namespace
}  // namespace engine::test
