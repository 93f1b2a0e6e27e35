#pragma once

#include <cstdint>

#include "platform/core/ColorF.h"

namespace engine {

/// RGBA colour as four bytes.
struct Rgba8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Rgba8() = default;
    constexpr Rgba8(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    /// Per component: clamp to 0..1, multiply by 255 in single precision, round half to even.
    static Rgba8 FromColor(const ColorF& c);
    ColorF ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    constexpr bool operator==(const Rgba8&) const = default;
};

}  // namespace engine
