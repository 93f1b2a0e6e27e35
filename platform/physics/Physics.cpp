/*
 * Forwards ray queries to the PhysicsWorld of the current engine, keeping no state of its own.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance) {
    return Engine::Current().Module<PhysicsWorld>().RaycastAll(origin, direction, maxDistance);
}

}  // namespace engine
