#include "platform/render/WindowDriver.h"

#include <SDL.h>

#include <stdexcept>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SdlEvents.h"

namespace engine {

WindowDriver::WindowDriver(Engine& engine, const WindowDriverSettings& settings) : engine_(engine) {
    // Touch is delivered as touch only, never also as a synthetic mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("WindowDriver: SDL video does not start: ") + SDL_GetError());
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                               settings.height, flags);
    if (!window_) throw std::runtime_error(std::string("WindowDriver: no window: ") + SDL_GetError());
    GraphicsContext::CreateForWindow(window_, settings.vsync);
    engine_.Module<SdlEvents>();
    engine_.Module<RenderSystem>();
    UpdateScreenSize();
}

void WindowDriver::UpdateScreenSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // A zero size is skipped, so Screen keeps its last usable size; an unchanged size does not
    // reach SetSize.
    if (w > 0 && h > 0 && (w != Screen::Width() || h != Screen::Height())) Screen::SetSize(w, h);
    int pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &pw, &ph);
    // Events get the size in window points, not pixels: a 540 x 960 window at double density has a
    // 1080 x 1920 drawable.
    engine_.Module<SdlEvents>().SetWindowSize(pw, ph);
}

bool WindowDriver::Frame() {
    SdlEvents& events = engine_.Module<SdlEvents>();
    SDL_Event event;
    // Not SDL_PollEvent: the paused frame's timed wait leaves SDL's end-of-poll marker queued, and a
    // poll loop would stop there and leave the events behind it for the next frame.
    SDL_PumpEvents();
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        events.Dispatch(event);
        if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
            quit_ = true;
        NotePauseEvent(event);
    }
    if (quit_) return false;
    // Changes only: the driver pauses for the window, and leaves any other pause alone.
    if (const bool away = focusLost_ || minimised_ || background_; away != away_) {
        away_ = away;
        engine_.SetPaused(away);
    }
    if (engine_.Paused()) {
        SDL_WaitEventTimeout(nullptr, 100);
        return true;
    }
    UpdateScreenSize();

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    if (const int fps = Application::TargetFrameRate(); fps > 0 && lastCounter_ != 0) {
        // Sleep most of the wait, then spin the last millisecond for an even pace.
        const Uint64 due = lastCounter_ + frequency / static_cast<Uint64>(fps);
        for (Uint64 now = SDL_GetPerformanceCounter(); now < due; now = SDL_GetPerformanceCounter())
            if (due - now > frequency / 1000) SDL_Delay(static_cast<Uint32>((due - now) * 1000 / frequency - 1));
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    // The first frame has no previous one: it counts as one frame at the target rate (or 60 Hz).
    const int fps = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
    const float dt = lastCounter_ == 0 ? 1.0f / static_cast<float>(fps)
                                       : static_cast<float>(static_cast<double>(now - lastCounter_) / frequency);
    lastCounter_ = now;
    engine_.Step(dt);
    SDL_GL_SwapWindow(window_);
    return true;
}

void WindowDriver::NotePauseEvent(const SDL_Event& event) {
    if (event.type == SDL_APP_WILLENTERBACKGROUND || event.type == SDL_APP_DIDENTERBACKGROUND) background_ = true;
    if (event.type == SDL_APP_DIDENTERFOREGROUND) background_ = false;
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: focusLost_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focusLost_ = false; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
        default: break;
    }
}

void WindowDriver::Run() {
    while (Frame()) {
    }
}

}  // namespace engine
