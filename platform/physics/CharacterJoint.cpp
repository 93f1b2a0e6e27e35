#include "platform/physics/CharacterJoint.h"

#include "platform/core/Mathf.h"
#include "platform/physics/PhysicsState.h"

namespace engine {

CharacterJoint::CharacterJoint(CharacterJointSettings settings)
    : Joint(settings),
      axis_(settings.axis),
      swingAxis_(settings.swingAxis),
      lowTwistLimit_(settings.lowTwistLimit),
      highTwistLimit_(settings.highTwistLimit),
      swing1Limit_(settings.swing1Limit),
      swing2Limit_(settings.swing2Limit) {}

// Bullet's cone twist frame: twist about x, first swing about z, second about y.
Quat CharacterJoint::FrameRotation() const {
    Vec3 x = axis_.Normalized();
    if (x == Vec3{}) x = Vec3::Right();
    Vec3 z = (swingAxis_ - x * Vec3::Dot(swingAxis_, x)).Normalized();
    if (z == Vec3{}) {
        // Any perpendicular will do when the two axes are parallel.
        z = Vec3::Cross(x, std::fabs(x.y) < 0.9f ? Vec3::Up() : Vec3::Right()).Normalized();
    }
    Vec3 y = Vec3::Cross(z, x);
    return Quat::LookRotation(z, y);
}

std::unique_ptr<btTypedConstraint> CharacterJoint::CreateConstraint(btRigidBody& connected, btRigidBody& own,
                                                                    const btTransform& frameInConnected,
                                                                    const btTransform& frameInOwn) const {
    // Bullet's twist range is symmetric: turn the connected frame to the middle of [low, high].
    const float middle = (lowTwistLimit_ + highTwistLimit_) * 0.5f * Mathf::kDeg2Rad;
    const float span = std::fabs(highTwistLimit_ - lowTwistLimit_) * 0.5f * Mathf::kDeg2Rad;
    btTransform a = frameInConnected;
    a.setBasis(a.getBasis() * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), middle)));
    auto joint = std::make_unique<btConeTwistConstraint>(connected, own, a, frameInOwn);
    joint->setLimit(std::fabs(swing1Limit_) * Mathf::kDeg2Rad, std::fabs(swing2Limit_) * Mathf::kDeg2Rad, span);
    return joint;
}

}  // namespace engine
