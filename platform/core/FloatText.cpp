/*
 * Turns floats and doubles into text through one shared template.
 */
#include "platform/core/FloatText.h"

#include <charconv>

namespace engine {

namespace {
template <class T>
std::string Shortest(T value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating null, so result.ptr marks the end.
    return std::string(buffer, result.ptr);
}
}  // namespace

std::string FloatText::Format(float value) { return Shortest(value); }

std::string FloatText::Format(double value) { return Shortest(value); }

}  // namespace engine
