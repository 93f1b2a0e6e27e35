#pragma once

namespace engine {

/// Registers Rigidbody, BoxCollider, MeshCollider, CharacterJoint and FixedJoint with the
/// ComponentRegistry under their class names; calling it again is harmless.
void RegisterPhysicsTypes();

}  // namespace engine
