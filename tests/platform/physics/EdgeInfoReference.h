#pragma once

// Compares the engine's internal-edge map of a mesh with the one Bullet's own btGenerateInternalEdgeInfo
// builds by querying its BVH per triangle.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/Vec3.h"
#include "platform/physics/detail/InternalEdges.h"

namespace engine::test {

/// Bullet's own map for the triangles.
inline void ReferenceEdgeInfo(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& triangles,
                              btTriangleInfoMap& out) {
    std::vector<btScalar> xyz;
    for (const Vec3& v : vertices) xyz.insert(xyz.end(), {v.x, v.y, v.z});
    std::vector<int> indices(triangles.begin(), triangles.end());
    btTriangleIndexVertexArray array(static_cast<int>(indices.size() / 3), indices.data(),
                                     3 * static_cast<int>(sizeof(int)), static_cast<int>(vertices.size()), xyz.data(),
                                     3 * static_cast<int>(sizeof(btScalar)));
    btBvhTriangleMeshShape shape(&array, true, true);
    btGenerateInternalEdgeInfo(&shape, &out);
}

struct EdgeInfoComparison {
    int triangles = 0;
    /// Triangles with an entry in the reference map.
    int withInfo = 0;
    /// Edges the reference found shared (angle other than 2π).
    int sharedEdges = 0;
};

/// Expects the engine's map to hold, for every triangle, what Bullet's holds: an entry or none,
/// the same flags, the same three angles (to 1e-4 radians: both round the normals of long, thin
/// triangles their own way).
inline EdgeInfoComparison ExpectSameEdgeInfoAsBullet(const std::vector<Vec3>& vertices,
                                                     const std::vector<std::uint32_t>& triangles) {
    btTriangleInfoMap reference, ours;
    ReferenceEdgeInfo(vertices, triangles, reference);
    physics_detail::BuildInternalEdgeInfo(vertices, triangles, ours);
    EdgeInfoComparison c;
    c.triangles = static_cast<int>(triangles.size() / 3);
    int failures = 0;
    for (int t = 0; t < c.triangles && failures < 10; ++t) {
        const btTriangleInfo* r = reference.find(btHashInt(t));
        const btTriangleInfo* o = ours.find(btHashInt(t));
        if ((r == nullptr) != (o == nullptr)) {
            ADD_FAILURE() << "triangle " << t << ": " << (r ? "only Bullet" : "only the engine") << " has an entry";
            ++failures;
            continue;
        }
        if (!r) continue;
        ++c.withInfo;
        const btScalar ra[3] = {r->m_edgeV0V1Angle, r->m_edgeV1V2Angle, r->m_edgeV2V0Angle};
        const btScalar oa[3] = {o->m_edgeV0V1Angle, o->m_edgeV1V2Angle, o->m_edgeV2V0Angle};
        bool same = r->m_flags == o->m_flags;
        for (int k = 0; k < 3; ++k) {
            same = same && std::abs(ra[k] - oa[k]) <= 1e-4f;
            c.sharedEdges += ra[k] != SIMD_2_PI;
        }
        if (!same) {
            ADD_FAILURE() << "triangle " << t << ": Bullet flags " << r->m_flags << " angles " << ra[0] << ", " << ra[1]
                          << ", " << ra[2] << "; the engine flags " << o->m_flags << " angles " << oa[0] << ", "
                          << oa[1] << ", " << oa[2];
            ++failures;
        }
    }
    EXPECT_EQ(ours.size(), reference.size()) << "entries in the maps";
    return c;
}

}  // namespace engine::test
