#include "platform/physics/detail/InternalEdges.h"

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <LinearMath/btVector3.h>

#include <bit>

namespace engine::physics_detail {
namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// splitmix64's finaliser: the tables take the low bits, which must depend on every bit of the key.
std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

/// A table for open addressing with linear probing, at most half full with `items` entries.
std::vector<std::uint32_t> EmptyTable(std::size_t items) {
    return std::vector<std::uint32_t>(std::bit_ceil(2 * items + 2), kNone);
}

/// The slot of `table` holding the entry that `same` accepts, or the free slot where it belongs.
template <class Same>
std::uint32_t& Probe(std::vector<std::uint32_t>& table, std::uint64_t hash, Same same) {
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask)
        if (table[i] == kNone || same(table[i])) return table[i];
}

std::uint64_t PositionHash(const Vec3& p) {
    // + 0.0f makes -0 the +0 it compares equal to.
    auto bits = [](float f) { return std::uint64_t{std::bit_cast<std::uint32_t>(f + 0.0f)}; };
    return Mix(Mix(bits(p.x) | bits(p.y) << 32) ^ bits(p.z));
}

/// For each vertex, the first vertex at the same position.
std::vector<std::uint32_t> WeldByPosition(const std::vector<Vec3>& vertices) {
    std::vector<std::uint32_t> canonical(vertices.size());
    std::vector<std::uint32_t> table = EmptyTable(vertices.size());
    for (std::uint32_t v = 0; v < vertices.size(); ++v) {
        const Vec3& p = vertices[v];
        std::uint32_t& slot = Probe(table, PositionHash(p), [&](std::uint32_t w) {
            const Vec3& q = vertices[w];
            return q.x == p.x && q.y == p.y && q.z == p.z;
        });
        if (slot == kNone) slot = v;
        canonical[v] = slot;
    }
    return canonical;
}

struct Edge {
    std::uint32_t lo, hi;
    /// The first two different third vertices of the triangles on the edge, each with a corner
    /// (3 × triangle + k) whose edge this is, and how many there are (counting stops at 3: a fold
    /// of more than two faces).
    std::uint32_t third[2];
    std::uint32_t corner[2];
    int distinct;
};

/// A triangle that is not degenerate: its unit normal, and per edge k (vertex k to k + 1) the unit
/// direction in its plane, square to the edge, towards its third vertex.
struct Face {
    btVector3 normal;
    btVector3 into[3];
};

/// The angle and flags of edge k of face `a`, given its neighbour's direction into itself and its
/// normal turned to `a`'s winding, in the conventions of btGenerateInternalEdgeInfo (so that
/// btAdjustInternalEdgeContacts reads them as its own). Bullet takes the angle between the two
/// directions through atan2 and turns the normal by it through a quaternion, which for these unit
/// vectors is the cosine and sine below.
void SetEdge(btTriangleInfo& info, const Face& a, int k, const btVector3& intoB, const btVector3& normalB,
             btScalar planarEpsilon) {
    const btVector3& intoA = a.into[k];
    const btScalar sine2 = intoA.cross(intoB).length2();
    btScalar angle = 0;
    bool convex = false;
    btVector3 turnedNormal = a.normal;
    if (sine2 >= planarEpsilon) {
        const btScalar cosine = intoA.dot(intoB), sine = btSqrt(sine2);
        convex = a.normal.dot(intoB) < 0;
        const btScalar rest = SIMD_PI - btAtan2(sine, cosine);
        angle = convex ? -rest : rest;
        // The normal turned by `angle` about the edge from vertex k + 1 to k (Rodrigues: the normal
        // is square to the axis, and axis × normal = intoA).
        turnedNormal = a.normal * -cosine + intoA * (convex ? -sine : sine);
    }
    if (turnedNormal.dot(normalB) < 0) info.m_flags |= TRI_INFO_V0V1_SWAP_NORMALB << k;
    if (convex) info.m_flags |= TRI_INFO_V0V1_CONVEX << k;
    btScalar* angles[3] = {&info.m_edgeV0V1Angle, &info.m_edgeV1V2Angle, &info.m_edgeV2V0Angle};
    *angles[k] = angle;
}

}  // namespace

void BuildInternalEdgeInfo(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& triangles,
                           btTriangleInfoMap& infoOut) {
    const std::vector<std::uint32_t> canonical = WeldByPosition(vertices);
    const std::size_t triangleCount = triangles.size() / 3;
    auto welded = [&](std::size_t corner) { return canonical[triangles[corner]]; };
    auto next = [](std::size_t corner) { return corner % 3 == 2 ? corner - 2 : corner + 1; };

    // Each edge once, keyed by its two welded vertices; per corner, the edge from it to the next.
    std::vector<Face> faces(triangleCount);
    std::vector<Edge> edges;
    edges.reserve(triangles.size() / 2 + 1);
    std::vector<std::uint32_t> table = EmptyTable(triangles.size());
    std::vector<std::uint32_t> edgeOf(triangles.size(), kNone);
    for (std::size_t t = 0; t < triangleCount; ++t) {
        btVector3 a[3];
        for (int j = 0; j < 3; ++j) {
            const Vec3& v = vertices[triangles[3 * t + j]];
            a[j].setValue(v.x, v.y, v.z);
        }
        const btVector3 cross = (a[1] - a[0]).cross(a[2] - a[0]);
        // Bullet's test for a degenerate triangle, which takes part in no edge.
        if (cross.length2() < infoOut.m_equalVertexThreshold) continue;
        Face& face = faces[t];
        face.normal = cross.normalized();
        for (int k = 0; k < 3; ++k) face.into[k] = face.normal.cross(a[(k + 1) % 3] - a[k]).normalized();

        for (std::size_t c = 3 * t; c < 3 * t + 3; ++c) {
            const std::uint32_t u = welded(c), v = welded(next(c)), third = welded(next(next(c)));
            const std::uint32_t lo = std::min(u, v), hi = std::max(u, v);
            std::uint32_t& slot = Probe(table, Mix(std::uint64_t{lo} | std::uint64_t{hi} << 32),
                                        [&](std::uint32_t e) { return edges[e].lo == lo && edges[e].hi == hi; });
            const auto corner = static_cast<std::uint32_t>(c);
            if (slot == kNone) {
                slot = static_cast<std::uint32_t>(edges.size());
                edges.push_back({lo, hi, {third, kNone}, {corner, kNone}, 1});
            } else {
                Edge& e = edges[slot];
                if (third != e.third[0] && (e.distinct == 1 || third != e.third[1])) {
                    if (e.distinct == 1) {
                        e.third[1] = third;
                        e.corner[1] = corner;
                    }
                    e.distinct = std::min(e.distinct + 1, 3);
                }
            }
            edgeOf[c] = slot;
        }
    }

    for (std::size_t t = 0; t < triangleCount; ++t) {
        btTriangleInfo info;
        bool shared = false;
        for (std::size_t c = 3 * t; c < 3 * t + 3; ++c) {
            if (edgeOf[c] == kNone) break;
            const Edge& e = edges[edgeOf[c]];
            if (e.distinct != 2) continue;
            const std::uint32_t other = e.third[0] == welded(next(next(c))) ? e.corner[1] : e.corner[0];
            const Face& b = faces[other / 3];
            // Wound like this face when it runs along the edge the other way.
            const bool alike = welded(other) == welded(next(c));
            SetEdge(info, faces[t], static_cast<int>(c % 3), b.into[other % 3], alike ? b.normal : -b.normal,
                    infoOut.m_planarEpsilon);
            shared = true;
        }
        if (shared) infoOut.insert(btHashInt(static_cast<int>(t)), info);
    }
}

}  // namespace engine::physics_detail
