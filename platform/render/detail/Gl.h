#pragma once

// The GL API of the platform: OpenGL 3.3 core through libepoxy on the desktop, WebGL2 (OpenGL ES
// 3.0) in the browser. The renderer uses only what both have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
