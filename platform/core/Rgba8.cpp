#include "platform/core/Rgba8.h"

#include <cmath>

#include "platform/core/Mathf.h"

namespace engine {

namespace {
std::uint8_t ToByte(float v) {
    if (!(v >= 0.0f)) return 0;  // NaN too
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<std::uint8_t>(std::nearbyint(Mathf::Clamp01(v) * 255.0f));
}
}  // namespace

Rgba8 Rgba8::FromColor(const ColorF& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

}  // namespace engine
