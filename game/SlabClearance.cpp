#include "game/SlabClearance.h"

#include <optional>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

using engine::Vec3;

namespace {

/// How far beyond the camera the way out is looked for: more than a slab is thick along any line.
constexpr float kProbe = 10.0f;

/// The distance to the nearest front face of the road's generated meshes along the ray.
std::optional<float> RoadHit(const Vec3& origin, const Vec3& direction, float length) {
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(origin, direction, length))
        if (hit.collider && hit.collider->GetGameObject().Name().starts_with("Generated")) return hit.distance;
    return std::nullopt;
}

}  // namespace

Vec3 SlabClearance::Place(const Vec3& camera, const Vec3& target) {
    const Vec3 toCamera = camera - target;
    const float length = toCamera.Length();
    if (length < 1e-4f) return camera;
    const Vec3 dir = toCamera / length;
    // Faces are hit from the front only: the camera is inside when the way from the target enters a
    // slab that the way back from the camera never leaves.
    const std::optional<float> entry = RoadHit(target, dir, length);
    if (!entry || RoadHit(camera, -dir, length - *entry)) return camera;
    const Vec3 probe = camera + dir * kProbe;
    const std::optional<float> exit = RoadHit(probe, -dir, kProbe);
    if (!exit) return camera;
    return probe - dir * (*exit - kMargin);
}
