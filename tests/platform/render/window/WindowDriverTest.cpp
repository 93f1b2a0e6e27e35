/*
 * Drives a real SDL window through WindowDriver and checks that window size, events, drawing and
 * quitting all reach the engine. Frames are run one at a time with Frame(), so the frame counter
 * tells whether an event was handled before or after a frame. Run() comes last, with a quit event
 * already queued so that it returns.
 */
#include "platform/render/WindowDriver.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SdlEvents.h"
#include "platform/render/Texture2D.h"

namespace engine::test {
namespace {

// SDL's offscreen video driver: a real SDL window and GL context without a display.
TEST(WindowDriverTest, PumpsEventsToListenersDrawsAndEndsOnQuit) {
    // SDL reads this variable when its video subsystem starts, so it has to be set before the
    // driver opens the window.
    ASSERT_EQ(setenv("SDL_VIDEODRIVER", "offscreen", 1), 0);
    Engine engine;
    WindowDriver driver(engine, WindowDriverSettings{"Test", 64, 32, false, true, true});
    ASSERT_TRUE(GraphicsContext::HasWindow());
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(driver.Window(), &w, &h);
    EXPECT_EQ(Screen::Width(), w);
    EXPECT_EQ(Screen::Height(), h);

    CameraSettings cs;
    cs.backgroundColor = ColorF{0, 1, 0, 1};
    engine.CreateGameObject("Camera")->AddComponent<Camera>(cs);
    const Uint32 userEvent = SDL_RegisterEvents(1);
    std::int64_t heardInFrame = -1;
    engine.Module<SdlEvents>().AddListener([&](const SDL_Event& e) {
        if (e.type == userEvent) heardInFrame = engine.GetTime().frameCount;
    });

    ASSERT_TRUE(driver.Frame());
    SDL_Event user{};
    user.type = userEvent;
    SDL_PushEvent(&user);
    ASSERT_TRUE(driver.Frame());
    // The listener runs while the counter still holds 1 from the first Frame(); the second frame
    // then raises it to 2.
    EXPECT_EQ(heardInFrame, 1) << "events are handed over before the frame that follows them runs";
    EXPECT_EQ(engine.GetTime().frameCount, 2);
    EXPECT_GT(engine.GetTime().deltaTime, 0.0f);
    EXPECT_EQ(engine.Module<RenderSystem>().CaptureScreen()->GetPixel(1, 1), Rgba8(0, 255, 0, 255));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    driver.Run();  // returns at the quit event without running a frame
    EXPECT_TRUE(driver.QuitRequested());
    EXPECT_EQ(engine.GetTime().frameCount, 2);
}

}  // namespace
}  // namespace engine::test
