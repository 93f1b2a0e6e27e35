/*
 * Stores vertex streams with an index list and derives normals, tangents and bounds from them. Set
 * methods take over the passed vector, Assign methods copy into the existing storage, and both
 * raise the version. Stream lengths are not compared when they are set; only indices are checked,
 * against the vertices present at that moment. Derived data is not refreshed by itself: after
 * moving vertices call RecalculateNormals, then RecalculateTangents, which reads the normals, and
 * RecalculateBounds.
 */
#include "platform/core/Mesh.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

// Vertices may shrink after the triangles were set; an index past them must not be followed.
void CheckIndices(std::span<const std::uint32_t> triangles, std::size_t vertexCount, const char* who) {
    for (std::uint32_t i : triangles)
        if (i >= vertexCount)
            throw std::out_of_range(std::string(who) + ": index " + std::to_string(i) + " is past the " +
                                    std::to_string(vertexCount) + " vertices");
}

void CheckTriangles(std::span<const std::uint32_t> indices, std::size_t vertexCount, const char* who) {
    if (indices.size() % 3 != 0) throw std::out_of_range(std::string(who) + ": index count is not a multiple of 3");
    CheckIndices(indices, vertexCount, who);
}

}  // namespace

void Mesh::SetVertices(std::vector<Vec3> v) {
    vertices_ = std::move(v);
    Touch();
}
void Mesh::SetNormals(std::vector<Vec3> v) {
    normals_ = std::move(v);
    Touch();
}
void Mesh::SetTangents(std::vector<Vec4> v) {
    tangents_ = std::move(v);
    Touch();
}
void Mesh::SetUv(std::vector<Vec2> v) {
    uv_ = std::move(v);
    Touch();
}
void Mesh::SetColors(std::vector<Rgba8> v) {
    colors_ = std::move(v);
    Touch();
}

void Mesh::SetTriangles(std::vector<std::uint32_t> indices) {
    // Checked before the move, so a throw leaves the old triangles and the version as they were.
    // Vertices have to be set first: on a mesh without any, every index is past the end.
    CheckTriangles(indices, vertices_.size(), "Mesh::SetTriangles");
    triangles_ = std::move(indices);
    Touch();
}

// The span must not point into this mesh's own stream, because vector::assign does not allow
// iterators into the vector it fills. The same holds for the other Assign methods.
void Mesh::AssignVertices(std::span<const Vec3> v) {
    vertices_.assign(v.begin(), v.end());
    Touch();
}
void Mesh::AssignNormals(std::span<const Vec3> v) {
    normals_.assign(v.begin(), v.end());
    Touch();
}
void Mesh::AssignUv(std::span<const Vec2> v) {
    uv_.assign(v.begin(), v.end());
    Touch();
}
void Mesh::AssignColors(std::span<const Rgba8> v) {
    colors_.assign(v.begin(), v.end());
    Touch();
}
void Mesh::AssignTriangles(std::span<const std::uint32_t> indices) {
    CheckTriangles(indices, vertices_.size(), "Mesh::AssignTriangles");
    triangles_.assign(indices.begin(), indices.end());
    Touch();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    bounds_ = {};
    Touch();
}

// Corners share a normal only when they share an index. Vertices at the same position with
// different indices stay separate, which keeps a hard edge between their faces.
void Mesh::RecalculateNormals() {
    CheckIndices(triangles_, vertices_.size(), "Mesh::RecalculateNormals");
    std::vector<Vec3> n(vertices_.size());
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        std::uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        // Clockwise front faces in a left-handed world: (b - a) x (c - a) points to the front.
        Vec3 face = Vec3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        // The cross product is not normalised: its length is twice the triangle's area, which
        // gives the area weighting. For a = (0,0,0), b = (0,1,0), c = (1,0,0) it is (0,0,-1).
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (auto& v : n) v = v.Normalized();
    normals_ = std::move(n);
    Touch();
}

void Mesh::RecalculateTangents() {
    const std::size_t count = vertices_.size();
    // Without one normal and one uv per vertex there is nothing to solve, so each vertex gets +x
    // with a positive sign and the stream still matches the vertex count.
    if (normals_.size() != count || uv_.size() != count) {
        tangents_.assign(count, Vec4(1, 0, 0, 1));
        Touch();
        return;
    }
    CheckIndices(triangles_, count, "Mesh::RecalculateTangents");
    std::vector<Vec3>& tan = tangentSums_;
    std::vector<Vec3>& bitan = bitangentSums_;
    tan.assign(count, Vec3{});
    bitan.assign(count, Vec3{});
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        std::uint32_t i0 = triangles_[t], i1 = triangles_[t + 1], i2 = triangles_[t + 2];
        Vec3 e1 = vertices_[i1] - vertices_[i0];
        Vec3 e2 = vertices_[i2] - vertices_[i0];
        Vec2 d1 = uv_[i1] - uv_[i0];
        Vec2 d2 = uv_[i2] - uv_[i0];
        // Twice the signed area of the triangle in uv space. Near zero the mapping has collapsed
        // and 1 / det would explode, so the triangle adds nothing; its vertices can still get a
        // tangent from neighbours.
        float det = d1.x * d2.y - d2.x * d1.y;
        if (std::fabs(det) < 1e-12f) continue;
        float r = 1.0f / det;
        // sdir and tdir solve e1 = sdir * d1.x + tdir * d1.y and the same for e2. With e1 =
        // (2,0,0), d1 = (1,0) and d2 = (0,1), sdir is (2,0,0).
        Vec3 sdir = (e1 * d2.y - e2 * d1.y) * r;
        Vec3 tdir = (e2 * d1.x - e1 * d2.x) * r;
        for (std::uint32_t i : {i0, i1, i2}) {
            tan[i] += sdir;
            bitan[i] += tdir;
        }
    }
    tangents_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Vec3& n = normals_[i];
        // Removes the part along the normal to leave the tangent perpendicular to it. This is
        // exact only for normals of unit length.
        Vec3 t = (tan[i] - n * Vec3::Dot(n, tan[i])).Normalized();
        if (t.SqrLength() == 0.0f) {
            // No uv gradient: any direction perpendicular to the normal.
            t = Vec3::Cross(std::fabs(n.x) < 0.9f ? Vec3::Right() : Vec3::Up(), n).Normalized();
        }
        // Left-handed world: the bitangent is cross(t, n) for a positive sign.
        float w = Vec3::Dot(Vec3::Cross(t, n), bitan[i]) < 0.0f ? -1.0f : 1.0f;
        tangents_[i] = Vec4(t, w);
    }
    Touch();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from the first vertex instead of zero keeps the origin out of a box that does not
    // contain it.
    Vec3 lo = vertices_[0], hi = vertices_[0];
    for (const auto& v : vertices_) {
        lo = Vec3::Min(lo, v);
        hi = Vec3::Max(hi, v);
    }
    bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace engine
