#pragma once

#include "platform/core/Vec3.h"

namespace engine {

/// A half-line: origin plus a unit direction.
struct Ray {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};

    constexpr Ray() = default;
    /// The direction is normalised here.
    Ray(const Vec3& origin_, const Vec3& direction_) : origin(origin_), direction(direction_.Normalized()) {}

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
