#include "toolkit/FixedText.h"

#include <charconv>

#include "platform/core/Vec3.h"

namespace Brisko::detail {

std::string FormatF3(double value) {
    // Room for the 309 integer digits of the largest double, sign, point and decimals.
    char text[320];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    return std::string(text, result.ptr);
}

std::string FormatF3(const engine::Vec3& v) {
    return "(" + FormatF3(v.x) + ", " + FormatF3(v.y) + ", " + FormatF3(v.z) + ")";
}

}  // namespace Brisko::detail
