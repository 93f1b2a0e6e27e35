#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Quat.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec3.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace engine {

class Rigidbody;

namespace physics_detail {
struct JointState;
}

struct JointSettings {
    /// Empty: the joint holds the body to its place in the world.
    Ref<Rigidbody> connectedBody{};
    /// Joint point in this object's frame.
    Vec3 anchor{};
    /// Off: the two linked bodies pass through each other.
    bool enableCollision = false;
};

/// Base of the joints that tie the Rigidbody on this object to a connected body. The joint frames
/// are fixed in both bodies when the joint enters the world, which it does while it is active and
/// both bodies are in the world.
class Joint : public Component {
public:
    ~Joint() override;

    Rigidbody* ConnectedBody() const { return settings_.connectedBody.Get(); }
    /// Takes effect at once: the joint is rebuilt from the bodies' current placement.
    void SetConnectedBody(Rigidbody* body);
    Vec3 Anchor() const { return settings_.anchor; }
    bool EnableCollision() const { return settings_.enableCollision; }

protected:
    explicit Joint(JointSettings settings);

private:
    friend class PhysicsWorld;
    void OnEnable() override;
    void OnDisable() override;

    /// Rotation of the joint frame in this object's frame.
    virtual Quat FrameRotation() const { return Quat::Identity(); }
    /// The constraint of own relative to connected; each frame is the joint frame in that body's frame.
    virtual std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& connected, btRigidBody& own,
                                                                const btTransform& frameInConnected,
                                                                const btTransform& frameInOwn) const = 0;

    JointSettings settings_;
    std::unique_ptr<physics_detail::JointState> state_;
};

}  // namespace engine
