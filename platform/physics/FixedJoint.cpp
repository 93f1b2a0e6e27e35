/*
 * Supplies Bullet's fixed constraint for the frames PhysicsWorld::SyncJoint hands it; the rest
 * comes from Joint.
 */
#include "platform/physics/FixedJoint.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include "platform/core/Describer.h"
#include "platform/core/FieldReader.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsState.h"

namespace engine {

FixedJoint::FixedJoint(const FixedJointSettings& settings) : Joint(settings) {}

void FixedJoint::Describe(Describer<FixedJoint>& d) { DescribeJoint(d); }

std::unique_ptr<btTypedConstraint> FixedJoint::CreateConstraint(btRigidBody& connected, btRigidBody& own,
                                                                const btTransform& frameInConnected,
                                                                const btTransform& frameInOwn) const {
    // Connected is Bullet's side A and own is side B, in step with the frames. Both frames
    // describe one world placement, so the constraint starts out satisfied.
    return std::make_unique<btFixedConstraint>(connected, own, frameInConnected, frameInOwn);
}

}  // namespace engine
