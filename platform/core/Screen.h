#pragma once

namespace engine {

/// Size of the drawable area in pixels (origin bottom-left). The window or the headless context
/// sets it; pure-logic runs keep the default 1080 x 1920 portrait phone screen.
class Screen {
public:
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
};

}  // namespace engine
