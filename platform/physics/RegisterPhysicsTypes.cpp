/*
 * Ties five component types to fixed string names in the one global registry, so code holding only
 * a name can find the matching type; it keeps no state itself, and each string must be unique to
 * its type.
 */
#include "platform/physics/RegisterPhysicsTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/FieldReader.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterialFieldReader.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

void RegisterPhysicsTypes() {
    ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Register<Rigidbody>("Rigidbody");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<MeshCollider>("MeshCollider");
    registry.Register<CharacterJoint>("CharacterJoint");
    registry.Register<FixedJoint>("FixedJoint");
}

}  // namespace engine
