/*
 * Renders canvases through the headless driver and compares the captured pixels with values worked
 * out by hand or by a small software sampler. Most tests use a 64 x 48 screen, where anchors,
 * texels and aspect fitting fall on whole pixels and can be compared exactly. The last one draws a
 * picture from the project's assets at phone size and allows a small colour difference. In each
 * case the scene is changed first, then the driver is stepped, and only then is the screen
 * captured.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/assets/detail/ImageDecoder.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessDriver.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine::test {
namespace {

// Canvases drawn for real on the headless GL context, over a camera's clear colour.
class CanvasDrawTest : public ::testing::Test {
protected:
    CanvasDrawTest() : driver_(engine_, HeadlessDriverSettings{64, 48, 1.0f / 60.0f}) {
        CameraSettings s;
        s.backgroundColor = {0, 0, 1, 1};
        engine_.CreateGameObject("Camera")->AddComponent<Camera>(s);
    }
    // The screen size is static and outlives the engine, so it is put back for tests that run
    // later in the same process.
    ~CanvasDrawTest() override { Screen::SetSize(1080, 1920); }

    Image* AddImage(GameObject* canvas, Vec2 anchorMin, Vec2 anchorMax, ColorF color) {
        GameObject* go = engine_.CreateGameObject("Image", canvas);
        auto* rect = go->AddComponent<RectTransform>();
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
        // With no size delta the rectangle is exactly the span between its anchors: {0, 0} to
        // {0.5, 1} on the 64 x 48 screen is 32 x 48 pixels.
        rect->SetSizeDelta({0, 0});
        auto* image = go->AddComponent<Image>();
        image->SetColor(color);
        return image;
    }

    /// Pixels (bottom row first) through PNG bytes and the engine's decoder, as a file would come.
    static std::shared_ptr<Texture2D> PngTexture(int width, int height, std::vector<Rgba8> pixels) {
        const std::vector<std::uint8_t> png = Texture2D(width, height, std::move(pixels)).EncodeToPng();
        auto texture = ImageDecoder::Decode(png.data(), png.size());
        // Point filtering gives each screen pixel the colour of a single texel. Blending between
        // texels would break the exact comparisons.
        texture->SetFilter(FilterMode::Point);
        return texture;
    }

    // Must stay declared before driver_, which is constructed from it and has to be destroyed
    // first.
    Engine engine_;
    HeadlessDriver driver_;
};

constexpr Rgba8 kBlue{0, 0, 255, 255};

TEST_F(CanvasDrawTest, ImagesCoverTheViewAndHigherSortingOrdersDrawOnTop) {
    GameObject* top = engine_.CreateGameObject("Top");
    // The canvas with the higher order is created first, so creation order alone cannot explain
    // the result.
    top->AddComponent<Canvas>()->SetSortingOrder(1);
    Image* cover = AddImage(top, {0, 0}, {1, 1}, {1, 0, 0, 1});
    GameObject* bottom = engine_.CreateGameObject("Bottom");
    bottom->AddComponent<Canvas>();
    AddImage(bottom, {0, 0}, {0.5f, 1}, {0, 1, 0, 1});

    driver_.Step();
    auto shot = driver_.CaptureScreen();
    // Both images cover column 10 and only the red one covers column 50; red in both shows that it
    // lies on top.
    EXPECT_EQ(shot->GetPixel(10, 24), Rgba8(255, 0, 0, 255));
    EXPECT_EQ(shot->GetPixel(50, 24), Rgba8(255, 0, 0, 255));

    cover->SetEnabled(false);
    driver_.Step();
    shot = driver_.CaptureScreen();
    // With the cover off, the green half ends at 64 x 0.5 = 32: column 31 is its last and column
    // 32 already shows the camera's clear colour.
    EXPECT_EQ(shot->GetPixel(31, 24), Rgba8(0, 255, 0, 255));
    EXPECT_EQ(shot->GetPixel(32, 24), Rgba8(0, 0, 255, 255));
}

TEST_F(CanvasDrawTest, ATexturedImageDrawsItsTexelsTimesItsColour) {
    const Rgba8 red{255, 0, 0, 255}, green{0, 255, 0, 255}, yellow{255, 255, 0, 255}, white{255, 255, 255, 255};
    GameObject* canvas = engine_.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    Image* image = AddImage(canvas, {0, 0}, {1, 1}, ColorF::White());
    // Bottom row red, green; top row yellow, white: a flip in either axis shows.
    image->SetTexture(PngTexture(2, 2, {red, green, yellow, white}));

    struct Case {
        ColorF tint;
        Rgba8 bottomLeft, bottomRight, topLeft, topRight;
    };
    const Case cases[] = {
        {ColorF::White(), red, green, yellow, white},
        {{0.5f, 1, 0, 1}, {128, 0, 0, 255}, {0, 255, 0, 255}, {128, 255, 0, 255}, {128, 255, 0, 255}},
    };
    // The tint multiplies each channel: 255 x 0.5 = 127.5 is stored as 128. Yellow and white give
    // the same result under the second tint because its blue is 0.
    for (const Case& c : cases) {
        image->SetColor(c.tint);
        driver_.Step();
        auto shot = driver_.CaptureScreen();
        // Each texel covers a 32 x 24 quarter of the 64 x 48 screen.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                // GetPixel counts rows from the bottom, so y below 24 is the lower half of the
                // screen.
                const Rgba8 want = y < 24 ? (x < 32 ? c.bottomLeft : c.bottomRight) : (x < 32 ? c.topLeft : c.topRight);
                ASSERT_EQ(shot->GetPixel(x, y), want) << x << "," << y;
            }
    }
}

TEST_F(CanvasDrawTest, PreserveAspectFitsTheTextureInsideTheRectCentred) {
    GameObject* canvas = engine_.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    Image* image = AddImage(canvas, {0, 0}, {1, 1}, ColorF::White());
    image->SetPreserveAspect(true);
    const Rgba8 white{255, 255, 255, 255};
    struct Case {
        int width, height;
        int x0, y0, x1, y1;  // the drawn pixels, upper bounds excluded
    };
    // The 64 x 48 screen is wider than 2 x 1 lets it be and not as tall as 1 x 2.
    const Case cases[] = {{2, 1, 0, 8, 64, 40}, {1, 2, 20, 0, 44, 48}};
    // At 2 x 1 the full width of 64 gives a height of 32 and leaves (48 - 32) / 2 = 8 rows below
    // and above. At 1 x 2 the full height of 48 gives a width of 24 and leaves (64 - 24) / 2 = 20
    // columns on each side.
    for (const Case& c : cases) {
        image->SetTexture(
            PngTexture(c.width, c.height, std::vector<Rgba8>(static_cast<std::size_t>(c.width * c.height), white)));
        driver_.Step();
        auto shot = driver_.CaptureScreen();
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                ASSERT_EQ(shot->GetPixel(x, y), inside ? white : kBlue)
                    << c.width << "x" << c.height << " at " << x << "," << y;
            }
    }
    // The 1 x 2 texture from the last case is still set; without the aspect rule it is stretched
    // over the whole screen.
    image->SetPreserveAspect(false);
    driver_.Step();
    auto shot = driver_.CaptureScreen();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(shot->GetPixel(x, y), white) << x << "," << y;
}

/// Bilinear sample of texture at (u, v) (0..1, bottom-left origin, edges clamped), straight alpha.
ColorF Sample(const Texture2D& texture, float u, float v) {
    // Texel centres lie at half positions, hence the 0.5 taken off. In a texture 2 wide, u = 0.5
    // gives s = 0.5, an even mix of texels 0 and 1.
    const float s = u * static_cast<float>(texture.Width()) - 0.5f, t = v * static_cast<float>(texture.Height()) - 0.5f;
    // floor and not a plain cast, because s can be negative: u = 0 gives s = -0.5, so x0 = -1 and
    // fx = 0.5. A cast would give x0 = 0 and a negative weight.
    const int x0 = static_cast<int>(std::floor(s)), y0 = static_cast<int>(std::floor(t));
    const float fx = s - static_cast<float>(x0), fy = t - static_cast<float>(y0);
    auto texel = [&](int x, int y) {
        // Neighbours can lie one texel outside the picture, at -1 or at the width or height;
        // clamping repeats the edge texel there.
        const Rgba8 p = texture.GetPixel(std::clamp(x, 0, texture.Width() - 1), std::clamp(y, 0, texture.Height() - 1));
        return ColorF{p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f};
    };
    const ColorF bottom = ColorF::LerpUnclamped(texel(x0, y0), texel(x0 + 1, y0), fx);
    const ColorF top = ColorF::LerpUnclamped(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), fx);
    return ColorF::LerpUnclamped(bottom, top, fy);
}

TEST(LevelCompletePictureTest, FillsThePhoneScreenWidthCentredAndKeepsItsAspect) {
    std::ifstream file(Application::ProjectRoot() / "Assets/Game/Resources/UI/LevelComplete.png", std::ios::binary);
    ASSERT_TRUE(file) << "the level-complete picture is missing";
    const std::vector<unsigned char> png{std::istreambuf_iterator<char>(file), {}};
    std::shared_ptr<Texture2D> picture = ImageDecoder::Decode(png.data(), png.size());
    // The expected rows rest on this 2 to 1 shape: 1080 / 2 = 540 tall, with (1920 - 540) / 2 =
    // 690 rows left below and above.
    ASSERT_EQ(picture->Width(), 2 * picture->Height());

    Engine engine;
    HeadlessDriver driver(engine, HeadlessDriverSettings{1080, 1920, 1.0f / 60.0f});
    CameraSettings s;
    s.backgroundColor = {0.1f, 0.1f, 0.1f, 1};
    engine.CreateGameObject("Camera")->AddComponent<Camera>(s);
    GameObject* canvas = engine.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = engine.CreateGameObject("Panel", canvas);
    auto* rect = panel->AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    auto* image = panel->AddComponent<Image>();
    image->SetTexture(picture);
    image->SetPreserveAspect(true);
    driver.Step();
    auto shot = driver.CaptureScreen();
    // Kept in the temporary directory for viewing; no check reads it back.
    shot->SavePng(std::filesystem::path(testing::TempDir()) / "LevelComplete_1080x1920.png");

    // 1080 wide and 540 tall, rows 690 to 1229; the camera's grey above and below.
    const Rgba8 background{26, 26, 26, 255};
    // Rows 689 and 1230 are the nearest ones outside the picture, so an error of one row shows.
    // The grey is 0.1 x 255 = 25.5, stored as 26.
    for (int y : {0, 689, 1230, 1919})
        for (int x = 0; x < 1080; ++x) ASSERT_EQ(shot->GetPixel(x, y), background) << x << "," << y;
    // Inside, the picture's texels over the grey, the right way up.
    for (auto [x, y] : {std::pair{540, 960}, {270, 825}, {810, 1095}, {700, 1200}}) {
        // Samples at the pixel's centre, with the 690 rows below the picture taken off. For (540,
        // 960), v = 270.5 / 540, just above the middle.
        const ColorF c = Sample(*picture, (static_cast<float>(x) + 0.5f) / 1080.0f,
                                (static_cast<float>(y) + 0.5f - 690.0f) / 540.0f);
        // The picture has straight alpha, so its colour is mixed over the grey by c.a: at 0 the
        // grey remains, at 1 the texel replaces it.
        const ColorF want = ColorF::LerpUnclamped({0.1f, 0.1f, 0.1f, 1}, {c.r, c.g, c.b, 1}, c.a);
        const Rgba8 got = shot->GetPixel(x, y), w = Rgba8::FromColor(want);
        // The limit of 6 is for the three channels together and leaves room for rounding
        // differences between the renderer's filtering and Sample.
        EXPECT_LE(std::abs(got.r - w.r) + std::abs(got.g - w.g) + std::abs(got.b - w.b), 6) << x << "," << y;
    }
}

}  // namespace
}  // namespace engine::test
