#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Mesh.h"
#include "platform/physics/Collider.h"

namespace engine {

namespace physics_detail {
class TriangleMeshShape;
}

struct MeshColliderSettings {
    std::shared_ptr<Mesh> sharedMesh{};
    bool isTrigger = false;
    std::shared_ptr<PhysicMaterial> material{};
};

/// The triangles of a mesh, for static surfaces (the road). The collision structure is built once
/// per mesh version and shared by every collider of that mesh; internal edges are smoothed so a
/// body sliding over the surface does not catch on triangle edges. Under a Rigidbody it follows the
/// body but does not push it. A mesh without triangles, or with a non-finite vertex (logged as an
/// error), collides with nothing.
class MeshCollider final : public Collider {
public:
    explicit MeshCollider(MeshColliderSettings settings = {});
    ~MeshCollider() override;

    static void Describe(Describer<MeshCollider>& d);

    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    /// Takes effect at once.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

private:
    std::unique_ptr<btCollisionShape> BuildShape(PhysicsWorld& world, const Vec3& scale) override;
    bool IsConvex() const override { return false; }
    std::uint64_t SourceVersion() const override { return mesh_ ? mesh_->Version() : 0; }
    bool HasSource() const override { return true; }

    std::shared_ptr<Mesh> mesh_;
    /// Keeps the shared collision structure alive while this collider's shape uses it.
    std::shared_ptr<const physics_detail::TriangleMeshShape> triangles_;
};

}  // namespace engine
