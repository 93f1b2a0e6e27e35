/*
 * Builds small scenes, steps an engine through a headless driver and compares the pixels read back
 * with colours worked out by hand. Most cases use the engine and driver of the shared fixture:
 * they add a camera and quads, call Step or Run, and only then read, since a frame has to be drawn
 * before there is anything to compare. Screen pixels come from a capture, while a render texture
 * is read by making it the active target, a static setting that is put back to null afterwards.
 */
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <filesystem>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "platform/core/LogCapture.h"
#include "platform/core/Rgba8.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Shader.h"
#include "tests/platform/render/RenderFixture.h"

namespace engine::test {
namespace {

using RenderSystemTest = RenderFixture;

TEST_F(RenderSystemTest, ContextIsRealMesaGl33) {
    ASSERT_TRUE(GraphicsContext::Exists());
    EXPECT_FALSE(GraphicsContext::HasWindow());
    EXPECT_NE(GraphicsContext::Description().find("Core Profile"), std::string::npos) << GraphicsContext::Description();
}

TEST_F(RenderSystemTest, ARendererMadeAfterItsSceneDrawsWhatIsAlreadyThere) {
    // A separate engine, because the fixture's engine already has a driver and this case needs a
    // scene that exists before one.
    Engine late;
    CameraSettings s;
    s.orthographic = true;
    s.orthographicSize = 5;
    s.backgroundColor = ColorF::Black();
    GameObject* eye = late.CreateGameObject("Eye");
    eye->GetTransform().SetPosition({0, 10, 0});
    // Looking down with world forward as the up direction puts +z at the top of the image. The 20
    // x 20 quad is centred under the camera, so the middle pixel has to be red.
    eye->GetTransform().SetRotation(Quat::LookRotation(Vec3::Down(), Vec3::Forward()));
    eye->AddComponent<Camera>(s);
    GameObject* quad = late.CreateGameObject("Quad");
    quad->AddComponent<MeshFilter>()->SetSharedMesh(QuadXz(0, 0, 20, 20));
    quad->AddComponent<MeshRenderer>()->SetSharedMaterial(Unlit({1, 0, 0, 1}));

    // The driver must be made after the objects: the case checks that a camera and a renderer
    // added earlier are still found.
    HeadlessDriver driver(late, HeadlessDriverSettings{kWidth, kHeight, 1.0f / 60.0f});
    driver.Step();
    EXPECT_EQ(driver.CaptureScreen()->GetPixel(kWidth / 2, kHeight / 2), Rgba8(255, 0, 0, 255));
}

TEST_F(RenderSystemTest, ClearColourReadsBackPixelExactOnScreenAndTarget) {
    // Each channel is a whole number over 255, so it converts to 8 bits and back without loss and
    // the comparison can be exact. The target's alpha of 64 also shows that alpha is stored and
    // not forced to 255.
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
    // With no active target ReadPixels reads the screen again; a target left set would carry over
    // into later reads.
    RenderTexture::SetActive(nullptr);
    for (const Rgba8& p : read.GetPixels()) ASSERT_EQ(p, Rgba8(250, 0, 128, 64));
}

TEST_F(RenderSystemTest, APausedEngineKeepsItsLastFrameOnScreen) {
    Camera* camera = AddTopCamera(5, ColorF{0, 1, 0, 1});
    driver_.Step();
    // The colour changes before the pause, so a frame drawn by mistake during the three paused
    // steps would turn the screen red.
    camera->SetBackgroundColor(ColorF{1, 0, 0, 1});
    engine_.SetPaused(true);
    driver_.Run(3);
    EXPECT_EQ(Screen()->GetPixel(1, 1), Rgba8(0, 255, 0, 255)) << "nothing is drawn while paused";
    engine_.SetPaused(false);
    driver_.Step();
    EXPECT_EQ(Screen()->GetPixel(1, 1), Rgba8(255, 0, 0, 255));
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
            // World x 4..6 gives columns (4 + 10) * 2 = 28 up to (6 + 10) * 2 = 32, and z 1..3
            // gives rows (1 + 5) * 2 = 12 up to 16. The upper bounds are exclusive.
            const bool inside = x >= 28 && x < 32 && y >= 12 && y < 16;
            ASSERT_EQ(read.GetPixel(x, y), inside ? Rgba8(255, 0, 0, 255) : Rgba8(0, 0, 0, 255)) << x << "," << y;
        }
}

TEST_F(RenderSystemTest, PngOfAHeadlessFrameIsUprightWhenDecoded) {
    // A yellow square in the upper-left quarter of the screen (world -x, +z) on blue.
    AddTopCamera(5, ColorF{0, 0, 1, 1});
    AddMeshObject("Quad", QuadXz(-3, 2, 2, 2), Unlit({1, 1, 0, 1}));
    driver_.Step();
    auto frame = Screen();
    const auto path = std::filesystem::path(testing::TempDir()) / "quillo_render_frame.png";
    frame->SavePng(path);

    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, which the stride of 4
    // below relies on.
    unsigned char* decoded = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(decoded, nullptr) << stbi_failure_reason();
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    // PNG row r is texture row h - 1 - r.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Texture row 0 is the bottom one, so y = 0 reads the last decoded row, h - 1.
            const unsigned char* p = decoded + (static_cast<std::size_t>(h - 1 - y) * w + x) * 4;
            ASSERT_EQ(Rgba8(p[0], p[1], p[2], p[3]), frame->GetPixel(x, y)) << x << "," << y;
        }
    stbi_image_free(decoded);
    // The loop only shows that file and frame agree. This pixel, left of and above the centre,
    // shows that the frame itself is upright.
    EXPECT_EQ(frame->GetPixel(kWidth / 2 - 14, kHeight / 2 + 9), Rgba8(255, 255, 0, 255));
}

TEST_F(RenderSystemTest, ABrokenShaderIsLoggedOnceAndOnlyItsRenderersAreSkipped) {
    AddTopCamera(6, ColorF::Black());
    auto broken = Unlit({1, 1, 1, 1});
    // Only the fragment source is invalid, so the expected message must name that stage.
    broken->SetShader(std::make_shared<Shader>("Broken", "#version 330 core\nvoid main() { gl_Position = vec4(0); }",
                                               "#version 330 core\nthis is not glsl"));
    AddMeshObject("Broken", QuadXz(-4, 0, 2, 2), broken);
    AddMeshObject("Fine", QuadXz(4, 0, 2, 2), Unlit({1, 1, 1, 1}));
    LogCapture log;
    // Three frames, so that an error logged again on each frame would raise the count above 1.
    driver_.Run(3);
    EXPECT_EQ(log.CountContaining("Shader 'Broken': fragment stage does not compile"), 1u);
    // Size 6 shows 12 units over 48 rows, 4 pixels per unit, so the quad at x = 4 is centred 16
    // pixels right of the middle.
    EXPECT_EQ(Screen()->GetPixel(32 + 16, 24), Rgba8(255, 255, 255, 255));
    // One call after three frames: the count covers a single frame, and the broken renderer adds
    // nothing to it.
    EXPECT_EQ(driver_.Renderer().DrawCallCount(), 1);
}

TEST_F(RenderSystemTest, TransparentDrawsComeAfterOpaqueAndFarBeforeNear) {
    // Listed near-transparent first, then far-transparent, then opaque: sorting must reverse them.
    AddTopCamera(6, ColorF::Black());
    auto half = [](ColorF c) { return Unlit(c, "UnlitColor", BlendMode::AlphaBlend); };
    MeshRenderer* nearQuad = AddMeshObject("NearBlue", QuadXz(0, 0, 2, 2), half({0, 0, 1, 0.5f}));
    nearQuad->GetTransform().SetPosition({0, 2, 0});
    AddMeshObject("FarRed", QuadXz(0, 0, 2, 2), half({1, 0, 0, 0.5f}))->GetTransform().SetPosition({0, 1, 0});
    AddMeshObject("OpaqueGreen", QuadXz(0, 0, 2, 2), Unlit({0, 1, 0, 1}));
    driver_.Step();
    // green, then red over it at half, then blue over that at half.
    const Rgba8 p = Screen()->GetPixel(32, 24);
    // Green (0, 255, 0) becomes about (128, 128, 0) under half red, then (64, 64, 128) under half
    // blue. Blending blue before red would give about (128, 64, 64) instead. The tolerance of 2
    // absorbs rounding.
    EXPECT_NEAR(p.r, 64, 2);
    EXPECT_NEAR(p.g, 64, 2);
    EXPECT_NEAR(p.b, 128, 2);
}

}  // namespace
}  // namespace engine::test
