#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/Mesh.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec3.h"
#include "platform/physics/RaycastHit.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class Collider;
class Engine;
class Joint;
class Rigidbody;

namespace physics_detail {
struct BodyState;
struct BulletWorld;
class TriangleMeshShape;
}  // namespace physics_detail

/// The engine's physics module (engine.Module<PhysicsWorld>(), created by the first physics
/// component). Each fixed step: components' Transforms are read (teleports, kinematic moves, static
/// colliders that moved, re-parented colliders), the Bullet world takes one step, dynamic bodies
/// write their Transforms (parents before children), then trigger-enter events are sent.
class PhysicsWorld final : public EngineModule {
public:
    static constexpr Vec3 kGravity{0.0f, -9.81f, 0.0f};
    /// Stands in for an infinite ray length.
    static constexpr float kMaxRayDistance = 1.0e5f;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(float dt) override;
    /// See Physics::RaycastAll.
    void RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, std::vector<RaycastHit>& hitsOut);

private:
    friend class Rigidbody;
    friend class Collider;
    friend class Joint;
    friend class MeshCollider;
    friend struct physics_detail::BulletWorld;
    struct Overlap;
    struct MeshCacheEntry;

    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    /// Re-inserts the body and the colliders that follow it, so pair filtering sees a changed
    /// kinematic or detect-collisions flag.
    void ReinsertBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    /// Brings one collider (and its body's shape) up to date at once.
    void RefreshCollider(Collider& collider);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);
    void RefreshJoint(Joint& joint);
    /// The shared collision structure of mesh at its current version; nullptr without triangles.
    std::shared_ptr<const physics_detail::TriangleMeshShape> MeshShape(const std::shared_ptr<Mesh>& mesh);

    /// Brings the world up to the scene (see the class comment); what did not move since the last
    /// sync is passed over by its Transform's version.
    void SyncScene();
    /// The sync a query needs: the whole scene only when some placement or the tree changed since
    /// the last sync, else only the colliders whose shape follows a mesh.
    void SyncForQuery();
    /// The nearest body in the world on the collider's object or above it.
    Rigidbody* AttachedBody(const Collider& collider) const;
    /// reattach: the tree may have changed, so the collider's body is looked up again.
    void SyncCollider(Collider& collider, bool reattach);
    void PlaceCollider(Collider& collider, Rigidbody* body);
    void UnplaceCollider(Collider& collider);
    void WakeBodiesNear(const btCollisionObject& object);
    void ClearContacts(const btCollisionObject& object);
    void SyncBody(Rigidbody& body);
    void RebuildBodyShape(Rigidbody& body);
    void SetBodyShape(physics_detail::BodyState& body, btCollisionShape& shape);
    void SyncJoint(Joint& joint);
    void RemoveConstraint(Joint& joint);
    void WriteDynamicTransforms();
    void CollectOverlaps();
    void SendTriggerEvents();
    void ForgetOverlaps(std::uint64_t colliderId);

    Engine& engine_;
    std::unique_ptr<physics_detail::BulletWorld> bullet_;
    std::vector<Ref<Rigidbody>> bodies_;
    std::vector<Ref<Collider>> colliders_;
    /// The colliders built from data outside them (Collider::SourceVersion), which no Transform
    /// version covers.
    std::vector<Ref<Collider>> sourcedColliders_;
    std::vector<Ref<Joint>> joints_;
    /// Trigger overlaps after the last step and during this one, sorted by collider ids.
    std::vector<Overlap> overlaps_;
    std::vector<Overlap> currentOverlaps_;
    std::vector<MeshCacheEntry> meshCache_;
    std::uint64_t nextColliderId_ = 1;
    /// Engine::TreeVersion and Engine::SceneVersion at the end of the last SyncScene; no version
    /// before the first.
    std::uint64_t syncedTreeVersion_ = UINT64_MAX;
    std::uint64_t syncedSceneVersion_ = UINT64_MAX;
};

}  // namespace engine
