#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Vec3.h"

struct btTriangleInfoMap;

namespace engine::physics_detail {

/// Fills `infoOut` with the angle of every edge two triangles share, in the conventions of Bullet's
/// btGenerateInternalEdgeInfo (the same angles and flags, keyed by triangle index of part 0), in time
/// linear in the triangles: each edge is found once, through its two vertices, instead of a BVH query
/// per triangle. Vertices are the same when their positions are equal (a split for normals or uv
/// shares its edges), not merely close as in Bullet's distance test. An edge of three or more
/// different triangles is left open (Bullet's answer there depends on its traversal order), and so
/// are degenerate triangles and exact duplicates. Indices must be inside `vertices`.
void BuildInternalEdgeInfo(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& triangles,
                           btTriangleInfoMap& infoOut);

}  // namespace engine::physics_detail
