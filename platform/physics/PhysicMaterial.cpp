/*
 * Binds each material field to the key used for it in data, so the key strings must stay as they
 * are for existing data to load.
 */
#include "platform/physics/PhysicMaterial.h"

#include "platform/core/Describer.h"
#include "platform/physics/PhysicMaterialFieldReader.h"

namespace engine {

void PhysicMaterial::Describe(Describer<PhysicMaterial>& d) {
    d.Field("dynamicFriction", &PhysicMaterial::dynamicFriction)
        .Field("staticFriction", &PhysicMaterial::staticFriction)
        .Field("bounciness", &PhysicMaterial::bounciness)
        .Field("frictionCombine", &PhysicMaterial::frictionCombine)
        .Field("bounceCombine", &PhysicMaterial::bounceCombine);
}

}  // namespace engine
