/*
 * Passes a collider's enabling, disabling and changes on to PhysicsWorld, which owns its
 * placement; the registered flag in the ColliderState they share holds back changes made while the
 * collider is out of the world.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/PhysicsState.h"

namespace engine {

Collider::Collider(bool isTrigger, std::shared_ptr<PhysicMaterial> material)
    : isTrigger_(isTrigger),
      material_(std::move(material)),
      state_(std::make_unique<physics_detail::ColliderState>(*this)) {}

Collider::~Collider() = default;

void Collider::SetIsTrigger(bool isTrigger) {
    if (isTrigger_ == isTrigger) return;
    isTrigger_ = isTrigger;
    if (state_->registered) GetEngine().Module<PhysicsWorld>().RefreshCollider(*this);
}

Rigidbody* Collider::AttachedRigidbody() const { return state_->body.Get(); }

// The count rises even while unregistered, so SyncCollider finds the shape stale when the collider
// is next added.
void Collider::ShapeChanged() {
    ++shapeVersion_;
    if (state_->registered) GetEngine().Module<PhysicsWorld>().RefreshCollider(*this);
}

bool Collider::RefitShape(btCollisionShape&, const Vec3&) const { return false; }

void Collider::OnEnable() { GetEngine().Module<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDisable() {
    if (auto* world = GetEngine().FindModule<PhysicsWorld>()) world->RemoveCollider(*this);
}

}  // namespace engine
