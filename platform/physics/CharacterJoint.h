#pragma once

#include "platform/physics/Joint.h"

namespace engine {

struct CharacterJointSettings : JointSettings {
    /// Twist axis, in this object's frame.
    Vec3 axis{1, 0, 0};
    /// Axis of the first swing, in this object's frame; made perpendicular to axis.
    Vec3 swingAxis{0, 1, 0};
    /// Degrees of twist about axis, relative to the connected body.
    float lowTwistLimit = -20.0f;
    float highTwistLimit = 70.0f;
    /// Degrees of swing either way about swingAxis, and about the axis perpendicular to both.
    float swing1Limit = 40.0f;
    float swing2Limit = 40.0f;
};

/// A ragdoll's ball joint with a swing cone and a twist range (a limb on its parent bone).
class CharacterJoint final : public Joint {
public:
    explicit CharacterJoint(CharacterJointSettings settings = {});

    static void Describe(Describer<CharacterJoint>& d);

    Vec3 Axis() const { return axis_; }
    void SetAxis(const Vec3& axis);
    Vec3 SwingAxis() const { return swingAxis_; }
    void SetSwingAxis(const Vec3& swingAxis);
    float LowTwistLimit() const { return lowTwistLimit_; }
    void SetLowTwistLimit(float degrees);
    float HighTwistLimit() const { return highTwistLimit_; }
    void SetHighTwistLimit(float degrees);
    float Swing1Limit() const { return swing1Limit_; }
    void SetSwing1Limit(float degrees);
    float Swing2Limit() const { return swing2Limit_; }
    void SetSwing2Limit(float degrees);

private:
    Quat FrameRotation() const override;
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& connected, btRigidBody& own,
                                                        const btTransform& frameInConnected,
                                                        const btTransform& frameInOwn) const override;

    Vec3 axis_;
    Vec3 swingAxis_;
    float lowTwistLimit_;
    float highTwistLimit_;
    float swing1Limit_;
    float swing2Limit_;
};

}  // namespace engine
