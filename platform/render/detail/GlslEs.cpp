/*
 * Rewrites desktop GLSL for OpenGL ES by swapping the version line and keeping the rest.
 */
#include "platform/render/detail/GlslEs.h"

namespace engine::detail {

std::string ToGlslEs(std::string_view source) {
    constexpr std::string_view desktop = "#version 330 core";
    const std::size_t lineEnd = source.find('\n');
    const std::string_view first = source.substr(0, lineEnd);
    // Splitting at the newline leaves a carriage return on CRLF sources, so both forms match.
    if (first != desktop && first != std::string(desktop) + "\r") return std::string(source);
    std::string es = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    if (lineEnd != std::string_view::npos) es += source.substr(lineEnd + 1);
    return es;
}

}  // namespace engine::detail
