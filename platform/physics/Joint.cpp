/*
 * Stores a joint's settings and tells PhysicsWorld when the joint is enabled, disabled or changed.
 * JointState carries the registered flag they share.
 */
#include "platform/physics/Joint.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsState.h"

namespace engine {

Joint::Joint(const JointSettings& settings)
    : connectedBody_(settings.connectedBody),
      anchor_(settings.anchor),
      enableCollision_(settings.enableCollision),
      state_(std::make_unique<physics_detail::JointState>()) {}

Joint::~Joint() = default;

// Setters store first and call this second, because RefreshJoint reads the new values. An
// unregistered joint just keeps them until AddJoint builds it.
void Joint::JointChanged() {
    if (state_->registered) GetEngine().Module<PhysicsWorld>().RefreshJoint(*this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    JointChanged();
}

void Joint::SetAnchor(const Vec3& anchor) {
    anchor_ = anchor;
    JointChanged();
}

void Joint::SetEnableCollision(bool enableCollision) {
    enableCollision_ = enableCollision;
    JointChanged();
}

void Joint::OnEnable() { GetEngine().Module<PhysicsWorld>().AddJoint(*this); }

void Joint::OnDisable() {
    if (auto* world = GetEngine().FindModule<PhysicsWorld>()) world->RemoveJoint(*this);
}

}  // namespace engine
