#pragma once

#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

class Engine;

/// Plain settings of the window driver.
struct WindowDriverSettings {
    std::string title = "Quillo";
    /// Window size in screen points; the drawable may have more pixels on high-DPI displays.
    int width = 540;
    int height = 960;
    bool vsync = true;
    bool resizable = true;
    bool highDpi = true;
};

/// Runs an engine in real time in an SDL window with the process's GL context: each frame pumps
/// SDL events into SdlEvents, keeps Screen at the drawable size, steps the engine with the real
/// frame time, presents, and waits for Application::TargetFrameRate() when it is positive. Closing
/// the window ends Run. The window lives as long as the process's context. The engine is paused
/// (Engine::SetPaused) while the window has lost focus, is minimised or hidden, or the app is in
/// the background; a paused frame, whoever paused the engine, only waits for the next event.
class WindowDriver {
public:
    /// Opens the window and makes the context; throws std::runtime_error with SDL's message when it
    /// cannot (no display). Adds the RenderSystem and SdlEvents modules to the engine, which must
    /// outlive the driver.
    explicit WindowDriver(Engine& engine, const WindowDriverSettings& settings = {});

    /// Frames until the window is closed or RequestQuit.
    void Run();
    /// One frame; false once quitting was asked for (the frame is then not run). While the engine
    /// is paused it waits up to 100 ms for an event instead and runs no frame.
    bool Frame();
    void RequestQuit() { quit_ = true; }
    bool QuitRequested() const { return quit_; }
    SDL_Window* Window() const { return window_; }

private:
    void UpdateScreenSize();
    /// Follows the window's focus, minimised and background state into the engine's pause.
    void NotePauseEvent(const SDL_Event& event);

    Engine& engine_;
    SDL_Window* window_ = nullptr;
    bool quit_ = false;
    bool focusLost_ = false;
    bool minimised_ = false;
    bool background_ = false;
    /// Whether the driver has the engine paused for one of the three.
    bool away_ = false;
    unsigned long long lastCounter_ = 0;
};

}  // namespace engine
