#include "toolkit/detail/FixedText.h"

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
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string&&.
    std::string text("(");
    text += FormatF3(v.x);
    text += ", ";
    text += FormatF3(v.y);
    text += ", ";
    text += FormatF3(v.z);
    text += ")";
    return text;
}

}  // namespace Brisko::detail
