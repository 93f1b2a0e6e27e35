/*
 * Turns a mesh into a static triangle shape for Bullet. BuildShape checks the mesh data, takes the
 * unscaled structure from PhysicsWorld's cache, and wraps it in a shape that adds this collider's
 * scale. TriangleMeshShape::Build makes that structure when the cache has none.
 */
#include "platform/physics/MeshCollider.h"

#include <cstdint>
#include <string>

#include "platform/core/Describer.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicMaterialFieldReader.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/InternalEdges.h"
#include "platform/physics/detail/PhysicsState.h"

namespace engine {

using namespace physics_detail;

namespace physics_detail {

std::shared_ptr<TriangleMeshShape> TriangleMeshShape::Build(const std::vector<Vec3>& vertices,
                                                            const std::vector<std::uint32_t>& triangles) {
    // Fewer than three indices make no triangle. Leftover indices are ignored by the division
    // below: 7 indices give 2 triangles.
    if (triangles.size() < 3) return nullptr;
    std::shared_ptr<TriangleMeshShape> s(new TriangleMeshShape());
    s->vertices_.reserve(vertices.size() * 3);
    for (const Vec3& v : vertices) s->vertices_.insert(s->vertices_.end(), {v.x, v.y, v.z});
    s->indices_.assign(triangles.begin(), triangles.end());

    // Bullet keeps these pointers and copies nothing, so vertices_ and indices_ must not be
    // resized or freed while the shape lives.
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(s->indices_.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s->indices_.data());
    part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(int));
    part.m_numVertices = static_cast<int>(vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(s->vertices_.data());
    part.m_vertexStride = 3 * static_cast<int>(sizeof(btScalar));
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    s->array_ = std::make_unique<btTriangleIndexVertexArray>();
    s->array_->addIndexedMesh(part, PHY_INTEGER);
    // False turns off quantized bounds compression; true builds the bounding tree here, from the
    // arrays filled above.
    s->shape_ = std::make_unique<btBvhTriangleMeshShape>(s->array_.get(), false, true);
    // Contacts near shared edges get the face normal instead of the edge's (see OnContactAdded).
    s->edges_ = std::make_unique<btTriangleInfoMap>();
    BuildInternalEdgeInfo(vertices, triangles, *s->edges_);
    s->shape_->setTriangleInfoMap(s->edges_.get());
    return s;
}

}  // namespace physics_detail

MeshCollider::MeshCollider(MeshColliderSettings settings)
    : Collider(settings.isTrigger, std::move(settings.material)),
      mesh_(std::move(settings.sharedMesh)) {}

MeshCollider::~MeshCollider() = default;

void MeshCollider::Describe(Describer<MeshCollider>& d) {
    DescribeCollider(d);
    d.Setter("sharedMesh", &MeshCollider::SetSharedMesh);
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(PhysicsWorld& world, const Vec3& scale) {
    // SyncCollider has dropped the previous scaled shape before calling, so nothing of this
    // collider still uses the old triangles. The early returns then leave none held.
    triangles_.reset();
    if (!mesh_) return nullptr;
    for (const Vec3& v : mesh_->Vertices()) {
        if (!IsFinite(v)) {
            Log::Error("MeshCollider on '" + Name() + "': mesh '" + mesh_->Name() +
                       "' has a non-finite vertex; it collides with nothing");
            return nullptr;
        }
    }
    // Vertices shrunk after the triangles were set: Bullet would read past them.
    const std::size_t vertexCount = mesh_->Vertices().size();
    for (std::uint32_t i : mesh_->Triangles()) {
        if (i >= vertexCount) {
            Log::Error("MeshCollider on '" + Name() + "': mesh '" + mesh_->Name() + "' has an index past its " +
                       std::to_string(vertexCount) + " vertices; it collides with nothing");
            return nullptr;
        }
    }
    triangles_ = world.MeshShape(mesh_);
    if (!triangles_) return nullptr;
    // The wrapper points at the shared shape without owning it; triangles_ has to outlive it.
    return std::make_unique<ScaledMeshShape>(&triangles_->Shape(), ToBt(scale));
}

}  // namespace engine
