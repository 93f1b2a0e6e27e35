/*
 * Builds a joint that twists about one axis and swings about two others, using Bullet's cone twist
 * constraint. Setters store axes and degrees as given and report JointChanged; normalising and
 * conversion to radians wait until use. FrameRotation turns the two axes into a joint frame with
 * the twist on x, the layout CreateConstraint relies on when it shifts the twist range.
 */
#include "platform/physics/CharacterJoint.h"

#include "platform/core/Describer.h"
#include "platform/core/FieldReader.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsState.h"

namespace engine {

CharacterJoint::CharacterJoint(CharacterJointSettings settings)
    : Joint(settings),
      axis_(settings.axis),
      swingAxis_(settings.swingAxis),
      lowTwistLimit_(settings.lowTwistLimit),
      highTwistLimit_(settings.highTwistLimit),
      swing1Limit_(settings.swing1Limit),
      swing2Limit_(settings.swing2Limit) {}

void CharacterJoint::Describe(Describer<CharacterJoint>& d) {
    DescribeJoint(d);
    d.Setter("axis", &CharacterJoint::SetAxis)
        .Setter("swingAxis", &CharacterJoint::SetSwingAxis)
        .Setter("lowTwistLimit", &CharacterJoint::SetLowTwistLimit)
        .Setter("highTwistLimit", &CharacterJoint::SetHighTwistLimit)
        .Setter("swing1Limit", &CharacterJoint::SetSwing1Limit)
        .Setter("swing2Limit", &CharacterJoint::SetSwing2Limit);
}

void CharacterJoint::SetAxis(const Vec3& axis) {
    axis_ = axis;
    JointChanged();
}

void CharacterJoint::SetSwingAxis(const Vec3& swingAxis) {
    swingAxis_ = swingAxis;
    JointChanged();
}

void CharacterJoint::SetLowTwistLimit(float degrees) {
    lowTwistLimit_ = degrees;
    JointChanged();
}

void CharacterJoint::SetHighTwistLimit(float degrees) {
    highTwistLimit_ = degrees;
    JointChanged();
}

void CharacterJoint::SetSwing1Limit(float degrees) {
    swing1Limit_ = degrees;
    JointChanged();
}

void CharacterJoint::SetSwing2Limit(float degrees) {
    swing2Limit_ = degrees;
    JointChanged();
}

// Bullet's cone twist frame: twist about x, first swing about z, second about y.
Quat CharacterJoint::FrameRotation() const {
    Vec3 x = axis_.Normalized();
    // A zero axis would leave no frame to build, so +x stands in.
    if (x == Vec3{}) x = Vec3::Right();
    // Removes the part of the swing axis that lies along x, making the two perpendicular: x = (1,
    // 0, 0) with swing axis (1, 0, 1) leaves (0, 0, 1).
    Vec3 z = (swingAxis_ - x * Vec3::Dot(swingAxis_, x)).Normalized();
    // Also reached with a zero swing axis. Up is the helper unless x is itself nearly vertical,
    // where the cross product would almost vanish; then right is used.
    if (z == Vec3{}) {
        // Any perpendicular will do when the two axes are parallel.
        z = Vec3::Cross(x, std::fabs(x.y) < 0.9f ? Vec3::Up() : Vec3::Right()).Normalized();
    }
    // This order completes the left-handed frame: x right and z forward give y up, which is no
    // rotation at all.
    Vec3 y = Vec3::Cross(z, x);
    return Quat::LookRotation(z, y);
}

std::unique_ptr<btTypedConstraint> CharacterJoint::CreateConstraint(btRigidBody& connected, btRigidBody& own,
                                                                    const btTransform& frameInConnected,
                                                                    const btTransform& frameInOwn) const {
    // Bullet's twist range is symmetric: turn the connected frame to the middle of [low, high].
    const float middle = (lowTwistLimit_ + highTwistLimit_) * 0.5f * Mathf::kDeg2Rad;
    // Limits -20 and 70 give middle 25 and span 45, and 25 plus or minus 45 is the range again.
    // Swapped limits give the same two numbers.
    const float span = std::fabs(highTwistLimit_ - lowTwistLimit_) * 0.5f * Mathf::kDeg2Rad;
    btTransform a = frameInConnected;
    // Multiplying on the right turns about the frame's own x, the twist axis, not the body's x.
    a.setBasis(a.getBasis() * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), middle)));
    // The connected body goes first, paired with the turned frame; the own frame stays as passed
    // in.
    auto joint = std::make_unique<btConeTwistConstraint>(connected, own, a, frameInOwn);
    // Bullet takes radians measured from the centre to each side, so a swing limit of 30 allows 30
    // degrees either way; the sign is dropped, and -30 means the same.
    joint->setLimit(std::fabs(swing1Limit_) * Mathf::kDeg2Rad, std::fabs(swing2Limit_) * Mathf::kDeg2Rad, span);
    return joint;
}

}  // namespace engine
