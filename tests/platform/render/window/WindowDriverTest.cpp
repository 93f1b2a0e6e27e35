/*
 * Drives a real SDL window through its event queue and checks what each call of the driver's Frame
 * does to the engine, the screen size and the drawn pixels. Cases push SDL events or resize the
 * window, call Frame to have that handled, then read the engine's frame count, pause state or a
 * screen capture. Engine, driver and window are shared by the cases, so each one measures against
 * values taken at its own start and not from zero.
 */
#include "platform/render/WindowDriver.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/core/Script.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SdlEvents.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine::test {
namespace {

// Counts its Update calls, which shows whether scripts ran and not merely whether the frame
// counter moved.
class Counter : public Script {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

/// One window for the whole program on SDL's offscreen video driver (a real SDL window and GL
/// context without a display): a process has one GL context, and the window carries it. The
/// engine's scene is cleared after each case; the quit case comes last, as the window stays shut.
class WindowDriverTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SDL reads this variable when its video part starts, so it has to be set before the
        // driver is constructed. The final 1 overwrites a value already in the environment.
        ASSERT_EQ(setenv("SDL_VIDEODRIVER", "offscreen", 1), 0);
        engine_ = new Engine;  // kept for the process, like the window
        driver_ = new WindowDriver(*engine_, WindowDriverSettings{"Test", 64, 32, false, true, true});
    }
    void TearDown() override {
        for (const auto& root : engine_->Roots()) Destroy(root.get());
        // Destroyed objects go away at the end of a frame, so one more frame is run to leave the
        // next case an empty scene.
        driver_->Frame();
    }

    // Queues an event addressed to the driver's window; nothing reacts until the next Frame call.
    // SDL copies the event, so the local may go out of scope. The second argument matters only for
    // SDL_WINDOWEVENT.
    static void Push(Uint32 type, SDL_WindowEventID windowEvent = SDL_WINDOWEVENT_NONE) {
        SDL_Event e{};
        e.type = type;
        e.window.windowID = SDL_GetWindowID(driver_->Window());
        e.window.event = static_cast<Uint8>(windowEvent);
        SDL_PushEvent(&e);
    }
    // Engine frames run so far. A Frame call that leaves this number alone has handled events
    // without running the engine.
    static std::int64_t Frames() { return engine_->GetTime().frameCount; }

    static Engine* engine_;
    static WindowDriver* driver_;
};

Engine* WindowDriverTest::engine_ = nullptr;
WindowDriver* WindowDriverTest::driver_ = nullptr;

TEST_F(WindowDriverTest, PumpsEventsToListenersAndDraws) {
    ASSERT_TRUE(GraphicsContext::HasWindow());
    int w = 0, h = 0;
    // The drawable size is in pixels and can differ from the window size on high-DPI displays; the
    // engine's screen has to follow the pixels.
    SDL_GL_GetDrawableSize(driver_->Window(), &w, &h);
    EXPECT_EQ(Screen::Width(), w);
    EXPECT_EQ(Screen::Height(), h);

    CameraSettings cs;
    cs.backgroundColor = ColorF{0, 1, 0, 1};
    engine_->CreateGameObject("Camera")->AddComponent<Camera>(cs);
    // A freshly registered type lets the listener tell the pushed event from the window events SDL
    // sends by itself.
    const Uint32 userEvent = SDL_RegisterEvents(1);
    std::int64_t heardInFrame = -1;
    const SdlEvents::ListenerId listener = engine_->Module<SdlEvents>().AddListener([&](const SDL_Event& e) {
        if (e.type == userEvent) heardInFrame = Frames();
    });

    ASSERT_TRUE(driver_->Frame());
    const std::int64_t first = Frames();
    Push(userEvent);
    ASSERT_TRUE(driver_->Frame());
    // The listener noted the count while it still stood at first; the same Frame call then raised
    // it to first + 1.
    EXPECT_EQ(heardInFrame, first) << "events are handed over before the frame that follows them runs";
    EXPECT_EQ(Frames(), first + 1);
    EXPECT_GT(engine_->GetTime().deltaTime, 0.0f);
    EXPECT_EQ(engine_->Module<RenderSystem>().CaptureScreen()->GetPixel(1, 1), Rgba8(0, 255, 0, 255));
    // The lambda refers to locals of this case while the engine lives on, so it must be removed
    // before they go out of scope.
    engine_->Module<SdlEvents>().RemoveListener(listener);
}

TEST_F(WindowDriverTest, LosingFocusMinimisingOrGoingToTheBackgroundPausesUntilItIsUndone) {
    Counter* counter = engine_->CreateGameObject("Counter")->AddComponent<Counter>();
    ASSERT_TRUE(driver_->Frame());
    // Window changes share one event type and differ in the window event, while the app events
    // have types of their own and leave that part at NONE.
    struct Case {
        Uint32 pauseType;
        SDL_WindowEventID pause;
        Uint32 resumeType;
        SDL_WindowEventID resume;
    };
    // clang-format off
    const Case cases[] = {
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED,  SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN,     SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN},
        {SDL_APP_WILLENTERBACKGROUND, SDL_WINDOWEVENT_NONE, SDL_APP_DIDENTERFOREGROUND, SDL_WINDOWEVENT_NONE},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pause " << c.pauseType << "/" << int(c.pause));
        const std::int64_t frames = Frames();
        const int updates = counter->updates;
        Push(c.pauseType, c.pause);
        ASSERT_TRUE(driver_->Frame());
        EXPECT_TRUE(engine_->Paused());
        // Longer than the 0.2 s limit checked after resuming, so a pause counted into the frame
        // time would show up as at least 0.3 s.
        SDL_Delay(300);
        ASSERT_TRUE(driver_->Frame());  // still paused: waits for an event, runs nothing
        EXPECT_EQ(Frames(), frames);
        EXPECT_EQ(counter->updates, updates);

        Push(c.resumeType, c.resume);
        ASSERT_TRUE(driver_->Frame());
        EXPECT_FALSE(engine_->Paused());
        // The call that takes in the resume event also runs one frame, exactly one, with no
        // catching up for the time paused.
        EXPECT_EQ(Frames(), frames + 1);
        EXPECT_EQ(counter->updates, updates + 1);
        EXPECT_LT(engine_->GetTime().unscaledDeltaTime, 0.2f) << "the pause is not counted";
    }

    // Two reasons at once: the engine resumes only when both are gone.
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    // All three events are handled by one Frame call. Regaining focus removes only the first
    // reason, so the engine has to stay paused until the window is restored.
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    driver_->Frame();
    EXPECT_TRUE(engine_->Paused());
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
    driver_->Frame();
    EXPECT_FALSE(engine_->Paused());
}

TEST_F(WindowDriverTest, AResizeToLandscapeRelaysTheUiAndTheCameraFollowsTheDrawable) {
    CameraSettings cs;
    cs.backgroundColor = ColorF{0, 1, 0, 1};
    Camera* camera = engine_->CreateGameObject("Camera")->AddComponent<Camera>(cs);
    // A red bar along the top edge, 4 pixels high, and a blue square anchored bottom-right.
    GameObject* canvas = engine_->CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    // The size is added to the span between the anchors: with a stretch of {1, 0} and a size of
    // {0, 4} the bar is as wide as the canvas and 4 high. With no stretch the size alone counts,
    // as for the 6 x 6 square.
    const auto anchored = [&](Vec2 anchor, Vec2 pivot, Vec2 size, ColorF colour, Vec2 stretch) {
        GameObject* go = engine_->CreateGameObject("Bar", canvas);
        auto* rect = go->AddComponent<RectTransform>();
        rect->SetAnchorMin(anchor);
        rect->SetAnchorMax(anchor + stretch);
        rect->SetPivot(pivot);
        rect->SetSizeDelta(size);
        go->AddComponent<Image>()->SetColor(colour);
    };
    // The pivot sits on the anchored edge or corner, so the shape grows inwards from there and
    // stays fully visible at either window size.
    anchored({0, 1}, {0.5f, 1}, {0, 4}, ColorF{1, 0, 0, 1}, {1, 0});
    anchored({1, 0}, {1, 0}, {6, 6}, ColorF{0, 0, 1, 1}, {0, 0});

    const Rgba8 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    // Portrait first, then landscape, both unlike the size the window was opened with, so each
    // pass is a real resize. The expected aspect goes from 0.5 to 2.
    for (const auto& [w, h] : {std::pair{48, 96}, std::pair{96, 48}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        SDL_SetWindowSize(driver_->Window(), w, h);
        ASSERT_TRUE(driver_->Frame());
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(driver_->Window(), &dw, &dh);
        // The sizes below are taken from the drawable, so this stops the case if the resize has
        // not reached it.
        ASSERT_EQ(dw, w) << "the offscreen driver's drawable is the window";
        EXPECT_EQ(Screen::Width(), dw);
        EXPECT_EQ(Screen::Height(), dh);
        EXPECT_FLOAT_EQ(camera->Aspect(), static_cast<float>(dw) / static_cast<float>(dh));

        const auto screen = engine_->Module<RenderSystem>().CaptureScreen();
        ASSERT_EQ(screen->Width(), dw);
        ASSERT_EQ(screen->Height(), dh);
        EXPECT_EQ(screen->GetPixel(dw / 2, dh - 1), red);
        // At 48 x 96 the bar fills rows 92..95, so row 92 is its last red one and row 91 shows the
        // camera's green. A layout kept from the previous size would miss these edges.
        EXPECT_EQ(screen->GetPixel(dw / 2, dh - 4), red);
        EXPECT_EQ(screen->GetPixel(dw / 2, dh - 5), green);
        EXPECT_EQ(screen->GetPixel(dw - 1, 0), blue);
        // At 96 x 48 the square fills columns 90..95 and rows 0..5, so (90, 5) is its inner corner
        // and column 89 is already background.
        EXPECT_EQ(screen->GetPixel(dw - 6, 5), blue);
        EXPECT_EQ(screen->GetPixel(dw - 7, 5), green);
    }
}

TEST_F(WindowDriverTest, EndsOnQuitWithoutRunningAFrame) {
    const std::int64_t frames = Frames();
    Push(SDL_QUIT);
    // The quit event has to be queued first, as Run keeps going until it meets one.
    driver_->Run();  // returns at the quit event without running a frame
    EXPECT_TRUE(driver_->QuitRequested());
    EXPECT_EQ(Frames(), frames);
}

}  // namespace
}  // namespace engine::test
