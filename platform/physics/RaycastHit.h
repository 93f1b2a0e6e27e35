#pragma once

#include "platform/core/Vec3.h"

namespace engine {

class Collider;

/// One hit of a ray cast. The collider pointer is valid until the scene changes.
struct RaycastHit {
    Collider* collider = nullptr;
    /// World point where the ray met the collider.
    Vec3 point{};
    /// World surface normal there, facing the ray's origin.
    Vec3 normal{};
    /// From the ray's origin to point.
    float distance = 0.0f;
};

}  // namespace engine
