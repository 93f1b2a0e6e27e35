/*
 * Draws one banner placeholder through a real headless render and reads pixels back from the
 * captured frame. A blue camera background and a full-screen green canvas lie underneath, so green
 * means no banner and a red-green mix means the banner blended on top. The dummy is started,
 * stepped and captured once before StartBanner and once after it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "ads/MaxSdkWrapperDummy.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessDriver.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

bool Near(engine::Rgba8 a, engine::Rgba8 b) {
    // Alpha is not compared, and each colour channel may be off by 2 to absorb rounding in the
    // blend.
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

// The placeholder drawn for real on the headless GL context, over a blue game view.
TEST(PlaceholderDrawTest, TheBannerStripIsDrawnHalfTransparentRedOverEveryOtherCanvas) {
    engine::Engine e;
    engine::HeadlessDriver driver(e, engine::HeadlessDriverSettings{64, 48, 1.0f / 60.0f});
    engine::CameraSettings camera;
    camera.backgroundColor = {0, 0, 1, 1};
    e.CreateGameObject("Camera")->AddComponent<engine::Camera>(camera);
    // A game canvas with a high sorting order, covered in green.
    engine::GameObject* game = e.CreateGameObject("GameUi");
    game->AddComponent<engine::Canvas>()->SetSortingOrder(1000);
    auto* cover = e.CreateGameObject("Cover", game)->AddComponent<engine::RectTransform>();
    cover->SetAnchorMin({0, 0});
    cover->SetAnchorMax({1, 1});
    cover->SetSizeDelta({0, 0});
    cover->GetGameObject().AddComponent<engine::Image>()->SetColor({0, 1, 0, 1});

    Brisko::MaxSdkWrapperDummy dummy({}, e.CreateGameObject("parent"), false);
    dummy.Start();
    driver.Step();
    const engine::Rgba8 green(0, 255, 0, 255);
    EXPECT_TRUE(Near(driver.CaptureScreen()->GetPixel(32, 2), green)) << "hidden until StartBanner";

    dummy.StartBanner();
    driver.Step();
    auto shot = driver.CaptureScreen();
    // Half of 255 is 127.5, which may round either way within the tolerance.
    const engine::Rgba8 halfRedOverGreen(128, 128, 0, 255);
    // A tenth of the 48 pixel height is 4.8, so row 2 lies inside the strip and row 6 clears it.
    EXPECT_TRUE(Near(shot->GetPixel(32, 2), halfRedOverGreen)) << "the bottom tenth";
    EXPECT_TRUE(Near(shot->GetPixel(32, 6), green)) << "above the strip";
    engine::Screen::SetSize(1080, 1920);
}

}  // namespace
