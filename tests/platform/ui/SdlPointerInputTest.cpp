/*
 * Builds SDL mouse, finger and window events by hand and checks the pointer samples they turn
 * into. Most tests pass events straight to a SdlPointerInput that writes into a private
 * PointerInput, then take one frame of samples. The last test attaches the source to the engine
 * instead and sends events through SdlEvents, so they travel on to the event system and the
 * recorded handlers.
 */
#include "platform/ui/SdlPointerInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/SdlEvents.h"
#include "tests/platform/ui/UiFixture.h"

namespace engine::test {
namespace {

using Samples = std::vector<PointerInput::Sample>;

// Positions are in window points with y down. SDL sets which to SDL_TOUCH_MOUSEID on mouse events
// it makes up from touches.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, with y down. A finger is told
// apart by device and finger id together.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A 540 x 960 point window over the 1080 x 1920 pixel drawable.
class SdlPointerInputTest : public UiFixture {
protected:
    SdlPointerInputTest() : events_(engine_.Module<SdlEvents>()), source_(events_, input_) {
        // Half the drawable in each direction, so one point covers 2 x 2 pixels and a mix-up of
        // the two units shows in the results.
        events_.SetWindowSize(540, 960);
    }

    // Each call is one frame. A pointer that is still down is reported again even without new
    // events; a released one appears once with false and is then gone.
    Samples Feed(const std::vector<SDL_Event>& sdl) {
        for (const SDL_Event& e : sdl) source_.HandleEvent(e);
        return input_.TakeFrame();
    }

    SdlEvents& events_;
    PointerInput input_;
    SdlPointerInput source_;
};

TEST_F(SdlPointerInputTest, TheLeftMouseButtonIsPointerMinusOneInDrawablePixelsWithYUp) {
    // Motion with no button held and the right button both yield no sample.
    EXPECT_TRUE(Feed({MouseMotion(10, 10), MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT)}).empty());
    // The centre of point (100, 200) is pixel (201, 1920 - 401).
    EXPECT_EQ(Feed({MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200)}), (Samples{{-1, {201, 1519}, true}}));
    // The point's centre (0.5, 959.5) doubles to pixel (1, 1919), and flipping y gives 1920 - 1919
    // = 1.
    EXPECT_EQ(Feed({MouseMotion(0, 959)}), (Samples{{-1, {1, 1}, true}}));
    // Mouse events made up from touches are not a second pointer.
    EXPECT_EQ(Feed({MouseMotion(300, 300, SDL_TOUCH_MOUSEID),
                    MouseButton(SDL_MOUSEBUTTONUP, 300, 300, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)}),
              (Samples{{-1, {1, 1}, true}}));
    EXPECT_EQ(Feed({MouseButton(SDL_MOUSEBUTTONUP, 0, 959)}), (Samples{{-1, {1, 1}, false}}));
    EXPECT_TRUE(Feed({}).empty());
}

TEST_F(SdlPointerInputTest, EachFingerGetsTheLowestFreeIdWhileItIsDown) {
    // 0.25 of the width is 270; 0.25 from the top is 480 pixels down, so y is 1920 - 480 = 1440.
    EXPECT_EQ(Feed({Finger(SDL_FINGERDOWN, 40, 0.25f, 0.25f), Finger(SDL_FINGERDOWN, 41, 0.5f, 1.0f)}),
              (Samples{{0, {270, 1440}, true}, {1, {540, 0}, true}}));
    EXPECT_EQ(Feed({Finger(SDL_FINGERUP, 40, 0.25f, 0.5f)}), (Samples{{0, {270, 960}, false}, {1, {540, 0}, true}}));
    // A new finger takes the freed id; a second device's finger 41 is another finger.
    EXPECT_EQ(Feed({Finger(SDL_FINGERDOWN, 42, 0, 0), Finger(SDL_FINGERDOWN, 41, 1, 0, 8)}),
              (Samples{{0, {0, 1920}, true}, {1, {540, 0}, true}, {2, {1080, 1920}, true}}));
    // Touches made up from the mouse, and fingers that went down before, are ignored.
    EXPECT_EQ(Feed({Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), Finger(SDL_FINGERMOTION, 99, 0.5f, 0.5f),
                    Finger(SDL_FINGERMOTION, 41, 0.5f, 0.5f)}),
              (Samples{{0, {0, 1920}, true}, {1, {540, 960}, true}, {2, {1080, 1920}, true}}));
}

TEST_F(SdlPointerInputTest, LosingFocusReleasesEveryPointerStillDown) {
    Feed({MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0), Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f)});
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_EQ(Feed({focus}), (Samples{{-1, {1, 1919}, false}, {0, {540, 960}, false}}));
    // The real releases arrive after focus loss has already ended both pointers, so they must not
    // produce a second release.
    EXPECT_TRUE(Feed({Finger(SDL_FINGERUP, 5, 0.5f, 0.5f), MouseButton(SDL_MOUSEBUTTONUP, 0, 0)}).empty());
}

TEST_F(SdlPointerInputTest, AttachedItFeedsTheEventSystemFromTheSdlEventFeed) {
    SdlPointerInput::Attach(engine_);
    // With this hint at "0" SDL makes up no mouse events from touches.
    EXPECT_EQ(std::string(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS)), "0");
    GameObject* canvas = AddCanvas("Canvas", 0);
    AddRecorder(&AddImage("Top", canvas, {0, 0.5f}, {1, 1})->GetGameObject(), "top");
    // SDL's y of 0.25 is pixel y 1440, inside the upper half that the image covers. With y not
    // flipped it would be 480 and miss.
    events_.Dispatch(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f));
    Step();
    events_.Dispatch(Finger(SDL_FINGERUP, 3, 0.5f, 0.25f));
    Step();
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"top.Down", "top.Up", "top.Click"}));
}

}  // namespace
}  // namespace engine::test
