#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Vec3.h"
#include "platform/physics/PhysicMaterial.h"

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;
template <class C>
class Describer;

namespace physics_detail {
struct ColliderState;
}

/// Base of the collision shapes. A collider belongs to the nearest Rigidbody on its object or above
/// it; without one it is static. It is in the world while active and enabled.
/// A trigger has no contact response: when another collider starts to overlap it, and at least one
/// of the two belongs to a Rigidbody, Script::OnTriggerEnter is sent once to the scripts on both
/// objects (and on their bodies' objects), each with the other collider.
class Collider : public Behaviour {
public:
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; }
    /// Takes effect at once; a trigger turned solid collides from the next step on.
    void SetIsTrigger(bool isTrigger);
    /// Empty: PhysicMaterial's defaults.
    const std::shared_ptr<PhysicMaterial>& Material() const { return material_; }
    void SetMaterial(std::shared_ptr<PhysicMaterial> material) { material_ = std::move(material); }
    /// The body this collider moves with, or nullptr (static, or not in the world).
    Rigidbody* AttachedRigidbody() const;

protected:
    Collider(bool isTrigger, std::shared_ptr<PhysicMaterial> material);
    /// The geometry changed: the world refits or rebuilds the shape at once.
    void ShapeChanged();
    /// The editor-set fields every collider has.
    template <class C>
    static void DescribeCollider(Describer<C>& d) {
        d.template Setter<bool>("enabled", &C::SetEnabled)
            .template Setter<bool>("isTrigger", &C::SetIsTrigger)
            .template Setter<std::shared_ptr<PhysicMaterial>>("material", &C::SetMaterial);
    }

private:
    friend class PhysicsWorld;
    void OnEnable() override;
    void OnDisable() override;

    /// A shape for the current geometry at this world scale, or nullptr when there is nothing to
    /// collide with.
    virtual std::unique_ptr<btCollisionShape> BuildShape(PhysicsWorld& world, const Vec3& scale) = 0;
    /// Fits a shape made by BuildShape to the current geometry in place; false: build a new one.
    virtual bool RefitShape(btCollisionShape& shape, const Vec3& scale) const;
    /// Whether the shape can be part of a moving body (convex shapes).
    virtual bool IsConvex() const = 0;
    /// Shape centre in the collider's own frame.
    virtual Vec3 ShapeCenter() const { return {}; }
    /// Changes whenever data the shape was built from changes outside the collider (mesh edits).
    virtual std::uint64_t SourceVersion() const { return 0; }
    /// Whether SourceVersion can change, so the world watches it.
    virtual bool HasSource() const { return false; }

    bool isTrigger_;
    std::shared_ptr<PhysicMaterial> material_;
    std::uint64_t shapeVersion_ = 1;
    std::unique_ptr<physics_detail::ColliderState> state_;
};

}  // namespace engine
