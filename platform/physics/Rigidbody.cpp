/*
 * Keeps a body's settings and pushes them into a Bullet rigid body. Setters store the value first
 * and touch the simulation only while the body is in the world: most rerun ApplySettings,
 * centre-of-mass changes go through PhysicsWorld::SyncBody, and flags that affect pair filtering
 * also reinsert the body. Velocities and forces bypass the settings and act on the Bullet body
 * directly. OnEnable and OnDisable add the body to and remove it from the world.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <string>
#include <string_view>

#include "platform/core/Describer.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldReader.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/ValueRefusal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/PhysicsState.h"

// Stands ahead of the code that uses it, since an explicit specialization must be declared before
// its first implicit instantiation.
template <>
struct engine::EnumNames<engine::CollisionDetectionMode> {
    static constexpr std::pair<CollisionDetectionMode, std::string_view> kValues[] = {
        {CollisionDetectionMode::Discrete, "Discrete"}, {CollisionDetectionMode::Continuous, "Continuous"}};
};

namespace engine {

using namespace physics_detail;

namespace physics_detail {

// Mass 1 is only a starting value that ApplySettings replaces. The user pointer leads from a
// Bullet object back to this state, so the state must stay at one address while the body exists.
BodyState::BodyState(Rigidbody& o) : owner(&o) {
    body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &compound));
    body->setUserPointer(this);
    body->setUserIndex(static_cast<int>(ObjectKind::Body));
}

}  // namespace physics_detail

namespace {

// Bullet scales velocity by (1 - d)^dt per step; this d gives 1 / (1 + drag·dt) at the fixed step.
btScalar Damping(float drag, float dt) {
    // The negated tests also catch NaN. With drag 1 and dt 0.02, d = 1 - 1.02^-50, about 0.63, and
    // Bullet's (1 - d)^0.02 gives back 1 / 1.02 per step.
    if (!(drag > 0.0f) || !(dt > 0.0f)) return 0.0f;
    return 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
}

// Takes the outcome of the test rather than the value, so floats, vectors and quaternions share
// it; callers return on false and leave the old value in place.
bool CheckFinite(const Component& c, std::string_view what, bool finite) {
    if (!finite) ValueRefusal::Refuse("Rigidbody::" + std::string(what), c, "the value is not finite");
    return finite;
}

}  // namespace

Rigidbody::Rigidbody(RigidbodySettings settings)
    : settings_(std::move(settings)),
      state_(std::make_unique<BodyState>(*this)) {
    // Written as a negation so that NaN is replaced too, not only zero and negative masses.
    if (!(settings_.mass > 0.0f) || !std::isfinite(settings_.mass)) {
        Log::Error("Rigidbody: the mass must be positive and finite; using 1");
        settings_.mass = 1.0f;
    }
    if (settings_.centerOfMass && !IsFinite(*settings_.centerOfMass)) {
        Log::Error("Rigidbody: the centre of mass is not finite; using the automatic one");
        settings_.centerOfMass.reset();
    }
}

// Defaulted here because deleting the state through its unique_ptr needs the complete BodyState.
Rigidbody::~Rigidbody() = default;

// Fields go through the public setters and so meet the same checks as calls from code.
// freezeRotation writes the same three flags as the per-axis entries, so whichever runs last
// decides.
void Rigidbody::Describe(Describer<Rigidbody>& d) {
    d.Setter("mass", &Rigidbody::SetMass)
        .Setter("drag", &Rigidbody::SetDrag)
        .Setter("angularDrag", &Rigidbody::SetAngularDrag)
        .Setter("useGravity", &Rigidbody::SetUseGravity)
        .Setter("isKinematic", &Rigidbody::SetIsKinematic)
        .Setter("detectCollisions", &Rigidbody::SetDetectCollisions)
        .Setter<bool>("freezeRotation", &Rigidbody::SetFreezeRotation)
        .Setter("freezeRotationX", &Rigidbody::SetFreezeRotationX)
        .Setter("freezeRotationY", &Rigidbody::SetFreezeRotationY)
        .Setter("freezeRotationZ", &Rigidbody::SetFreezeRotationZ)
        .Setter("collisionDetectionMode", &Rigidbody::SetCollisionDetectionMode)
        .Setter("centerOfMass", &Rigidbody::SetCenterOfMass);
}

void Rigidbody::OnEnable() { GetEngine().Module<PhysicsWorld>().AddBody(*this); }

void Rigidbody::OnDisable() {
    // FindModule may return null, in which case there is no world to leave.
    if (auto* world = GetEngine().FindModule<PhysicsWorld>()) world->RemoveBody(*this);
}

// Rewrites every Bullet property derived from the settings, so a setter need not know which others
// depend on its value.
void Rigidbody::ApplySettings() {
    btRigidBody& b = *state_->body;
    const bool kinematic = settings_.isKinematic;
    int flags = b.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags =
        kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setCollisionFlags(flags);

    // Bullet takes zero mass as immovable. Inertia grows linearly with mass: a unitInertia of 0.1
    // at mass 2 gives 0.2. The world-space tensor is derived from these values and must be
    // refreshed after them.
    b.setMassProps(kinematic ? 0.0f : settings_.mass,
                   kinematic ? btVector3(0, 0, 0) : state_->unitInertia * settings_.mass);
    b.updateInertiaTensor();

    const float dt = GetEngine().GetTime().fixedDeltaTime;
    b.setDamping(Damping(settings_.drag, dt), Damping(settings_.angularDrag, dt));
    b.setFlags(settings_.useGravity ? b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                    : b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Comes after setMassProps because Bullet turns the acceleration into a force using the
    // current mass. The flag set above keeps the world from giving its own gravity to the body
    // when it is added.
    b.setGravity(settings_.useGravity && !kinematic ? ToBt(PhysicsWorld::kGravity) : btVector3(0, 0, 0));
    b.setAngularFactor(btVector3(settings_.freezeRotationX ? 0.0f : 1.0f, settings_.freezeRotationY ? 0.0f : 1.0f,
                                 settings_.freezeRotationZ ? 0.0f : 1.0f));

    // Bullet's sweep is off until a threshold is set; the sphere must fit inside the body.
    const btScalar threshold =
        settings_.collisionDetectionMode == CollisionDetectionMode::Continuous ? state_->minHalfExtent : 0.0f;
    // A minHalfExtent of 0.5 sweeps once a step moves the body more than 0.5, with a sphere of
    // radius 0.45.
    b.setCcdMotionThreshold(threshold);
    b.setCcdSweptSphereRadius(threshold * 0.9f);

    if (kinematic) {
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Plain setActivationState cannot leave DISABLE_DEACTIVATION, so a body that was kinematic
        // would never sleep again without the forced change.
        if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
        b.activate(true);
    }
}

void Rigidbody::SetMass(float mass) {
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        ValueRefusal::Refuse("Rigidbody::SetMass", *this, "the mass must be positive and finite");
        return;
    }
    settings_.mass = mass;
    if (state_->inWorld) ApplySettings();
}

void Rigidbody::SetDrag(float drag) {
    if (!CheckFinite(*this, "SetDrag", std::isfinite(drag))) return;
    settings_.drag = drag;
    if (state_->inWorld) ApplySettings();
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    if (!CheckFinite(*this, "SetAngularDrag", std::isfinite(angularDrag))) return;
    settings_.angularDrag = angularDrag;
    if (state_->inWorld) ApplySettings();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    settings_.useGravity = useGravity;
    if (state_->inWorld) ApplySettings();
}

// The early return keeps a repeated call from wiping the velocities. Bullet derives a kinematic
// body's velocity from its interpolation transform, so that is aligned with the current one to
// avoid a false jump. ApplySettings precedes the reinsertion so that filtering sees the new flag.
void Rigidbody::SetIsKinematic(bool isKinematic) {
    if (settings_.isKinematic == isKinematic) return;
    settings_.isKinematic = isKinematic;
    btRigidBody& b = *state_->body;
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setInterpolationWorldTransform(b.getWorldTransform());
    if (!state_->inWorld) return;
    ApplySettings();
    GetEngine().Module<PhysicsWorld>().ReinsertBody(*this);
}

// ApplySettings does not read this flag; only reinsertion makes it count.
void Rigidbody::SetDetectCollisions(bool detectCollisions) {
    if (settings_.detectCollisions == detectCollisions) return;
    settings_.detectCollisions = detectCollisions;
    if (state_->inWorld) GetEngine().Module<PhysicsWorld>().ReinsertBody(*this);
}

void Rigidbody::SetFreezeRotationX(bool freeze) {
    settings_.freezeRotationX = freeze;
    if (state_->inWorld) ApplySettings();
}

void Rigidbody::SetFreezeRotationY(bool freeze) {
    settings_.freezeRotationY = freeze;
    if (state_->inWorld) ApplySettings();
}

void Rigidbody::SetFreezeRotationZ(bool freeze) {
    settings_.freezeRotationZ = freeze;
    if (state_->inWorld) ApplySettings();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    settings_.freezeRotationX = settings_.freezeRotationY = settings_.freezeRotationZ = freeze;
    if (state_->inWorld) ApplySettings();
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    settings_.collisionDetectionMode = mode;
    if (state_->inWorld) ApplySettings();
}

Vec3 Rigidbody::CenterOfMass() const { return settings_.centerOfMass.value_or(state_->centerOfMass); }

// Marks the geometry dirty before SyncBody, because the Bullet body's origin lies at the centre of
// mass and its placement depends on it.
void Rigidbody::SetCenterOfMass(const Vec3& local) {
    if (!CheckFinite(*this, "SetCenterOfMass", IsFinite(local))) return;
    settings_.centerOfMass = local;
    state_->geometryDirty = true;
    if (state_->inWorld) GetEngine().Module<PhysicsWorld>().SyncBody(*this);
}

void Rigidbody::ResetCenterOfMass() {
    settings_.centerOfMass.reset();
    state_->geometryDirty = true;
    if (state_->inWorld) GetEngine().Module<PhysicsWorld>().SyncBody(*this);
}

Vec3 Rigidbody::Velocity() const { return FromBt(state_->body->getLinearVelocity()); }

void Rigidbody::SetVelocity(const Vec3& velocity) {
    // A non-finite value is reported even on a kinematic body, while a finite one is ignored there
    // without a message.
    if (!CheckFinite(*this, "SetVelocity", IsFinite(velocity)) || settings_.isKinematic) return;
    state_->body->setLinearVelocity(ToBt(velocity));
    state_->body->activate(true);
}

Vec3 Rigidbody::AngularVelocity() const { return FromBt(state_->body->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(const Vec3& radiansPerSecond) {
    if (!CheckFinite(*this, "SetAngularVelocity", IsFinite(radiansPerSecond)) || settings_.isKinematic) return;
    btRigidBody& b = *state_->body;
    // The factor is 0 on frozen axes: (1, 2, 3) with Y frozen becomes (1, 0, 3).
    b.setAngularVelocity(ToBt(radiansPerSecond) * b.getAngularFactor());
    b.activate(true);
}

// Converts from Bullet's origin, the centre of mass, to the object's. With origin (0, 3, 0),
// centre (0, 1, 0) and a quarter turn about Z, the rotated centre is (-1, 0, 0) and the result (1,
// 3, 0).
Vec3 Rigidbody::Position() const {
    if (!state_->inWorld) return GetTransform().Position();
    const btTransform& w = state_->body->getWorldTransform();
    return FromBt(w.getOrigin()) - FromBt(w.getRotation()) * state_->centerOfMass;
}

Quat Rigidbody::Rotation() const {
    if (!state_->inWorld) return GetTransform().Rotation();
    return FromBt(state_->body->getWorldTransform().getRotation());
}

bool Rigidbody::IsSleeping() const { return state_->body->getActivationState() == ISLAND_SLEEPING; }

// Forces build up until the step, while the other two modes change velocity at once. For mass 2,
// vector (4, 0, 0) and a 0.02 step, the X gain before damping is 0.04 for Force, 0.08 for
// Acceleration, 2 for Impulse and 4 for VelocityChange. Only the last applies the linear factor by
// hand, as Bullet's apply calls do so themselves.
void Rigidbody::AddForce(const Vec3& vector, ForceMode mode) {
    if (!CheckFinite(*this, "AddForce", IsFinite(vector)) || settings_.isKinematic) return;
    btRigidBody& b = *state_->body;
    switch (mode) {
        case ForceMode::Force: b.applyCentralForce(ToBt(vector)); break;
        case ForceMode::Acceleration: b.applyCentralForce(ToBt(vector * settings_.mass)); break;
        case ForceMode::Impulse: b.applyCentralImpulse(ToBt(vector)); break;
        case ForceMode::VelocityChange:
            b.setLinearVelocity(b.getLinearVelocity() + ToBt(vector) * b.getLinearFactor());
            break;
    }
    b.activate(true);
}

void Rigidbody::MoveRotation(const Quat& rotation) {
    // The squared length must exceed 1e-12, a length of 1e-6, so that normalizing never divides by
    // nearly zero.
    const bool usable = IsFinite(rotation) && Quat::Dot(rotation, rotation) > 1e-12f;
    if (!CheckFinite(*this, "MoveRotation", usable)) return;
    GetTransform().SetRotation(rotation.Normalized());
    // Passes the new Transform to the body now instead of at the next fixed step.
    if (state_->inWorld) GetEngine().Module<PhysicsWorld>().SyncBody(*this);
}

}  // namespace engine
