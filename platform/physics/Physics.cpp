/*
 * Forwards ray casts to the PhysicsWorld module of the current engine and keeps no state of its
 * own; the returning overload fills a fresh vector through the list-filling one.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance) {
    std::vector<RaycastHit> hits;
    RaycastAll(origin, direction, maxDistance, hits);
    return hits;
}

void Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                         std::vector<RaycastHit>& hitsOut) {
    Engine::Current().Module<PhysicsWorld>().RaycastAll(origin, direction, maxDistance, hitsOut);
}

}  // namespace engine
