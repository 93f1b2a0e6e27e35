#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessDriver.h"
#include "platform/render/Texture2D.h"
#include "platform/sdk/MaxSdk.h"
#include "platform/ui/EventSystem.h"

namespace {

// The debugger screen drawn for real on the headless GL context.
TEST(MediationDebuggerDrawTest, TheScreenCoversTheViewUntilATapClosesIt) {
    engine::Engine e;
    engine::HeadlessDriver driver(e, engine::HeadlessDriverSettings{64, 48, 1.0f / 60.0f});
    engine::CameraSettings camera;
    camera.backgroundColor = {0, 0, 1, 1};
    e.CreateGameObject("Camera")->AddComponent<engine::Camera>(camera);
    const engine::Rgba8 blue(0, 0, 255, 255);

    e.Module<engine::MaxSdk>().ShowMediationDebugger();
    driver.Step();
    auto shot = driver.CaptureScreen();
    // A corner shows the dark panel; a row bar (grey: not known, green: yes, red: no) differs from it.
    const engine::Rgba8 panel = shot->GetPixel(1, 1);
    EXPECT_LT(panel.r, 40);
    EXPECT_LT(panel.b, 60) << "covers the blue view";
    EXPECT_NE(shot->GetPixel(32, 39), panel) << "the first row bar";

    auto& input = e.Module<engine::EventSystem>().Input();
    input.Press(0, {10, 10});
    driver.Step();
    input.Release(0, {10, 10});
    driver.Step();
    driver.Step();
    EXPECT_EQ(driver.CaptureScreen()->GetPixel(1, 1), blue);
    engine::Screen::SetSize(1080, 1920);
}

}  // namespace
