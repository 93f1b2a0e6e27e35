#pragma once

#include <string_view>
#include <utility>

#include "platform/core/EnumNames.h"

/// The colours a crayon segment or item can have. Count is the number of colours, not a colour.
enum class CrayonColor : int { Red = 0, Blue = 1, Yellow = 2, Green = 3, Count = 4 };

template <>
struct engine::EnumNames<CrayonColor> {
    static constexpr std::pair<CrayonColor, std::string_view> kValues[] = {{CrayonColor::Red, "Red"},
                                                                           {CrayonColor::Blue, "Blue"},
                                                                           {CrayonColor::Yellow, "Yellow"},
                                                                           {CrayonColor::Green, "Green"}};
};
