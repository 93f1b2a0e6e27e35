#pragma once

namespace engine {

template <class C>
class Describer;

/// How two touching colliders' values are combined. When the two materials ask for different
/// modes, the later one in this list wins.
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

/// Surface properties of a collider; shared between colliders through std::shared_ptr. A collider
/// without a material uses these defaults.
struct PhysicMaterial {
    /// Friction while the surfaces slide over each other.
    float dynamicFriction = 0.6f;
    /// Friction while they are at rest relative to each other.
    float staticFriction = 0.6f;
    /// 0: no bounce, 1: no energy lost.
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    static void Describe(Describer<PhysicMaterial>& d);
};

}  // namespace engine
