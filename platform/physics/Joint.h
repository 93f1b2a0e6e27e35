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
template <class C>
class Describer;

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

    Rigidbody* ConnectedBody() const { return connectedBody_.Get(); }
    /// Every setter takes effect at once: the joint is rebuilt from the bodies' current placement.
    void SetConnectedBody(Rigidbody* body);
    Vec3 Anchor() const { return anchor_; }
    void SetAnchor(const Vec3& anchor);
    bool EnableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enableCollision);

protected:
    explicit Joint(const JointSettings& settings);
    /// Rebuilds the joint when it is in the world.
    void JointChanged();
    /// The common editor-set fields of every joint.
    template <class J>
    static void DescribeJoint(Describer<J>& d) {
        // A reference is resolved after loading; the world notices the new body at its next step.
        d.template Field<Ref<Rigidbody>>("connectedBody", &J::connectedBody_)
            .Optional()
            .template Setter<const Vec3&>("anchor", &J::SetAnchor)
            .template Setter<bool>("enableCollision", &J::SetEnableCollision);
    }

    Ref<Rigidbody> connectedBody_;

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

    Vec3 anchor_;
    bool enableCollision_;
    std::unique_ptr<physics_detail::JointState> state_;
};

}  // namespace engine
