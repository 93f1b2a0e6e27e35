#include "platform/physics/FixedJoint.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include "platform/physics/PhysicsState.h"

namespace engine {

FixedJoint::FixedJoint(FixedJointSettings settings) : Joint(std::move(settings)) {}

std::unique_ptr<btTypedConstraint> FixedJoint::CreateConstraint(btRigidBody& connected, btRigidBody& own,
                                                                const btTransform& frameInConnected,
                                                                const btTransform& frameInOwn) const {
    return std::make_unique<btFixedConstraint>(connected, own, frameInConnected, frameInOwn);
}

}  // namespace engine
