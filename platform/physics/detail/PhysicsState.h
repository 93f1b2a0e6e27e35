#pragma once

// Bullet-side state of the physics components, shared by the physics sources only.

// Bullet's inline shape code trips GCC's flow warnings once our subclasses instantiate it here.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>
#pragma GCC diagnostic pop

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec3.h"

namespace engine {

class Collider;
class Rigidbody;

namespace physics_detail {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

inline bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

/// Bullet drops a compound child's contacts when the two bounding boxes merely touch, which is
/// the case for a box resting on a surface; every shape's box is padded by this much.
constexpr btScalar kAabbPadding = 0.02f;

/// A box whose bounding box is padded (see kAabbPadding).
class BoxShape final : public btBoxShape {
public:
    BoxShape() : btBoxShape(btVector3(0.5f, 0.5f, 0.5f)) {}
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
        btBoxShape::getAabb(t, aabbMin, aabbMax);
        aabbMin -= btVector3(kAabbPadding, kAabbPadding, kAabbPadding);
        aabbMax += btVector3(kAabbPadding, kAabbPadding, kAabbPadding);
    }
};

/// A shared triangle mesh at one collider's scale, its bounding box padded (see kAabbPadding).
class ScaledMeshShape final : public btScaledBvhTriangleMeshShape {
public:
    ScaledMeshShape(btBvhTriangleMeshShape* mesh, const btVector3& scale) : btScaledBvhTriangleMeshShape(mesh, scale) {}
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
        btScaledBvhTriangleMeshShape::getAabb(t, aabbMin, aabbMax);
        aabbMin -= btVector3(kAabbPadding, kAabbPadding, kAabbPadding);
        aabbMax += btVector3(kAabbPadding, kAabbPadding, kAabbPadding);
    }
};

/// Placement without scale.
struct Pose {
    Vec3 position{};
    Quat rotation{};
    bool operator==(const Pose&) const = default;
};

/// What a Bullet object's user pointer points at.
enum class ObjectKind : int { Body = 1, Collider = 2 };

struct BodyState {
    explicit BodyState(Rigidbody& owner);
    /// The component that owns this state, for Bullet's user pointers; it never outlives it.
    Rigidbody* owner;
    /// Its children are the box colliders of the body, in the order of children.
    btCompoundShape compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<Ref<Collider>> children;
    /// Body-local centre of mass in use: the Bullet body's origin sits there.
    Vec3 centerOfMass{};
    /// Diagonal inertia about the centre of mass for a mass of 1.
    btVector3 unitInertia{0, 0, 0};
    /// Half the smallest edge of its boxes: the continuous-collision scale.
    btScalar minHalfExtent = 0;
    /// The Transform's world placement as last read or written by the world, and its
    /// Transform::WorldVersion then.
    Pose syncedPose{};
    std::uint64_t syncedVersion = 0;
    bool inWorld = false;
    /// Children were added or removed: the compound is rebuilt.
    bool membershipDirty = false;
    /// A child changed size or placement: the compound is refitted.
    bool geometryDirty = false;
    /// A non-finite Transform was reported once; quiet until it is finite again.
    bool poseRejected = false;
};

enum class Placement { None, Child, Standalone };

struct ColliderState {
    explicit ColliderState(Collider& c) : owner(&c) {}
    /// The component that owns this state, for Bullet's user pointers; it never outlives it.
    Collider* owner;
    std::uint64_t id = 0;
    bool registered = false;
    Placement placement = Placement::None;
    /// The body it moves with; empty when static.
    Ref<Rigidbody> body;
    std::unique_ptr<btCollisionShape> shape;
    /// Its own Bullet object when it is not part of a body's compound.
    std::unique_ptr<btCollisionObject> object;
    std::uint64_t builtVersion = 0;
    std::uint64_t builtSource = 0;
    Vec3 builtScale{};
    bool builtTrigger = false;
    /// Child: shape centre and rotation in the body's unscaled frame. Standalone: world.
    Pose pose{};
    /// Transform::WorldVersion when pose was last brought up to date.
    std::uint64_t syncedVersion = 0;
    bool poseRejected = false;
};

struct JointState {
    bool registered = false;
    std::unique_ptr<btTypedConstraint> constraint;
    Ref<Rigidbody> own;
    Ref<Rigidbody> connected;
};

/// A mesh's triangles as a Bullet BVH with internal-edge data, shared by its colliders.
class TriangleMeshShape {
public:
    /// nullptr when the mesh has no triangles.
    static std::shared_ptr<TriangleMeshShape> Build(const std::vector<Vec3>& vertices,
                                                    const std::vector<std::uint32_t>& triangles);
    btBvhTriangleMeshShape& Shape() const { return *shape_; }

private:
    TriangleMeshShape() = default;

    std::vector<btScalar> vertices_;
    std::vector<int> indices_;
    std::unique_ptr<btTriangleIndexVertexArray> array_;
    std::unique_ptr<btBvhTriangleMeshShape> shape_;
    std::unique_ptr<btTriangleInfoMap> edges_;
};

}  // namespace physics_detail
}  // namespace engine
