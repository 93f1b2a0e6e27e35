#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Rgba8.h"
#include "platform/render/GraphicsContext.h"
#include "tests/platform/render/RenderFixture.h"

namespace engine::test {
namespace {

using RenderSystemTest = RenderFixture;

TEST_F(RenderSystemTest, ContextIsRealMesaGl33) {
    ASSERT_TRUE(GraphicsContext::Exists());
    EXPECT_FALSE(GraphicsContext::HasWindow());
    EXPECT_NE(GraphicsContext::Description().find("Core Profile"), std::string::npos) << GraphicsContext::Description();
}

TEST_F(RenderSystemTest, ClearColourReadsBackPixelExactOnScreenAndTarget) {
    const ColorF screenColor{10 / 255.0f, 200 / 255.0f, 33 / 255.0f, 1.0f};
    const ColorF targetColor{250 / 255.0f, 0.0f, 128 / 255.0f, 64 / 255.0f};
    auto target = std::make_shared<RenderTexture>(16, 8);
    AddTopCamera(5, screenColor);
    AddTopCamera(5, targetColor, target);
    driver_.Step();

    auto screen = Screen();
    ASSERT_EQ(screen->Width(), kWidth);
    ASSERT_EQ(screen->Height(), kHeight);
    for (const Rgba8& p : screen->GetPixels()) ASSERT_EQ(p, Rgba8(10, 200, 33, 255));

    RenderTexture::SetActive(target);
    Texture2D read(16, 8);
    read.ReadPixels(Rect(0, 0, 16, 8), 0, 0);
    RenderTexture::SetActive(nullptr);
    for (const Rgba8& p : read.GetPixels()) ASSERT_EQ(p, Rgba8(250, 0, 128, 64));
}

TEST_F(RenderSystemTest, TopDownOrthoCameraMapsWorldXToImageXAndWorldZToImageY) {
    // Target 40 x 20 pixels, size 5: the view spans x -10..10 and z -5..5, two pixels per unit.
    auto target = std::make_shared<RenderTexture>(40, 20);
    AddTopCamera(5, ColorF::Black(), target);
    // A 2 x 2 red square at x 4..6, z 1..3 (off-centre in both axes, so a swap or flip shows).
    AddMeshObject("Quad", QuadXz(5, 2, 2, 2), Unlit({1, 0, 0, 1}));
    driver_.Step();

    RenderTexture::SetActive(target);
    Texture2D read(40, 20);
    read.ReadPixels(Rect(0, 0, 40, 20), 0, 0);
    RenderTexture::SetActive(nullptr);
    // Pixel column x covers world x -10 + x / 2; row y covers world z -5 + y / 2.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 28 && x < 32 && y >= 12 && y < 16;
            ASSERT_EQ(read.GetPixel(x, y), inside ? Rgba8(255, 0, 0, 255) : Rgba8(0, 0, 0, 255)) << x << "," << y;
        }
}

TEST_F(RenderSystemTest, PngOfAHeadlessFrameDecodesAsPng) {
    AddTopCamera(5, ColorF{0, 0, 1, 1});
    AddMeshObject("Quad", QuadXz(0, 0, 4, 4), Unlit({1, 1, 0, 1}));
    driver_.Step();
    const auto path = std::filesystem::path(testing::TempDir()) / "quillo_render_frame.png";
    Screen()->SavePng(path);
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in);
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_GT(std::filesystem::file_size(path), 100u);
}

}  // namespace
}  // namespace engine::test
