#pragma once

#include <memory>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

namespace engine {

template <class C>
class Describer;

namespace physics_detail {
struct BodyState;
}

/// How Rigidbody::AddForce applies its vector.
enum class ForceMode {
    /// Mass × units/s², spread over the next fixed step.
    Force,
    /// Units/s² over the next fixed step, whatever the mass.
    Acceleration,
    /// Mass × units/s, at once.
    Impulse,
    /// Units/s, at once, whatever the mass.
    VelocityChange,
};

enum class CollisionDetectionMode {
    /// Overlaps are found at each fixed step; a fast thin body can pass through a thin wall.
    Discrete,
    /// A body that moves more than half its smallest extent in one step is swept against the world.
    Continuous,
};

struct RigidbodySettings {
    /// Must be positive.
    float mass = 1.0f;
    /// Per second: every fixed step scales the velocity by 1 / (1 + drag × dt).
    float drag = 0.0f;
    /// The same for the angular velocity.
    float angularDrag = 0.05f;
    bool useGravity = true;
    /// Moved only through its Transform; pushes dynamic bodies but is not pushed.
    bool isKinematic = false;
    /// Off: no contacts and no trigger events; the body still moves and ray casts still hit it.
    bool detectCollisions = true;
    /// Locks rotation about the world axes.
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    /// In the body's local frame; unset: the volume-weighted centre of its box colliders.
    std::optional<Vec3> centerOfMass{};
};

/// A body the physics world moves. Box colliders on its object and below (down to the next
/// Rigidbody) are its shape; it is in the world while its object is active. A dynamic body writes
/// its Transform after every fixed step; moving its Transform by hand teleports it.
/// Non-finite arguments are logged as errors and ignored.
class Rigidbody final : public Component {
public:
    explicit Rigidbody(RigidbodySettings settings = {});
    ~Rigidbody() override;

    static void Describe(Describer<Rigidbody>& d);

    float Mass() const { return settings_.mass; }
    /// Ignored with an error unless positive and finite.
    void SetMass(float mass);
    float Drag() const { return settings_.drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return settings_.angularDrag; }
    void SetAngularDrag(float angularDrag);
    bool UseGravity() const { return settings_.useGravity; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return settings_.isKinematic; }
    /// Either way the switch clears both velocities.
    void SetIsKinematic(bool isKinematic);
    bool DetectCollisions() const { return settings_.detectCollisions; }
    void SetDetectCollisions(bool detectCollisions);
    bool FreezeRotationX() const { return settings_.freezeRotationX; }
    bool FreezeRotationY() const { return settings_.freezeRotationY; }
    bool FreezeRotationZ() const { return settings_.freezeRotationZ; }
    void SetFreezeRotationX(bool freeze);
    void SetFreezeRotationY(bool freeze);
    void SetFreezeRotationZ(bool freeze);
    /// All three axes.
    void SetFreezeRotation(bool freeze);
    CollisionDetectionMode GetCollisionDetectionMode() const { return settings_.collisionDetectionMode; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);
    /// In the body's local frame: the set one, or the automatic one.
    Vec3 CenterOfMass() const;
    void SetCenterOfMass(const Vec3& local);
    /// Back to the volume-weighted centre of the box colliders.
    void ResetCenterOfMass();

    /// Units per second, of the centre of mass. A kinematic body reports the velocity of its last move.
    Vec3 Velocity() const;
    /// Ignored for a kinematic body.
    void SetVelocity(const Vec3& velocity);
    /// Radians per second about the world axes.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& radiansPerSecond);
    /// World position of the body's own frame (its Transform's origin, not the centre of mass).
    Vec3 Position() const;
    Quat Rotation() const;
    bool IsSleeping() const;

    /// Ignored for a kinematic body.
    void AddForce(const Vec3& vector, ForceMode mode = ForceMode::Force);
    /// Turns the body (and its Transform) to the world rotation now; a kinematic body's turn gives
    /// contacts the matching angular velocity at the next step.
    void MoveRotation(const Quat& rotation);

private:
    friend class PhysicsWorld;
    void OnEnable() override;
    void OnDisable() override;
    /// Pushes changed settings into the world (mass, damping, gravity, constraints).
    void ApplySettings();

    RigidbodySettings settings_;
    std::unique_ptr<physics_detail::BodyState> state_;
};

}  // namespace engine
