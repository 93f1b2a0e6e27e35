#pragma once

#include "platform/physics/Joint.h"

namespace engine {

using FixedJointSettings = JointSettings;

/// Holds the two bodies in their relative placement of the moment the joint entered the world.
class FixedJoint final : public Joint {
public:
    explicit FixedJoint(const FixedJointSettings& settings = {});

    static void Describe(Describer<FixedJoint>& d);

private:
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& connected, btRigidBody& own,
                                                        const btTransform& frameInConnected,
                                                        const btTransform& frameInOwn) const override;
};

}  // namespace engine
