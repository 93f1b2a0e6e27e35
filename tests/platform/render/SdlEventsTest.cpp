#include "platform/render/SdlEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"

namespace engine::test {
namespace {

SDL_Event Key(int code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    return e;
}

TEST(SdlEventsTest, ListenersGetEveryEventInOrderAndCanRemoveThemselves) {
    Engine engine;
    SdlEvents& events = engine.Module<SdlEvents>();
    std::vector<int> seen;
    SdlEvents::ListenerId first = 0;
    first = events.AddListener([&](const SDL_Event& e) {
        seen.push_back(100 + e.key.keysym.sym);
        events.RemoveListener(first);  // from inside its own call
    });
    events.AddListener([&](const SDL_Event& e) {
        seen.push_back(200 + e.key.keysym.sym);
        // Added during dispatch: hears only the next event.
        if (e.key.keysym.sym == 1)
            events.AddListener([&](const SDL_Event& n) { seen.push_back(300 + n.key.keysym.sym); });
    });
    events.Dispatch(Key(1));
    events.Dispatch(Key(2));
    events.RemoveListener(12345);
    EXPECT_EQ(seen, (std::vector<int>{101, 201, 202, 302}));
}

TEST(SdlEventsTest, WindowCoordinatesBecomeBottomLeftScreenPixels) {
    Engine engine;
    Screen::SetSize(1080, 1920);
    SdlEvents& events = engine.Module<SdlEvents>();
    // Until a window size is known the mapping is 1:1 with y flipped.
    EXPECT_EQ(events.WindowToScreen(10, 20), (Vec2{10, 1900}));
    // A high-DPI window of 540 x 960 points over 1080 x 1920 pixels.
    events.SetWindowSize(540, 960);
    EXPECT_EQ(events.WindowToScreen(0, 0), (Vec2{0, 1920}));
    EXPECT_EQ(events.WindowToScreen(270, 960), (Vec2{540, 0}));
    EXPECT_EQ(SdlEvents::NormalizedToScreen(0.25f, 0.25f), (Vec2{270, 1440}));
}

}  // namespace
}  // namespace engine::test
