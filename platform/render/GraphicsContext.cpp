/*
 * Makes the process's GL context, through EGL without a window, from an SDL window or, in the
 * browser, on a canvas, and remembers which kind it made. All functions share one static
 * ContextState. The create functions write to it only after every step that can fail, so a throw
 * part way leaves the process counted as having no context. Exists, HasWindow and Description go
 * by the stored kind, while the generation is a separate counter that only ContextRestored raises.
 */
#include "platform/render/GraphicsContext.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#else
#include <SDL.h>
#include <epoxy/egl.h>
#endif

#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/detail/Gl.h"

namespace engine {

namespace {

// Window also stands for the browser's canvas: what matters to callers is that framebuffer 0 is
// visible.
enum class Kind { None, Headless, Window };

struct ContextState {
    Kind kind = Kind::None;
    // Starts at 0; RenderSystem compares it with the value its own objects were made under and
    // rebuilds them when the two differ.
    unsigned generation = 0;
#ifndef __EMSCRIPTEN__
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext eglContext = EGL_NO_CONTEXT;
    SDL_GLContext sdlContext = nullptr;
#endif
};

// A function-local static is built on the first call, so the state is usable however early another
// translation unit asks for it.
ContextState& State() {
    static ContextState state;
    return state;
}

#ifndef __EMSCRIPTEN__
// eglGetError gives the result of the latest EGL call on this thread and resets it, so this must
// run straight after the failed call, with no other EGL call between. A bad display, for example,
// reads "0x3008".
[[noreturn]] void FailEgl(const std::string& step) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    throw std::runtime_error("GraphicsContext::CreateHeadless: " + step + " failed (EGL error " + code + ")");
}

// Epoxy reports ten times the major version plus the minor: 4.5 gives 45 and passes, 3.1 gives 31
// and throws. It asks the current context, so the context must have been made current first.
void RequireVersion33(const char* who) {
    if (epoxy_gl_version() < 33)
        throw std::runtime_error(std::string(who) + ": OpenGL 3.3 is required, the context offers " +
                                 std::to_string(epoxy_gl_version()));
}

#endif

}  // namespace

#ifdef __EMSCRIPTEN__

void GraphicsContext::CreateHeadless() {
    throw std::runtime_error("GraphicsContext::CreateHeadless: a browser has no headless context");
}

void GraphicsContext::CreateForCanvas(const char* selector) {
    ContextState& s = State();
    if (s.kind != Kind::None)
        throw std::runtime_error("GraphicsContext::CreateForCanvas: the process already has a GL context");
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // The frame is drawn off screen and copied: the canvas needs no depth, and a blit into a
    // multisampled framebuffer is an error in WebGL2.
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector, &attributes);
    // Valid handles are positive; zero or a negative value is an error code, which the message
    // carries.
    if (context <= 0)
        throw std::runtime_error(std::string("GraphicsContext::CreateForCanvas: no WebGL2 context on '") + selector +
                                 "' (error " + std::to_string(static_cast<int>(context)) + ")");
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS)
        throw std::runtime_error("GraphicsContext::CreateForCanvas: the WebGL2 context cannot be made current");
    // Set before the log line, because Description answers "none" while the kind is still None.
    s.kind = Kind::Window;
    Log::Info("GraphicsContext: canvas " + Description());
}

#else

void GraphicsContext::CreateHeadless() {
    ContextState& s = State();
    if (s.kind == Kind::Headless) return;
    if (s.kind == Kind::Window)
        throw std::runtime_error("GraphicsContext::CreateHeadless: the process already has a window context");

    // The function belongs to an EGL extension, so its address is looked up at run time and may be
    // null.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) FailEgl("eglGetProcAddress(eglGetPlatformDisplayEXT)");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) FailEgl("eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA)");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) FailEgl("eglInitialize");
    if (!eglBindAPI(EGL_OPENGL_API)) FailEgl("eglBindAPI(EGL_OPENGL_API)");
    // Left out, EGL_SURFACE_TYPE would default to configs that support windows; 0 lifts that
    // demand, as no EGL surface is ever made here.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &configCount)) FailEgl("eglChooseConfig");
    const EGLint contextAttribs[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // eglChooseConfig can succeed with no match at all; the context is then made without a config.
    EGLContext context =
        eglCreateContext(display, configCount > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) FailEgl("eglCreateContext (OpenGL 3.3 core)");
    // With no surface bound there is no default framebuffer to draw into, so everything must go to
    // framebuffer objects.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) FailEgl("eglMakeCurrent (surfaceless)");
    RequireVersion33("GraphicsContext::CreateHeadless");
    s.kind = Kind::Headless;
    s.display = display;
    s.eglContext = context;
    Log::Info("GraphicsContext: headless " + Description());
}

void GraphicsContext::CreateForWindow(SDL_Window* window, bool vsync) {
    ContextState& s = State();
    if (s.kind != Kind::None)
        throw std::runtime_error("GraphicsContext::CreateForWindow: the process already has a GL context");
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) throw std::runtime_error(std::string("GraphicsContext::CreateForWindow: ") + SDL_GetError());
    // The swap interval set below applies to the current context, so this has to come first.
    if (SDL_GL_MakeCurrent(window, context) != 0)
        throw std::runtime_error(std::string("GraphicsContext::CreateForWindow: ") + SDL_GetError());
    // Adaptive vsync first, then plain vsync; without either the frame rate cap still paces frames.
    if (vsync && SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0)
        Log::Warning(std::string("GraphicsContext: vsync is not available: ") + SDL_GetError());
    // Set explicitly, since a new context may start out waiting for the display.
    if (!vsync) SDL_GL_SetSwapInterval(0);
    RequireVersion33("GraphicsContext::CreateForWindow");
    s.kind = Kind::Window;
    s.sdlContext = context;
    Log::Info("GraphicsContext: window " + Description());
}

#endif

unsigned GraphicsContext::Generation() { return State().generation; }

void GraphicsContext::ContextRestored() { ++State().generation; }

bool GraphicsContext::Exists() { return State().kind != Kind::None; }

bool GraphicsContext::HasWindow() { return State().kind == Kind::Window; }

std::string GraphicsContext::Description() {
    if (!Exists()) return "none";
    auto text = [](GLenum name) {
        // glGetString returns null on an error, and a std::string must not be built from null.
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_RENDERER) + " | " + text(GL_VERSION);
}

}  // namespace engine
