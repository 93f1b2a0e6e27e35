#pragma once

#include <string>

namespace engine {
struct Vec3;
}

namespace Brisko::detail {

/// Fixed point with three decimals, invariant culture ("F3"): 1.000, -0.500.
std::string FormatF3(double value);
/// The engine's vector text "(x, y, z)" with every component in F3.
std::string FormatF3(const engine::Vec3& v);

}  // namespace Brisko::detail
