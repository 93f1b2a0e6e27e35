#include "platform/physics/Joint.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsState.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

Joint::Joint(JointSettings settings)
    : settings_(std::move(settings)), state_(std::make_unique<physics_detail::JointState>()) {}

Joint::~Joint() = default;

void Joint::SetConnectedBody(Rigidbody* body) {
    settings_.connectedBody = body;
    if (state_->registered) GetEngine().Module<PhysicsWorld>().RefreshJoint(*this);
}

void Joint::OnEnable() { GetEngine().Module<PhysicsWorld>().AddJoint(*this); }

void Joint::OnDisable() {
    if (auto* world = GetEngine().FindModule<PhysicsWorld>()) world->RemoveJoint(*this);
}

}  // namespace engine
