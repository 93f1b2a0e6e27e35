#pragma once

#include <string>

struct SDL_Window;

namespace engine {

/// The process's one OpenGL 3.3 core context (in the browser: WebGL2). It is made once, stays current on the main
/// thread and lives until the process ends; every engine of the process draws with it.
class GraphicsContext {
public:
    /// Makes the headless context (EGL surfaceless on Mesa) on first use; later calls do nothing.
    /// Throws std::runtime_error naming the failed step when no context can be made (always in the
    /// browser), or when the process already has a window context.
    static void CreateHeadless();
#ifdef __EMSCRIPTEN__
    /// Makes a WebGL2 context on the page's canvas (a CSS selector), which then shows the frame.
    /// Throws std::runtime_error when the browser has no WebGL2 or the process already has a context.
    static void CreateForCanvas(const char* selector);
#else
    /// Makes the context of an SDL window created with SDL_WINDOW_OPENGL. Throws std::runtime_error
    /// when it fails or the process already has a context.
    static void CreateForWindow(SDL_Window* window, bool vsync);
#endif
    /// Counts the times the context lost its objects; each GL object remembers the count it was made
    /// under and is made again once it differs.
    static unsigned Generation();
    /// The context came back without its objects (a browser restores a lost WebGL context so):
    /// textures, targets, shaders and meshes are made again at their next use, from the copies the
    /// engine keeps, and the old handles are forgotten, never deleted.
    static void ContextRestored();
    /// True once a context exists; without one the renderer draws nothing.
    static bool Exists();
    /// True when there is a window whose default framebuffer shows the frame.
    static bool HasWindow();
    /// The GL renderer and version strings, e.g. "llvmpipe (LLVM 15.0.6, 256 bits) | 4.5 (Core Profile) Mesa".
    static std::string Description();
};

}  // namespace engine
