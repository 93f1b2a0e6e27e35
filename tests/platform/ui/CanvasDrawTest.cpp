#include <gtest/gtest.h>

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
    CanvasDrawTest() : driver(engine, HeadlessDriverSettings{64, 48, 1.0f / 60.0f}) {
        CameraSettings s;
        s.backgroundColor = {0, 0, 1, 1};
        engine.CreateGameObject("Camera")->AddComponent<Camera>(s);
    }
    ~CanvasDrawTest() override { Screen::SetSize(1080, 1920); }

    Image* AddImage(GameObject* canvas, Vec2 anchorMin, Vec2 anchorMax, ColorF color) {
        GameObject* go = engine.CreateGameObject("Image", canvas);
        auto* rect = go->AddComponent<RectTransform>();
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
        rect->SetSizeDelta({0, 0});
        auto* image = go->AddComponent<Image>();
        image->SetColor(color);
        return image;
    }

    Engine engine;
    HeadlessDriver driver;
};

TEST_F(CanvasDrawTest, ImagesCoverTheViewAndHigherSortingOrdersDrawOnTop) {
    GameObject* top = engine.CreateGameObject("Top");
    top->AddComponent<Canvas>()->SetSortingOrder(1);
    Image* cover = AddImage(top, {0, 0}, {1, 1}, {1, 0, 0, 1});
    GameObject* bottom = engine.CreateGameObject("Bottom");
    bottom->AddComponent<Canvas>();
    AddImage(bottom, {0, 0}, {0.5f, 1}, {0, 1, 0, 1});

    driver.Step();
    auto shot = driver.CaptureScreen();
    EXPECT_EQ(shot->GetPixel(10, 24), Rgba8(255, 0, 0, 255));
    EXPECT_EQ(shot->GetPixel(50, 24), Rgba8(255, 0, 0, 255));

    cover->SetEnabled(false);
    driver.Step();
    shot = driver.CaptureScreen();
    EXPECT_EQ(shot->GetPixel(31, 24), Rgba8(0, 255, 0, 255));
    EXPECT_EQ(shot->GetPixel(32, 24), Rgba8(0, 0, 255, 255));
}

}  // namespace
}  // namespace engine::test
