/*
 * Connects an engine to a browser page through Emscripten's html5.h. The constructor creates the
 * context, sizes the screen and registers callbacks that carry the driver as user data. Mouse and
 * touch callbacks convert positions with ToScreen and pass through Press, Move and Release, which
 * use down_ to keep each pointer's events paired before they reach the shared PointerInput.
 * Visibility and context callbacks set flags that UpdatePause combines, and Frame steps the engine
 * only while it is not paused.
 */
#include "platform/web/WebDriver.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/PointerInput.h"

namespace engine {

namespace {

// Differs from the touch id so that a mouse button and a finger can be down at once as separate
// entries in down_.
constexpr int kMousePointerId = -1;
constexpr int kTouchPointerId = 0;
constexpr float kFirstDeltaTime = 1.0f / 60.0f;

// The canvas's top-left corner in client (viewport) CSS pixels.
EM_JS(double, QuilloCanvasLeft, (const char* selector),
      { return document.querySelector(UTF8ToString(selector)).getBoundingClientRect().left; });
EM_JS(double, QuilloCanvasTop, (const char* selector),
      { return document.querySelector(UTF8ToString(selector)).getBoundingClientRect().top; });

// The page's hooks: the first frame is on the canvas; a file of the data folder was saved (the page
// writes the in-memory folder through to IndexedDB).
EM_JS(void, QuilloFirstFrame, (), {
    if (Module["onQuilloFirstFrame"]) Module["onQuilloFirstFrame"]();
});
EM_JS(void, QuilloDataSaved, (), {
    if (Module["onQuilloDataSaved"]) Module["onQuilloDataSaved"]();
});

}  // namespace

// html5.h's callbacks, with the driver as their user data.
struct WebDriver::Callbacks {
    static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void* data) {
        auto& d = *static_cast<WebDriver*>(data);
        // Other buttons are left to the browser. Moves skip the test because their button field
        // does not tell which button is held.
        if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
        // Client coordinates arrive as whole CSS pixels, so half a pixel is added to aim at the
        // pixel's centre.
        const Vec2 p = d.ToScreen(static_cast<double>(e->clientX) + 0.5, static_cast<double>(e->clientY) + 0.5);
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN)
            d.Press(kMousePointerId, p);
        else if (type == EMSCRIPTEN_EVENT_MOUSEUP)
            d.Release(kMousePointerId, p);
        else
            d.Move(kMousePointerId, p);
        return EM_TRUE;
    }

    // The list can hold fingers that did not change, hence the isChanged test. If finger 7 lands
    // and then 9, finger_ stays 7 and 9 is ignored; once 7 lifts, 9 does not take over, as only a
    // new touchstart claims the pointer.
    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void* data) {
        auto& d = *static_cast<WebDriver*>(data);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            const Vec2 p = d.ToScreen(static_cast<double>(t.clientX), static_cast<double>(t.clientY));
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                if (d.finger_ >= 0) continue;
                d.finger_ = t.identifier;
                d.Press(kTouchPointerId, p);
            } else if (t.identifier == d.finger_) {
                if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                    d.Move(kTouchPointerId, p);
                } else {
                    // Reached for both touchend and touchcancel, so a touch the browser takes away
                    // also releases the pointer.
                    d.Release(kTouchPointerId, p);
                    d.finger_ = -1;
                }
            }
        }
        // Handled: the browser neither scrolls, zooms nor makes mouse events of it.
        return EM_TRUE;
    }

    static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
        auto& d = *static_cast<WebDriver*>(data);
        d.hidden_ = e->hidden;
        // The end of a press may not be reported to a hidden page, so held pointers are released
        // now, at their last position.
        if (d.hidden_) d.ReleaseAll();
        d.UpdatePause();
        return EM_FALSE;
    }

    static EM_BOOL Blur(int, const EmscriptenFocusEvent*, void* data) {
        static_cast<WebDriver*>(data)->ReleaseAll();
        return EM_FALSE;
    }

    static EM_BOOL ContextLost(int, const void*, void* data) {
        auto& d = *static_cast<WebDriver*>(data);
        d.contextLost_ = true;
        d.UpdatePause();
        Log::Warning("WebDriver: the WebGL context was lost; waiting for the browser to restore it");
        // Handled: without preventDefault the browser would never restore it.
        return EM_TRUE;
    }

    static EM_BOOL ContextRestored(int, const void*, void* data) {
        auto& d = *static_cast<WebDriver*>(data);
        // GraphicsContext handles the restoration before the pause can lift, so no frame is
        // stepped in between. If the page is still hidden, UpdatePause keeps the engine paused.
        GraphicsContext::ContextRestored();
        d.contextLost_ = false;
        d.UpdatePause();
        Log::Info("WebDriver: the WebGL context is back");
        return EM_TRUE;
    }
};

// The context and the screen size are set up before the RenderSystem is added. Only the pointer in
// settings.canvas is copied, so the selector string must outlive the driver.
WebDriver::WebDriver(Engine& engine, const WebDriverSettings& settings)
    : engine_(engine),
      settings_(settings),
      pointers_(std::make_shared<PointerInput>()) {
    GraphicsContext::CreateForCanvas(settings_.canvas);
    UpdateScreenSize();
    engine_.Module<RenderSystem>();
    Application::SetDataSavedHandler([] { QuilloDataSaved(); });
    const char* canvas = settings_.canvas;
    emscripten_set_mousedown_callback(canvas, this, true, &Callbacks::Mouse);
    // Moves and releases are heard on the window, while presses count only on the canvas, so a
    // drag that leaves the canvas still continues and ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Callbacks::Mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Callbacks::Mouse);
    emscripten_set_touchstart_callback(canvas, this, true, &Callbacks::Touch);
    emscripten_set_touchmove_callback(canvas, this, true, &Callbacks::Touch);
    emscripten_set_touchend_callback(canvas, this, true, &Callbacks::Touch);
    emscripten_set_touchcancel_callback(canvas, this, true, &Callbacks::Touch);
    emscripten_set_visibilitychange_callback(this, true, &Callbacks::Visibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Callbacks::Blur);
    emscripten_set_webglcontextlost_callback(canvas, this, true, &Callbacks::ContextLost);
    emscripten_set_webglcontextrestored_callback(canvas, this, true, &Callbacks::ContextRestored);
    EmscriptenVisibilityChangeEvent visibility{};
    // A page opened in a background tab gets no change event for its initial state, so it is
    // queried once here.
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS) hidden_ = visibility.hidden;
    UpdatePause();
}

WebDriver::~WebDriver() {
    // The callbacks hold this driver's address and must not outlive it. The call removes every
    // listener registered through html5.h, not just this driver's.
    emscripten_html5_remove_all_event_listeners();
    Application::SetDataSavedHandler({});
}

void WebDriver::UpdateScreenSize() {
    int w = settings_.width;
    int h = settings_.height;
    // A fixed size needs both dimensions positive; if either is 0, both come from the canvas.
    if (w <= 0 || h <= 0) {
        double cssW = 0.0, cssH = 0.0;
        emscripten_get_element_css_size(settings_.canvas, &cssW, &cssH);
        // With a cap of 2, a 390 by 844 canvas at device ratio 3 becomes 780 by 1688 pixels.
        const double ratio = std::min(emscripten_get_device_pixel_ratio(), settings_.maxPixelRatio);
        w = static_cast<int>(std::lround(cssW * ratio));
        h = static_cast<int>(std::lround(cssH * ratio));
    }
    // A canvas without a layout size keeps the previous screen size.
    if (w <= 0 || h <= 0) return;
    int current = 0, currentH = 0;
    emscripten_get_canvas_element_size(settings_.canvas, &current, &currentH);
    // Setting a canvas's size clears it even when the value is the same, so it is set only on a
    // real change.
    if (current != w || currentH != h) emscripten_set_canvas_element_size(settings_.canvas, w, h);
    if (w != Screen::Width() || h != Screen::Height()) Screen::SetSize(w, h);
}

// Maps a client position to drawable pixels with y up. For an 800 by 400 drawable in a 400 by 400
// canvas, scale is 0.5 and the bars above and below are 100 high, so canvas point (200, 150)
// becomes (400, 300). Points in the bars fall outside the drawable's range and are not clamped.
Vec2 WebDriver::ToScreen(double clientX, double clientY) const {
    double cssW = 0.0, cssH = 0.0;
    emscripten_get_element_css_size(settings_.canvas, &cssW, &cssH);
    const double x = clientX - QuilloCanvasLeft(settings_.canvas);
    const double y = clientY - QuilloCanvasTop(settings_.canvas);
    const double w = Screen::Width();
    const double h = Screen::Height();
    if (cssW <= 0.0 || cssH <= 0.0) return Vec2(0.0f, 0.0f);
    // The drawable is shown as large as fits, centred (CSS object-fit: contain).
    const double scale = std::min(cssW / w, cssH / h);
    const double px = (x - (cssW - w * scale) / 2.0) / scale;
    const double py = (y - (cssH - h * scale) / 2.0) / scale;
    return Vec2(static_cast<float>(px), static_cast<float>(h - py));
}

void WebDriver::Press(int pointerId, Vec2 position) {
    if (down_.contains(pointerId)) return;
    down_[pointerId] = position;
    pointers_->Press(pointerId, position);
}

// A pointer that is not down is ignored, so a hovering mouse sends no moves.
void WebDriver::Move(int pointerId, Vec2 position) {
    auto it = down_.find(pointerId);
    if (it == down_.end()) return;
    it->second = position;
    pointers_->Move(pointerId, position);
}

void WebDriver::Release(int pointerId, Vec2 position) {
    // Drops releases without a press, such as a mouse button pressed outside the canvas or a
    // pointer ReleaseAll already let go.
    if (down_.erase(pointerId) == 0) return;
    pointers_->Release(pointerId, position);
}

// Both causes are combined here so that the end of one cannot resume the engine while the other
// lasts.
void WebDriver::UpdatePause() { engine_.SetPaused(hidden_ || contextLost_); }

void WebDriver::ReleaseAll() {
    for (const auto& [id, position] : down_) pointers_->Release(id, position);
    down_.clear();
    // A finger still on the glass is forgotten too; its later moves are ignored until a new
    // touchstart.
    finger_ = -1;
}

bool WebDriver::Frame() {
    const double now = emscripten_get_now() / 1000.0;
    if (engine_.Paused()) return false;
    UpdateScreenSize();
    // After a pause the engine counts the last frame's time instead of this one, so nothing jumps.
    float dt = settings_.fixedDeltaTime;
    if (dt <= 0.0f) dt = lastTime_ == 0.0 ? kFirstDeltaTime : static_cast<float>(now - lastTime_);
    // Read before Step, which advances the count; the page is told only after that first step has
    // finished.
    const bool first = engine_.GetTime().frameCount == 0;
    lastTime_ = now;
    engine_.Step(dt);
    if (first) QuilloFirstFrame();
    return true;
}

void WebDriver::RunLoop(std::function<bool()> frame) {
    // Owned by the loop, which lasts as long as the page.
    auto* owned = new std::function<bool()>(std::move(frame));
    // A rate of 0 runs the callback on requestAnimationFrame. The final true makes Emscripten
    // leave this call by throwing a JavaScript exception, so the code after it is never reached.
    emscripten_set_main_loop_arg(
        [](void* data) {
            if (!(*static_cast<std::function<bool()>*>(data))()) emscripten_cancel_main_loop();
        },
        owned, 0, true);
    __builtin_unreachable();
}

}  // namespace engine
