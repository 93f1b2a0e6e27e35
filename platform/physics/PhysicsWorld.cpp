/*
 * Mirrors the scene's bodies, colliders and joints into a Bullet world, steps it and carries the
 * results back. A fixed step pulls scene changes into Bullet, steps, writes dynamic bodies'
 * placements to their Transforms and then sends trigger events; a ray cast pulls in pending
 * changes first too. A placed collider is either a child shape of its body's compound or a
 * collision object of its own. Saved version numbers let unchanged objects be skipped. Collider
 * changes only mark a body dirty for a later rebuild, so colliders are synced before bodies, and
 * bodies before joints, which read their placements.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Script.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsState.h"

namespace engine {

using namespace physics_detail;

// One overlapping trigger pair. Ids, not pointers, order and compare the pairs, and with the lower
// id in a, colliders 7 and 3 give the same entry (3, 7) whichever way round Bullet holds them. The
// Refs are looked up again at delivery, because a handler may have removed a collider by then.
struct PhysicsWorld::Overlap {
    std::uint64_t a = 0;  // the lower collider id
    std::uint64_t b = 0;
    Ref<Collider> colliderA;
    Ref<Collider> colliderB;
    bool operator<(const Overlap& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool SamePair(const Overlap& o) const { return a == o.a && b == o.b; }
};

// Weak on both sides, so the cache keeps neither the mesh nor the shape alive; MeshShape drops an
// entry once either pointer has expired. version is the mesh version the shape was built from.
struct PhysicsWorld::MeshCacheEntry {
    std::weak_ptr<Mesh> mesh;
    std::uint64_t version = 0;
    std::weak_ptr<const TriangleMeshShape> shape;
};

namespace {

// Slower than this, a contact counts as resting and uses static friction.
constexpr float kStaticFrictionSpeed = 0.01f;
// Given as both group and mask, so these bits exclude nothing and the choice of pairs is left to
// PairFilter.
constexpr int kAllGroups = btBroadphaseProxy::AllFilter;

// The user index tells what the user pointer holds: a ColliderState for a standalone collider, a
// BodyState for a body. Casting without this check would read a body's state as a collider's.
const ColliderState* StateOfObject(const btCollisionObject& object) {
    return object.getUserIndex() == static_cast<int>(ObjectKind::Collider)
               ? static_cast<const ColliderState*>(object.getUserPointer())
               : nullptr;
}

// A body's part is its compound's child at index, or its one box; a standalone collider is the object.
const ColliderState* StateOfPart(const btCollisionObject& object, int childIndex) {
    if (const ColliderState* s = StateOfObject(object)) return s;
    const btCollisionShape* shape = object.getCollisionShape();
    if (!shape->isCompound()) return static_cast<const ColliderState*>(shape->getUserPointer());
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    // The index is -1 when a hit names no child, as AllHits passes for a ray hit without shape
    // info.
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
    return static_cast<const ColliderState*>(compound->getChildShape(childIndex)->getUserPointer());
}

// In contact callbacks a compound's child arrives as the wrapper's shape.
const ColliderState* StateOfWrapper(const btCollisionObjectWrapper& w) {
    if (const ColliderState* s = StateOfObject(*w.getCollisionObject())) return s;
    return static_cast<const ColliderState*>(w.getCollisionShape()->getUserPointer());
}

// What PairFilter needs to know of one object. detect stays true for a collider without a body,
// since there is no body setting that could switch it off.
struct Category {
    const Rigidbody* owner = nullptr;
    bool trigger = false;
    bool dynamic = false;
    bool detect = true;
};

Category CategoryOf(const btCollisionObject& object) {
    Category c;
    if (const ColliderState* s = StateOfObject(object)) {
        c.owner = s->body.Get();
        // The flag the Bullet object was built with, not the collider's current one, so the filter
        // agrees with the object's contact flags until the collider is placed anew.
        c.trigger = s->builtTrigger;
    } else {
        c.owner = static_cast<const BodyState*>(object.getUserPointer())->owner;
    }
    if (c.owner) {
        c.dynamic = !c.owner->IsKinematic();
        c.detect = c.owner->DetectCollisions();
    }
    return c;
}

// Pairs need a body on one side; solid pairs need a dynamic one; a body never meets itself.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Category a = CategoryOf(*static_cast<const btCollisionObject*>(p0->m_clientObject));
        Category b = CategoryOf(*static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a.detect || !b.detect) return false;
        if (!a.owner && !b.owner) return false;
        if (a.owner == b.owner) return false;
        // This has to come before the dynamic test: a kinematic body that enters a static trigger
        // has no dynamic side, yet the overlap must be found.
        if (a.trigger || b.trigger) return true;
        return a.dynamic || b.dynamic;
    }
};

// Frictions 0.6 and 0.2 give 0.4 by Average, 0.2 by Minimum, 0.12 by Multiply and 0.6 by Maximum.
float Combine(float a, float b, PhysicMaterialCombine mode) {
    switch (mode) {
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
        case PhysicMaterialCombine::Average: break;
    }
    return (a + b) * 0.5f;
}

// Velocity of the object at a world point, spin included; Bullet wants the point as an offset from
// the centre of mass. A standalone collider is no btRigidBody and counts as standing still, even
// when it follows a body.
btVector3 PointVelocity(const btCollisionObject& object, const btVector3& point) {
    const btRigidBody* body = btRigidBody::upcast(&object);
    return body ? body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition()) : btVector3(0, 0, 0);
}

// A null state and a collider without a material both get the defaults. The default is static so
// that the returned reference stays valid after the call.
const PhysicMaterial& MaterialOf(const ColliderState* s) {
    static const PhysicMaterial kDefault;
    return s && s->owner->Material() ? *s->owner->Material() : kDefault;
}

// Sets friction and restitution of a contact point from both colliders' materials, in place of the
// values Bullet computed. Bullet calls it only when at least one of the two objects carries
// CF_CUSTOM_MATERIAL_CALLBACK, which PlaceCollider sets on standalone colliders.
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                    const btCollisionObjectWrapper* w1, int part1, int index1) {
    // Convex-concave manifolds keep the triangle on side 1; for other pairs this does nothing.
    btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);

    const PhysicMaterial& m0 = MaterialOf(StateOfWrapper(*w0));
    const PhysicMaterial& m1 = MaterialOf(StateOfWrapper(*w1));
    btVector3 relative = PointVelocity(*w0->getCollisionObject(), cp.getPositionWorldOnA()) -
                         PointVelocity(*w1->getCollisionObject(), cp.getPositionWorldOnB());
    // Removing the part along the normal leaves the slip along the surface: relative velocity (1,
    // -3, 0) with normal (0, 1, 0) has the dot product -3 and becomes (1, 0, 0). A straight impact
    // therefore does not count as sliding.
    relative -= cp.m_normalWorldOnB * relative.dot(cp.m_normalWorldOnB);
    const bool sliding = relative.length() > kStaticFrictionSpeed;
    // std::max on the modes picks the one declared later, so the order of PhysicMaterialCombine is
    // its priority: Average against Minimum combines by Minimum. Reordering the enum would change
    // the contacts.
    cp.m_combinedFriction =
        Combine(sliding ? m0.dynamicFriction : m0.staticFriction, sliding ? m1.dynamicFriction : m1.staticFriction,
                std::max(m0.frictionCombine, m1.frictionCombine));
    cp.m_combinedRestitution = Combine(m0.bounciness, m1.bounciness, std::max(m0.bounceCombine, m1.bounceCombine));
    return true;
}

btTransform ToBt(const Pose& p) {
    // Qualified because this overload, inside the unnamed namespace, hides the physics_detail ones
    // for vectors and quaternions.
    return btTransform(physics_detail::ToBt(p.rotation), physics_detail::ToBt(p.position));
}

// Refuses what would poison Bullet; reports once until the value is usable again.
bool AcceptPose(const Pose& p, bool& rejected, const Component& owner) {
    // The last test turns down a quaternion too short to give a rotation: a squared length of
    // 1e-12 is a length of 1e-6.
    const bool ok = IsFinite(p.position) && IsFinite(p.rotation) && Quat::Dot(p.rotation, p.rotation) > 1e-12f;
    if (!ok && !rejected)
        Log::Error("Physics: the Transform of '" + owner.Name() +
                   "' is not a finite placement; the physics world keeps its last good one");
    rejected = !ok;
    return ok;
}

// The centre goes through the whole matrix, so scale moves it. The returned pose itself has no
// scale, because BuildShape is given the scale for the shape.
Pose WorldPose(const Collider& c, const Vec3& center) {
    const Transform& t = c.GetTransform();
    return {t.TransformPoint(center), t.Rotation()};
}

// From the local placements between collider and body, so it does not drift as the body moves.
Pose ChildPose(const Collider& c, const Rigidbody& body, const Vec3& center) {
    const Transform& bodyTransform = body.GetTransform();
    Matrix4x4 chain = Matrix4x4::Identity();
    Quat rotation = Quat::Identity();
    // Walks from the collider up to the body and multiplies each ancestor on the left, so a point
    // passes through the collider's own placement first. The body's own placement is left out,
    // which makes the result relative to the body.
    for (const Transform* t = &c.GetTransform(); t && t != &bodyTransform; t = t->Parent()) {
        chain = Matrix4x4::TRS(t->LocalPosition(), t->LocalRotation(), t->LocalScale()) * chain;
        rotation = t->LocalRotation() * rotation;
    }
    // Bullet's body transform carries no scale, so the body's world scale has to go into the
    // child's offset: under a body of scale 2, a child at local x = 3 ends up at x = 6.
    Matrix4x4 m = Matrix4x4::Scale(bodyTransform.LossyScale()) * chain;
    return {m.MultiplyPoint3x4(center), rotation.Normalized()};
}

int Depth(const GameObject& object) {
    int depth = 0;
    for (const GameObject* o = object.Parent(); o; o = o->Parent()) ++depth;
    return depth;
}

// Collects a ray's hits in a list owned by the caller instead of keeping the nearest one. The
// constructor empties that list, but its capacity remains for the next cast. One collider can
// appear several times, for example once per triangle; PhysicsWorld::RaycastAll reduces that to
// one.
struct AllHits final : btCollisionWorld::RayResultCallback {
    struct Hit {
        const ColliderState* state;
        float fraction;
        btVector3 normal;
    };
    std::vector<Hit>& hits;

    explicit AllHits(std::vector<Hit>& hitsOut) : hits(hitsOut) {
        hits.clear();
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btCollisionObject& object = *r.m_collisionObject;
        // For a compound, Bullet puts the child's index in m_triangleIndex. For a mesh it is a
        // real triangle index, which StateOfPart does not use, since it recognises a standalone
        // collider first.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (const ColliderState* s = StateOfPart(object, child)) {
            btVector3 n =
                normalInWorldSpace ? r.m_hitNormalLocal : object.getWorldTransform().getBasis() * r.m_hitNormalLocal;
            hits.push_back({s, r.m_hitFraction, n});
        }
        m_collisionObject = &object;
        return m_closestHitFraction;  // stays 1: every hit along the ray is wanted
    }
};

}  // namespace

namespace physics_detail {

// The Bullet objects behind one PhysicsWorld. Members are built from top to bottom and destroyed
// in reverse, and world points to the filter, configuration, dispatcher, broadphase and solver, so
// it must stay declared below them.
struct BulletWorld {
    explicit BulletWorld(PhysicsWorld& owner) {
        world.setGravity(ToBt(PhysicsWorld::kGravity));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // &owner is stored as the world's user info, which OnTick casts back to PhysicsWorld. The
        // final false asks for the call after a step rather than before it.
        world.setInternalTickCallback(&BulletWorld::OnTick, &owner, false);
        // Only moving bodies get new bounds each step; the world updates what it moves itself.
        world.setForceUpdateAllAabbs(false);
    }
    // Trigger overlaps are read after every internal step, from that step's manifolds.
    static void OnTick(btDynamicsWorld* w, btScalar) {
        static_cast<PhysicsWorld*>(w->getWorldUserInfo())->CollectOverlaps();
    }

    PairFilter filter;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // Every ray cast's raw hits, kept so that a cast per frame does not allocate them anew.
    std::vector<AllHits::Hit> rayHits;
};

}  // namespace physics_detail

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), bullet_(std::make_unique<BulletWorld>(*this)) {
    // Process-wide in Bullet; every world installs the same function.
    gContactAddedCallback = &OnContactAdded;
}

// Defined below BulletWorld, Overlap and MeshCacheEntry, because destroying the members needs
// these types complete.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) {
    SyncScene();
    // With 0 substeps Bullet advances by dt itself in one step, without splitting or
    // interpolating, so the caller alone decides the step length.
    bullet_->world.stepSimulation(dt, 0);
    WriteDynamicTransforms();
    // Sent last, so that handlers read the Transforms this step has produced.
    SendTriggerEvents();
}

// ---- Bodies ----

void PhysicsWorld::AddBody(Rigidbody& body) {
    BodyState& st = *body.state_;
    if (st.inWorld) return;
    // Must come before addRigidBody, which looks at the body's mass and flags to treat it as
    // static or moving.
    body.ApplySettings();
    const Transform& t = body.GetTransform();
    st.syncedPose = {t.Position(), t.Rotation()};
    st.syncedVersion = t.WorldVersion();
    btRigidBody& rb = *st.body;
    // A body whose pose is refused enters at the identity; SyncBody places it once its Transform
    // changes to a usable pose.
    btTransform placed = btTransform::getIdentity();
    if (AcceptPose(st.syncedPose, st.poseRejected, body)) {
        // Bullet's body origin is the centre of mass, not the Transform's origin. Position (1, 0,
        // 0), half a turn about y and a centre of mass of (0.5, 0, 0) give the origin (0.5, 0, 0).
        placed = btTransform(ToBt(st.syncedPose.rotation),
                             ToBt(st.syncedPose.position + st.syncedPose.rotation * st.centerOfMass));
    }
    rb.setWorldTransform(placed);
    rb.setInterpolationWorldTransform(placed);
    bullet_->world.addRigidBody(&rb, kAllGroups, kAllGroups);
    // Has to be set before the collider loop below, because AttachedBody passes over bodies that
    // are not in the world.
    st.inWorld = true;
    bodies_.emplace_back(&body);
    // Colliders below that were static, or belonged to a body above, now move with this one.
    for (Collider* c : body.GetGameObject().GetComponentsInChildren<Collider>())
        if (c->state_->registered) SyncCollider(*c, true);
    // SyncCollider has only set dirty flags; this builds the body's shape from them. The joints
    // come after it, since one that waited for this body may now be ready.
    SyncBody(body);
    for (auto& j : joints_)
        if (Joint* joint = j.Get()) SyncJoint(*joint);
}

// Constraints go first, because they point to the Bullet body, then the colliders, then the body.
// The colliders are synced again only after inWorld is false, so AttachedBody finds a body further
// up or none. The last loop rebuilds the bodies that took some of them in.
void PhysicsWorld::RemoveBody(Rigidbody& body) {
    BodyState& st = *body.state_;
    if (!st.inWorld) return;
    for (auto& j : joints_) {
        Joint* joint = j.Get();
        if (joint && joint->state_->constraint &&
            (joint->state_->own.Get() == &body || joint->state_->connected.Get() == &body))
            RemoveConstraint(*joint);
    }
    // UnplaceCollider clears the link to the body, so this list remembers which colliders to place
    // again.
    std::vector<Collider*> released;
    for (auto& ref : colliders_) {
        Collider* c = ref.Get();
        if (c && c->state_->body.Get() == &body) {
            UnplaceCollider(*c);
            released.push_back(c);
        }
    }
    bullet_->world.removeRigidBody(st.body.get());
    st.inWorld = false;
    std::erase_if(bodies_, [&](const Ref<Rigidbody>& r) { return !r || r.Get() == &body; });
    for (Collider* c : released) SyncCollider(*c, true);
    for (auto& ref : bodies_)
        if (Rigidbody* b = ref.Get(); b && (b->state_->membershipDirty || b->state_->geometryDirty))
            RebuildBodyShape(*b);
}

// Adding an object again makes the broadphase put its pairs to PairFilter anew. The filter's
// answer depends on the body being kinematic and detecting collisions, and pairs already cached
// would keep the old answer. The body's standalone colliders follow, because CategoryOf judges
// them by their body too.
void PhysicsWorld::ReinsertBody(Rigidbody& body) {
    BodyState& st = *body.state_;
    if (!st.inWorld) return;
    btDiscreteDynamicsWorld& w = bullet_->world;
    w.removeRigidBody(st.body.get());
    w.addRigidBody(st.body.get(), kAllGroups, kAllGroups);
    for (auto& ref : colliders_) {
        Collider* c = ref.Get();
        if (!c || c->state_->body.Get() != &body || !c->state_->object) continue;
        w.removeCollisionObject(c->state_->object.get());
        w.addCollisionObject(c->state_->object.get(), kAllGroups, kAllGroups);
    }
}

// Brings Transform changes made by code into Bullet. The rebuild comes first, since it may change
// the centre of mass used for the placement. The version is saved even when the pose is refused,
// so a bad placement is examined once per change rather than at each sync.
void PhysicsWorld::SyncBody(Rigidbody& body) {
    BodyState& st = *body.state_;
    if (st.membershipDirty || st.geometryDirty) RebuildBodyShape(body);
    const Transform& t = body.GetTransform();
    if (t.WorldVersion() == st.syncedVersion) return;
    Pose p{t.Position(), t.Rotation()};
    st.syncedVersion = t.WorldVersion();
    if (p == st.syncedPose || !AcceptPose(p, st.poseRejected, body)) return;
    btRigidBody& rb = *st.body;
    btTransform placed(ToBt(p.rotation), ToBt(p.position + p.rotation * st.centerOfMass));
    rb.setWorldTransform(placed);
    // A kinematic body keeps its previous placement as the interpolation one, so Bullet derives
    // its velocity from the move; a dynamic body is teleported.
    if (!body.IsKinematic()) {
        rb.setInterpolationWorldTransform(placed);
        rb.activate(true);
    }
    if (st.inWorld) bullet_->world.updateSingleAabb(&rb);
    st.syncedPose = p;
}

// Computes mass distribution and shape from the child boxes; each child needs a built shape and a
// current pose. membershipDirty means children came or went, so the compound is refilled.
// geometryDirty alone means the same children with new sizes or offsets, which are updated in
// place.
void PhysicsWorld::RebuildBodyShape(Rigidbody& body) {
    BodyState& st = *body.state_;
    std::erase_if(st.children, [](const Ref<Collider>& c) { return !c; });
    btCompoundShape& compound = st.compound;

    // Only boxes join a body (Collider::IsConvex); each weighs by its volume, or evenly when all are flat.
    struct Part {
        Vec3 center;
        Quat rotation;
        btVector3 half;
        float weight;
    };
    std::vector<Part> parts;
    float volume = 0.0f;
    for (auto& ref : st.children) {
        const ColliderState& cs = *ref->state_;
        // Bullet stores a box reduced by its collision margin; this call gives back the full half
        // size.
        btVector3 half = static_cast<const btBoxShape&>(*cs.shape).getHalfExtentsWithMargin();
        parts.push_back({cs.pose.position, cs.pose.rotation, half, 8.0f * half.x() * half.y() * half.z()});
        volume += parts.back().weight;
    }
    // Afterwards the weights add up to 1: volumes 8 and 24 become 0.25 and 0.75, while two flat
    // boxes get 0.5 each.
    for (Part& part : parts)
        part.weight = volume > 0.0f ? part.weight / volume : 1.0f / static_cast<float>(parts.size());

    // Weights 0.25 and 0.75 at x = 0 and x = 4 give a centre at x = 3. A centre from the settings
    // replaces the computed one, and without parts it stays at the body's origin.
    Vec3 com{};
    for (const Part& part : parts) com += part.center * part.weight;
    if (body.settings_.centerOfMass) com = *body.settings_.centerOfMass;

    // Box inertia turned into the body frame (its diagonal) plus the parallel-axis term.
    btVector3 inertia(0, 0, 0);
    btScalar minHalf = parts.empty() ? 0.0f : BT_LARGE_FLOAT;
    for (const Part& part : parts) {
        const btVector3 h2 = part.half * part.half;
        // Solid box of mass 1 about its own centre, from squared half sizes: halves 1, 2, 3 give
        // 13/3, 10/3 and 5/3.
        const btVector3 own((h2.y() + h2.z()) / 3.0f, (h2.x() + h2.z()) / 3.0f, (h2.x() + h2.y()) / 3.0f);
        const btMatrix3x3 r(ToBt(part.rotation));
        const btVector3 d = ToBt(part.center - com);
        for (int k = 0; k < 3; ++k) {
            btScalar turned = 0;
            for (int j = 0; j < 3; ++j) turned += r[k][j] * r[k][j] * own[j];
            // length2 minus the component along axis k is the squared distance from that axis: d =
            // (3, 4, 0) adds 25 - 9 = 16 for x. As the weights add up to 1, the sum is the inertia
            // for a mass of 1.
            inertia[k] += part.weight * (turned + d.length2() - d[k] * d[k]);
        }
        minHalf = btMin(minHalf, btMin(part.half.x(), btMin(part.half.y(), part.half.z())));
    }
    st.unitInertia = inertia;
    st.minHalfExtent = minHalf;

    auto childTransform = [&](const ColliderState& cs) {
        return btTransform(ToBt(cs.pose.rotation), ToBt(cs.pose.position - com));
    };
    if (st.membershipDirty) {
        while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
        // Refilled in the order of st.children; the other branch relies on this when it pairs
        // child i of the compound with st.children[i].
        for (auto& ref : st.children) compound.addChildShape(childTransform(*ref->state_), ref->state_->shape.get());
    } else {
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            compound.updateChildTransform(i, childTransform(*st.children[static_cast<std::size_t>(i)]->state_), false);
        // The updates above were told not to recompute the bounds, so it is done once for all
        // children.
        compound.recalculateLocalAabb();
    }
    // Bullet sweeps only convex bodies (continuous detection): a lone centred box is the body's
    // shape itself.
    btCollisionShape* shape = &compound;
    if (st.children.size() == 1) {
        const ColliderState& only = *st.children.front()->state_;
        // A box used directly has no child offset, so it must sit on the centre of mass and be
        // unturned, within a small tolerance; otherwise it would collide in the wrong place.
        if ((only.pose.position - com).SqrLength() < 1e-12f &&
            Quat::Angle(only.pose.rotation, Quat::Identity()) < 1e-3f)
            shape = only.shape.get();
    }
    SetBodyShape(st, *shape);

    // Keep the Transform's frame where it is while the body's origin moves to the new centre of mass.
    btRigidBody& rb = *st.body;
    btTransform current = rb.getWorldTransform();
    // Undoes the old offset to find the Transform's origin, then adds the new one. For an unturned
    // body at (5, 0, 0) whose centre moves from (0, 0, 0) to (0, 1, 0), the frame stays at (5, 0,
    // 0) and the Bullet origin becomes (5, 1, 0).
    btVector3 frameOrigin = current.getOrigin() - current.getBasis() * ToBt(st.centerOfMass);
    current.setOrigin(frameOrigin + current.getBasis() * ToBt(com));
    rb.setWorldTransform(current);
    rb.setInterpolationWorldTransform(current);
    st.centerOfMass = com;
    st.membershipDirty = false;
    st.geometryDirty = false;
    body.ApplySettings();
    if (st.inWorld) bullet_->world.updateSingleAabb(&rb);
    ClearContacts(rb);
}

void PhysicsWorld::WriteDynamicTransforms() {
    std::vector<std::pair<int, Rigidbody*>> order;
    for (auto& ref : bodies_)
        if (Rigidbody* b = ref.Get(); b && !b->IsKinematic()) order.emplace_back(Depth(b->GetGameObject()), b);
    // Parents first: a child's world placement is written through its parent's new one.
    std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [depth, b] : order) {
        BodyState& st = *b->state_;
        const btTransform& w = st.body->getWorldTransform();
        Quat rotation = FromBt(w.getRotation());
        Vec3 position = FromBt(w.getOrigin()) - rotation * st.centerOfMass;
        Transform& t = b->GetTransform();
        t.SetPositionAndRotation(position, rotation);
        // Read back from the Transform instead of reusing the values from Bullet: the trip through
        // the parents can round them, and SyncBody would then take this write for a move made by
        // code.
        st.syncedPose = {t.Position(), t.Rotation()};
        st.syncedVersion = t.WorldVersion();
    }
}

// ---- Colliders ----

void PhysicsWorld::AddCollider(Collider& collider) {
    ColliderState& s = *collider.state_;
    if (s.registered) return;
    // 0 means no id yet. An id survives removal and adding again; it orders overlap pairs and
    // settles ties between ray hits.
    if (s.id == 0) s.id = nextColliderId_++;
    s.registered = true;
    colliders_.emplace_back(&collider);
    if (collider.HasSource()) sourcedColliders_.emplace_back(&collider);
    RefreshCollider(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    ColliderState& s = *collider.state_;
    if (!s.registered) return;
    // Read before UnplaceCollider, which clears it; the body left behind still has to be rebuilt
    // without this collider.
    Rigidbody* body = s.body.Get();
    UnplaceCollider(collider);
    s.registered = false;
    auto gone = [&](const Ref<Collider>& r) { return !r || r.Get() == &collider; };
    std::erase_if(colliders_, gone);
    std::erase_if(sourcedColliders_, gone);
    if (body && body->state_->inWorld) RebuildBodyShape(*body);
}

// Applies a collider's change at once instead of at the next step. When the collider moved to
// another body, the one it left is rebuilt, and the one it joined is synced, because SyncCollider
// leaves only dirty flags there.
void PhysicsWorld::RefreshCollider(Collider& collider) {
    ColliderState& s = *collider.state_;
    if (!s.registered) return;
    Rigidbody* before = s.body.Get();
    SyncCollider(collider, true);
    Rigidbody* after = s.body.Get();
    if (before && before != after && before->state_->inWorld) RebuildBodyShape(*before);
    if (after && s.placement == Placement::Child) SyncBody(*after);
}

// Searches from the collider's own object upwards. A body that is not in the world is passed over
// and the search goes on above it.
Rigidbody* PhysicsWorld::AttachedBody(const Collider& c) const {
    for (const GameObject* o = &c.GetGameObject(); o; o = o->Parent())
        for (const auto& component : o->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(component.get()); rb && rb->state_->inWorld) return rb;
    return nullptr;
}

// Leaves early when nothing changed, then refits or rebuilds the shape, decides on the placement,
// and either places the collider anew or just moves it. reattach forces a new search for the body,
// needed when the tree or the set of bodies changed; otherwise a placed collider keeps its known
// body and saves the walk up the tree.
void PhysicsWorld::SyncCollider(Collider& c, bool reattach) {
    ColliderState& s = *c.state_;
    const Transform& t = c.GetTransform();
    const Vec3 scale = t.LossyScale();
    const bool stale = s.builtVersion != c.shapeVersion_ || s.builtSource != c.SourceVersion() || s.builtScale != scale;
    if (!reattach && !stale && t.WorldVersion() == s.syncedVersion) return;
    s.syncedVersion = t.WorldVersion();
    // Without a place there is no body to keep; a body gone from the world has re-synced its colliders.
    Rigidbody* body = reattach || s.placement == Placement::None ? AttachedBody(c) : s.body.Get();
    const bool trigger = c.IsTrigger();

    // A refit changes the shape object in place, so the compound or collision object can go on
    // pointing to it. A rebuild frees the old shape, which is why the collider is unplaced before
    // the reset.
    if (stale && s.shape && c.RefitShape(*s.shape, scale)) {
        if (s.placement == Placement::Child) {
            if (Rigidbody* b = s.body.Get()) b->state_->geometryDirty = true;
        } else if (s.object) {
            bullet_->world.updateSingleAabb(s.object.get());
            ClearContacts(*s.object);
            WakeBodiesNear(*s.object);
        }
    } else if (stale) {
        UnplaceCollider(c);
        s.shape.reset();
        if (IsFinite(scale)) {
            s.shape = c.BuildShape(*this, scale);
        } else {
            Log::Error("Physics: the scale of '" + c.Name() + "' is not finite; its collider collides with nothing");
        }
        // StateOfPart and StateOfWrapper find the collider of a body's box through this pointer.
        if (s.shape) s.shape->setUserPointer(&s);
    }
    // Recorded even when BuildShape gave no shape, so an empty collider is not built again until
    // its geometry, source or scale changes.
    if (stale) {
        s.builtVersion = c.shapeVersion_;
        s.builtSource = c.SourceVersion();
        s.builtScale = scale;
    }

    // Only a solid convex collider with a body joins that body's compound. A trigger or mesh under
    // a body gets an object of its own, which later syncs move along with the body.
    const Placement want = !s.shape                           ? Placement::None
                           : body && !trigger && c.IsConvex() ? Placement::Child
                                                              : Placement::Standalone;
    if (s.placement != want || (want != Placement::None && (s.body.Get() != body || s.builtTrigger != trigger))) {
        UnplaceCollider(c);
        if (want != Placement::None) PlaceCollider(c, body);
        return;
    }
    if (s.placement == Placement::Child) {
        // Relative to the body, so this stays the same while the body moves, and the compound is
        // touched only when the collider shifts within it.
        Pose rel = ChildPose(c, *body, c.ShapeCenter());
        if (rel != s.pose) {
            s.pose = rel;
            body->state_->geometryDirty = true;
        }
    } else if (s.placement == Placement::Standalone) {
        Pose w = WorldPose(c, c.ShapeCenter());
        if (w != s.pose && AcceptPose(w, s.poseRejected, c)) {
            // Bodies are woken at the old place and again at the new one: one that rested on the
            // collider may have to fall, and one where it arrives has to react.
            WakeBodiesNear(*s.object);
            s.object->setWorldTransform(ToBt(w));
            bullet_->world.updateSingleAabb(s.object.get());
            WakeBodiesNear(*s.object);
            s.pose = w;
        }
    }
}

// Expects an unplaced collider with a built shape. A child is only listed and its body marked
// dirty; RebuildBodyShape puts the shape into the compound. When a standalone pose is refused, the
// placement stays None and a later change of the Transform brings another try.
void PhysicsWorld::PlaceCollider(Collider& c, Rigidbody* body) {
    ColliderState& s = *c.state_;
    s.body = body;
    s.builtTrigger = c.IsTrigger();
    if (body && !s.builtTrigger && c.IsConvex()) {
        s.placement = Placement::Child;
        s.pose = ChildPose(c, *body, c.ShapeCenter());
        body->state_->children.emplace_back(&c);
        body->state_->membershipDirty = true;
        return;
    }
    Pose w = WorldPose(c, c.ShapeCenter());
    if (!AcceptPose(w, s.poseRejected, c)) {
        s.body.Reset();
        return;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(s.shape.get());
    object->setUserPointer(&s);
    object->setUserIndex(static_cast<int>(ObjectKind::Collider));
    int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (s.builtTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    // Static objects rest, as Bullet's own static bodies do; one that follows a body stays awake.
    object->setActivationState(s.body ? ACTIVE_TAG : ISLAND_SLEEPING);
    object->setWorldTransform(ToBt(w));
    bullet_->world.addCollisionObject(object.get(), kAllGroups, kAllGroups);
    WakeBodiesNear(*object);
    s.object = std::move(object);
    s.pose = w;
    s.placement = Placement::Standalone;
}

// Undoes PlaceCollider, and leaves an unplaced collider unplaced. The caller may free the shape
// afterwards, so no Bullet object may still point to it on return.
void PhysicsWorld::UnplaceCollider(Collider& c) {
    ColliderState& s = *c.state_;
    if (s.placement == Placement::Child) {
        if (Rigidbody* b = s.body.Get()) {
            BodyState& bs = *b->state_;
            std::erase_if(bs.children, [&](const Ref<Collider>& r) { return !r || r.Get() == &c; });
            bs.compound.removeChildShape(s.shape.get());
            // The body may be using this box directly as its shape, so it goes back to the
            // compound.
            if (bs.body->getCollisionShape() == s.shape.get()) SetBodyShape(bs, bs.compound);
            bs.membershipDirty = true;
        }
    } else if (s.placement == Placement::Standalone && s.object) {
        // Comes before the removal, since the object's bounds tell which bodies to wake.
        WakeBodiesNear(*s.object);
        bullet_->world.removeCollisionObject(s.object.get());
        s.object.reset();
    }
    s.placement = Placement::None;
    s.body.Reset();
    // With its pairs forgotten, a collider that is placed again while still overlapping counts as
    // entering anew.
    ForgetOverlaps(s.id);
}

void PhysicsWorld::SetBodyShape(BodyState& st, btCollisionShape& shape) {
    btRigidBody& rb = *st.body;
    if (rb.getCollisionShape() == &shape) return;
    rb.setCollisionShape(&shape);
    // The pair's cached algorithm was made for the previous kind of shape.
    if (st.inWorld && rb.getBroadphaseHandle())
        bullet_->world.getPairCache()->cleanProxyFromPairs(rb.getBroadphaseHandle(), &bullet_->dispatcher);
}

// Cached contact points keep their old places on a shape that changed; the next step finds them anew.
void PhysicsWorld::ClearContacts(const btCollisionObject& object) {
    btCollisionDispatcher& d = bullet_->dispatcher;
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        btPersistentManifold& m = *d.getManifoldByIndexInternal(i);
        if (m.getBody0() == &object || m.getBody1() == &object) m.clearManifold();
    }
}

// Bullet leaves a sleeping body asleep when something appears, moves or goes away where it lies.
void PhysicsWorld::WakeBodiesNear(const btCollisionObject& object) {
    struct Waker final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
            // Standalone colliders are not rigid bodies, so they keep their activation state;
            // forcing them awake would undo the resting state PlaceCollider gives static ones.
            if (btRigidBody::upcast(other)) other->activate(true);
            return true;
        }
    } waker;
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    bullet_->broadphase.aabbTest(lo, hi, waker);
}

// Shares one triangle structure between colliders of the same mesh and version; mesh must not be
// null. After an edit the version no longer matches and a new structure is built, while the old
// entry goes once its shape is released. A null result is not cached, so the next call builds
// again.
std::shared_ptr<const TriangleMeshShape> PhysicsWorld::MeshShape(const std::shared_ptr<Mesh>& mesh) {
    std::erase_if(meshCache_, [](const MeshCacheEntry& e) { return e.mesh.expired() || e.shape.expired(); });
    for (const MeshCacheEntry& e : meshCache_)
        if (e.version == mesh->Version() && e.mesh.lock() == mesh)
            if (auto shape = e.shape.lock()) return shape;
    std::shared_ptr<const TriangleMeshShape> shape = TriangleMeshShape::Build(mesh->Vertices(), mesh->Triangles());
    if (shape) meshCache_.push_back({mesh, mesh->Version(), shape});
    return shape;
}

// ---- Joints ----

void PhysicsWorld::AddJoint(Joint& joint) {
    JointState& js = *joint.state_;
    if (js.registered) return;
    js.registered = true;
    joints_.emplace_back(&joint);
    // Creates the constraint only if the bodies are in the world; otherwise the joint stays
    // registered, and AddBody or SyncScene tries again.
    SyncJoint(joint);
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
    JointState& js = *joint.state_;
    if (!js.registered) return;
    RemoveConstraint(joint);
    js.registered = false;
    std::erase_if(joints_, [&](const Ref<Joint>& r) { return !r || r.Get() == &joint; });
}

void PhysicsWorld::RefreshJoint(Joint& joint) {
    if (!joint.state_->registered) return;
    // SyncJoint leaves a constraint between the right bodies alone, so it has to go first for the
    // frames to be taken anew.
    RemoveConstraint(joint);
    SyncJoint(joint);
}

void PhysicsWorld::SyncJoint(Joint& joint) {
    JointState& js = *joint.state_;
    Rigidbody* own = joint.GetGameObject().GetComponent<Rigidbody>();
    Rigidbody* connected = joint.connectedBody_.Get();
    // No connected body means the joint holds to the world, which needs no check. A body joined to
    // itself is never ready.
    const bool ready = own && own->state_->inWorld && own != connected && (!connected || connected->state_->inWorld);
    if (js.constraint && (!ready || js.own.Get() != own || js.connected.Get() != connected)) RemoveConstraint(joint);
    if (js.constraint || !ready) return;

    // The frames below come from the Bullet transforms, so pending Transform changes have to reach
    // those first.
    SyncBody(*own);
    if (connected) SyncBody(*connected);
    btRigidBody& a = connected ? *connected->state_->body : btTypedConstraint::getFixedBody();
    btRigidBody& b = *own->state_->body;
    const Transform& t = joint.GetTransform();
    Quat frameRotation = (t.Rotation() * joint.FrameRotation()).Normalized();
    Vec3 anchor = t.TransformPoint(joint.anchor_);
    if (!IsFinite(anchor) || !IsFinite(frameRotation)) {
        Log::Error("Physics: the joint on '" + joint.Name() + "' has a non-finite frame; it is left out");
        return;
    }
    btTransform jointWorld(ToBt(frameRotation), ToBt(anchor));
    // Writes the one world frame relative to each body: for unturned bodies at x = 2 and x = 5, a
    // joint at x = 4 becomes 2 and -1.
    js.constraint = joint.CreateConstraint(a, b, a.getWorldTransform().inverse() * jointWorld,
                                           b.getWorldTransform().inverse() * jointWorld);
    js.own = own;
    js.connected = connected;
    const bool disableCollisions = !joint.enableCollision_;
    bullet_->world.addConstraint(js.constraint.get(), disableCollisions);
    // Contacts cached before the link would still push the two apart.
    if (disableCollisions && b.getBroadphaseHandle())
        bullet_->world.getPairCache()->cleanProxyFromPairs(b.getBroadphaseHandle(), &bullet_->dispatcher);
}

void PhysicsWorld::RemoveConstraint(Joint& joint) {
    JointState& js = *joint.state_;
    if (!js.constraint) return;
    // The world holds only a plain pointer, so the constraint leaves it before being destroyed.
    bullet_->world.removeConstraint(js.constraint.get());
    js.constraint.reset();
    js.own.Reset();
    js.connected.Reset();
}

// ---- Scene sync ----

void PhysicsWorld::SyncScene() {
    // A change in the tree can put a collider under another body, so each one then searches for
    // its body again.
    const bool treeChanged = engine_.TreeVersion() != syncedTreeVersion_;
    for (std::size_t i = 0; i < colliders_.size(); ++i)
        if (Collider* c = colliders_[i].Get()) SyncCollider(*c, treeChanged);
    for (std::size_t i = 0; i < bodies_.size(); ++i)
        if (Rigidbody* b = bodies_[i].Get()) SyncBody(*b);
    for (std::size_t i = 0; i < joints_.size(); ++i)
        if (Joint* j = joints_[i].Get()) SyncJoint(*j);
    syncedTreeVersion_ = engine_.TreeVersion();
    syncedSceneVersion_ = engine_.SceneVersion();
}

// Lets a ray cast see changes made since the last sync. With an unchanged scene version only the
// colliders built from outside data are checked, since that data has its own version.
void PhysicsWorld::SyncForQuery() {
    if (engine_.SceneVersion() != syncedSceneVersion_) {
        SyncScene();
        return;
    }
    for (std::size_t i = 0; i < sourcedColliders_.size(); ++i)
        if (Collider* c = sourcedColliders_[i].Get()) SyncCollider(*c, false);
}

// ---- Triggers ----

void PhysicsWorld::CollectOverlaps() {
    currentOverlaps_.clear();
    btCollisionDispatcher& d = bullet_->dispatcher;
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        const btPersistentManifold& m = *d.getManifoldByIndexInternal(i);
        const btCollisionObject& o0 = *m.getBody0();
        const btCollisionObject& o1 = *m.getBody1();
        // Only triggers lack a contact response.
        if (o0.hasContactResponse() && o1.hasContactResponse()) continue;
        for (int j = 0; j < m.getNumContacts(); ++j) {
            const btManifoldPoint& p = m.getContactPoint(j);
            // Bullet also keeps contact points of shapes that are close but still apart; only a
            // negative distance means they overlap.
            if (p.getDistance() >= 0) continue;
            const ColliderState* s0 = StateOfPart(o0, p.m_index0);
            const ColliderState* s1 = StateOfPart(o1, p.m_index1);
            if (s0 && s1 && s0 != s1) {
                if (s0->id > s1->id) std::swap(s0, s1);
                currentOverlaps_.push_back({s0->id, s1->id, Ref<Collider>(s0->owner), Ref<Collider>(s1->owner)});
            }
            break;
        }
    }
    // std::unique removes only neighbouring duplicates, and set_difference in SendTriggerEvents
    // needs sorted lists.
    std::sort(currentOverlaps_.begin(), currentOverlaps_.end());
    currentOverlaps_.erase(std::unique(currentOverlaps_.begin(), currentOverlaps_.end(),
                                       [](const Overlap& x, const Overlap& y) { return x.SamePair(y); }),
                           currentOverlaps_.end());
}

void PhysicsWorld::SendTriggerEvents() {
    // Holds the pairs that are new since the previous events: with (1, 2) before and (1, 2), (1,
    // 5) now, only (1, 5) is sent. The lists are swapped before any handler runs, so when one
    // switches a collider off, ForgetOverlaps edits the current list.
    std::vector<Overlap> entered;
    std::set_difference(currentOverlaps_.begin(), currentOverlaps_.end(), overlaps_.begin(), overlaps_.end(),
                        std::back_inserter(entered));
    overlaps_.swap(currentOverlaps_);
    currentOverlaps_.clear();

    auto deliver = [&](GameObject& object, Collider& other) {
        for (Script* s : object.GetComponents<Script>())
            if (s->IsActiveAndEnabled() && !s->IsDestroyRequested())
                engine_.Guarded("OnTriggerEnter", &object, [&] { s->OnTriggerEnter(other); });
    };
    // When the collider sits on another object than its body, the body's scripts are told as well;
    // comparing the objects avoids telling the same scripts twice.
    auto send = [&](Collider& receiver, Collider& other) {
        GameObject& object = receiver.GetGameObject();
        Rigidbody* body = receiver.state_->body.Get();
        deliver(object, other);
        if (body && &body->GetGameObject() != &object) deliver(body->GetGameObject(), other);
    };
    for (const Overlap& e : entered) {
        Collider* a = e.colliderA.Get();
        Collider* b = e.colliderB.Get();
        // An earlier event of this step may have switched one of them off.
        if (!a || !b || a->state_->placement == Placement::None || b->state_->placement == Placement::None) continue;
        // With a single trigger in the pair, its side is told first; two triggers keep the order
        // of their ids.
        if (b->IsTrigger() && !a->IsTrigger()) std::swap(a, b);
        send(*a, *b);
        send(*b, *a);
    }
}

void PhysicsWorld::ForgetOverlaps(std::uint64_t colliderId) {
    std::erase_if(overlaps_, [&](const Overlap& o) { return o.a == colliderId || o.b == colliderId; });
}

// ---- Queries ----

void PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                              std::vector<RaycastHit>& hitsOut) {
    // Cleared before the checks, so an early return leaves no hits of an earlier cast behind.
    hitsOut.clear();
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) {
        Log::Error("Physics::RaycastAll: the origin, direction and length must be numbers; no hits");
        return;
    }
    const Vec3 dir = direction.Normalized();
    if (dir == Vec3{} || !(maxDistance > 0.0f)) return;
    // An infinite maxDistance passes the checks above and is cut here, because the ray needs a
    // finite end point.
    const float length = std::min(maxDistance, kMaxRayDistance);
    SyncForQuery();

    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);
    AllHits callback(bullet_->rayHits);
    bullet_->world.rayTest(from, to, callback);

    // One hit per collider, its nearest, as the engine's ray casts report.
    std::vector<AllHits::Hit>& raw = callback.hits;
    // Equal fractions are ordered by id, so the result does not depend on the order in which
    // Bullet visits the objects.
    std::sort(raw.begin(), raw.end(), [](const AllHits::Hit& x, const AllHits::Hit& y) {
        return x.fraction != y.fraction ? x.fraction < y.fraction : x.state->id < y.state->id;
    });
    // In sorted order a collider's first hit is its nearest, so a hit is skipped when an earlier
    // one has the same collider: A at 0.2, B at 0.3 and A at 0.5 give A, then B.
    for (auto h = raw.begin(); h != raw.end(); ++h) {
        const auto sameCollider = [&](const AllHits::Hit& other) { return other.state == h->state; };
        if (std::any_of(raw.begin(), h, sameCollider)) continue;
        // fraction runs from 0 at the origin to 1 at the end of the ray: 0.25 of a length of 40 is
        // a distance of 10.
        const float distance = h->fraction * length;
        hitsOut.push_back({h->state->owner, origin + dir * distance, FromBt(h->normal.normalized()), distance});
    }
}

}  // namespace engine
