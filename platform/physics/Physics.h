#pragma once

#include <limits>
#include <vector>

#include "platform/core/Vec3.h"
#include "platform/physics/RaycastHit.h"

namespace engine {

/// Scene queries on the current engine's physics world.
class Physics {
public:
    /// Every collider the ray meets within maxDistance, triggers included, one hit per collider
    /// (its nearest), nearest first. Mesh colliders are hit from their front side only, and a
    /// collider that contains the origin is not reported. A ray of length 0, a zero direction or a
    /// non-finite argument (logged as an error) gives no hits; an infinite maxDistance stands for
    /// PhysicsWorld::kMaxRayDistance.
    static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                              float maxDistance = std::numeric_limits<float>::infinity());
    /// The same hits into hitsOut, which is cleared first; once hitsOut has grown to the hits a cast
    /// finds, a cast allocates nothing (a caller casting every frame keeps its list).
    static void RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                           std::vector<RaycastHit>& hitsOut);
};

}  // namespace engine
