#pragma once

#include <functional>
#include <map>
#include <memory>

#include "platform/core/Vec2.h"

namespace engine {

class Engine;
class PointerInput;

/// Plain settings of the web driver.
struct WebDriverSettings {
    /// CSS selector of the page's canvas.
    const char* canvas = "#canvas";
    /// Most device pixels drawn per CSS pixel: sharp on a phone without filling three times the
    /// pixels its GPU can keep up with.
    double maxPixelRatio = 2.0;
    /// Drawable size in pixels; 0: the canvas's CSS size times the capped device pixel ratio.
    int width = 0;
    int height = 0;
    /// Seconds per frame; 0: the real frame time, as the window driver steps.
    float fixedDeltaTime = 0.0f;
};

/// Runs an engine in the browser: a WebGL2 context on the page's canvas, Screen kept at the
/// canvas's drawable size, mouse and touch gathered as pointers, one engine step per animation
/// frame. While the page is hidden or the context is lost the engine is paused (Engine::SetPaused),
/// so the game neither runs on unseen nor jumps ahead when it comes back.
class WebDriver {
public:
    /// Makes the context (throws std::runtime_error when the browser has no WebGL2) and adds the
    /// RenderSystem to the engine, which must outlive the driver.
    explicit WebDriver(Engine& engine, const WebDriverSettings& settings = {});
    ~WebDriver();
    WebDriver(const WebDriver&) = delete;
    WebDriver& operator=(const WebDriver&) = delete;

    /// One frame; false when it was not stepped (hidden page, lost context).
    bool Frame();
    /// The canvas's pointers: the left mouse button is pointer -1, the first finger down pointer 0;
    /// further fingers are ignored while it is down, so a second touch neither jumps nor steers.
    const std::shared_ptr<PointerInput>& Pointers() const { return pointers_; }

    /// Calls frame once per animation frame until it returns false. Never returns: the caller's
    /// stack stays as it is, as it would under a loop, and the page goes on after the last frame.
    [[noreturn]] static void RunLoop(std::function<bool()> frame);

private:
    struct Callbacks;

    void UpdateScreenSize();
    Vec2 ToScreen(double cssX, double cssY) const;
    void Press(int pointerId, Vec2 position);
    void Move(int pointerId, Vec2 position);
    void Release(int pointerId, Vec2 position);
    void ReleaseAll();
    void UpdatePause();

    Engine& engine_;
    WebDriverSettings settings_;
    std::shared_ptr<PointerInput> pointers_;
    std::map<int, Vec2> down_;
    /// The browser's identifier of the finger that is pointer 0, or -1.
    long finger_ = -1;
    bool hidden_ = false;
    bool contextLost_ = false;
    double lastTime_ = 0.0;
};

}  // namespace engine
