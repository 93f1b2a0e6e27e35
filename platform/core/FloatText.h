#pragma once

#include <string>

namespace engine {

/// The default text of a number in log lines: the shortest form that reads back to the same value
/// ("7", "0.4", "1e-05").
class FloatText {
public:
    static std::string Format(float value);
    static std::string Format(double value);
};

}  // namespace engine
