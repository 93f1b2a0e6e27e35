#pragma once

#include <string>
#include <string_view>

namespace engine::detail {

/// The shader source for OpenGL ES 3.0 / WebGL2: its "#version 330 core" line becomes
/// "#version 300 es" followed by high-precision defaults for floats and ints (a fragment stage has
/// none of its own). A source with another first line is returned as it is.
std::string ToGlslEs(std::string_view source);

}  // namespace engine::detail
