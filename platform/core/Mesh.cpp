/*
 * Holds a triangle mesh as separate per-vertex streams plus an index list, and derives normals,
 * tangents and a bounding box from them. Each change to a stream or to the indices ends in Touch,
 * so the version grows once per call that succeeds. Vertices go in before the triangles, which are
 * checked against them, and RecalculateTangents reads the normals already stored. The bounding box
 * does not follow vertex edits by itself; RecalculateBounds has to run after them.
 */
#include "platform/core/Mesh.h"

#include <algorithm>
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

// A start equal to the size passes: it means append, or nothing left to process.
void CheckStart(std::size_t from, std::size_t size, const char* who, const char* what) {
    if (from > size)
        throw std::out_of_range(std::string(who) + ": " + what + " " + std::to_string(from) + " is past the " +
                                std::to_string(size) + " there are");
}

// Keeps stream[0, from) and copies values after it.
template <typename T>
void AssignFrom(std::vector<T>& stream, std::span<const T> values, std::size_t from, const char* who) {
    // Checked first because resize would otherwise grow the stream with default elements. With 10
    // elements, from 6 and 3 values, the stream is cut to 6 and ends with 9. The values must not
    // view the stream itself, which resize and insert modify.
    CheckStart(from, stream.size(), who, "from");
    stream.resize(from);
    stream.insert(stream.end(), values.begin(), values.end());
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
    // Checking before the move means a throw leaves the old triangles and version in place.
    CheckTriangles(indices, vertices_.size(), "Mesh::SetTriangles");
    triangles_ = std::move(indices);
    Touch();
}

void Mesh::AssignVertices(std::span<const Vec3> v, std::size_t from) {
    AssignFrom(vertices_, v, from, "Mesh::AssignVertices");
    Touch();
}
void Mesh::AssignNormals(std::span<const Vec3> v, std::size_t from) {
    AssignFrom(normals_, v, from, "Mesh::AssignNormals");
    Touch();
}
void Mesh::AssignUv(std::span<const Vec2> v, std::size_t from) {
    AssignFrom(uv_, v, from, "Mesh::AssignUv");
    Touch();
}
void Mesh::AssignColors(std::span<const Rgba8> v, std::size_t from) {
    AssignFrom(colors_, v, from, "Mesh::AssignColors");
    Touch();
}
void Mesh::AssignTriangles(std::span<const std::uint32_t> indices, std::size_t from) {
    if (from % 3 != 0) throw std::out_of_range("Mesh::AssignTriangles: from is not a multiple of 3");
    // Only the incoming indices are checked here. The kept ones were checked when they were set,
    // possibly against more vertices, so the recalculations check again.
    CheckTriangles(indices, vertices_.size(), "Mesh::AssignTriangles");
    AssignFrom(triangles_, indices, from, "Mesh::AssignTriangles");
    Touch();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    // The name, the dynamic flag and the version survive; the version keeps counting, so the
    // emptied mesh still reads as an edit.
    bounds_ = {};
    Touch();
}

void Mesh::RecalculateNormals() {
    CheckIndices(triangles_, vertices_.size(), "Mesh::RecalculateNormals");
    std::vector<Vec3> n(vertices_.size());
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        std::uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        // Clockwise front faces in a left-handed world: (b - a) x (c - a) points to the front.
        Vec3 face = Vec3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        // The cross product is as long as twice the triangle's area, so adding it unnormalised
        // gives the area weighting: a right triangle with legs 1 and 2 adds length 2, one with
        // legs 1 and 1 adds length 1.
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (auto& v : n) v = v.Normalized();
    normals_ = std::move(n);
    Touch();
}

void Mesh::RecalculateTangents(std::size_t firstVertex, std::size_t firstIndex) {
    const std::size_t count = vertices_.size();
    CheckStart(firstVertex, count, "Mesh::RecalculateTangents", "first vertex");
    CheckStart(firstIndex, triangles_.size(), "Mesh::RecalculateTangents", "first index");
    // Normals and uv are read per vertex, so both must match the vertex count. Otherwise the
    // vertices from firstVertex on get a fixed +x tangent with a positive sign.
    if (normals_.size() != count || uv_.size() != count) {
        tangents_.resize(count);
        std::fill(tangents_.begin() + static_cast<std::ptrdiff_t>(firstVertex), tangents_.end(), Vec4(1, 0, 0, 1));
        Touch();
        return;
    }
    // Triples are read from firstIndex on, so it should be a multiple of 3; any other start would
    // group corners of different triangles.
    const std::span<const std::uint32_t> triangles = std::span(triangles_).subspan(firstIndex);
    CheckIndices(triangles, count, "Mesh::RecalculateTangents");
    tangents_.resize(count);
    std::vector<Vec3>& tan = tangentSums_;
    std::vector<Vec3>& bitan = bitangentSums_;
    const auto first = static_cast<std::ptrdiff_t>(firstVertex);
    // The buffers persist between calls, so the part about to be summed must be zeroed, or the
    // previous call's sums would leak into this one.
    tan.resize(count);
    bitan.resize(count);
    std::fill(tan.begin() + first, tan.end(), Vec3{});
    std::fill(bitan.begin() + first, bitan.end(), Vec3{});
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        std::uint32_t i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
        Vec3 e1 = vertices_[i1] - vertices_[i0];
        Vec3 e2 = vertices_[i2] - vertices_[i0];
        Vec2 d1 = uv_[i1] - uv_[i0];
        Vec2 d2 = uv_[i2] - uv_[i0];
        float det = d1.x * d2.y - d2.x * d1.y;
        // The determinant is twice the signed uv area. Uv edges (1, 0) and (2, 0) give 0: the
        // triangle has no usable uv direction and dividing would blow up, so it adds nothing.
        if (std::fabs(det) < 1e-12f) continue;
        float r = 1.0f / det;
        // Solves e1 = sdir * d1.x + tdir * d1.y and the same for e2. With d1 = (1, 0) and d2 = (0,
        // 1) the determinant is 1, sdir is e1 and tdir is e2.
        Vec3 sdir = (e1 * d2.y - e2 * d1.y) * r;
        Vec3 tdir = (e2 * d1.x - e1 * d2.x) * r;
        // Sums of vertices before firstVertex are left stale: their tangents are kept, not recomputed.
        for (std::uint32_t i : {i0, i1, i2}) {
            tan[i] += sdir;
            bitan[i] += tdir;
        }
    }
    for (std::size_t i = firstVertex; i < count; ++i) {
        const Vec3& n = normals_[i];
        // Subtracting the part along the normal makes the tangent perpendicular to it; this relies
        // on a unit-length normal.
        Vec3 t = (tan[i] - n * Vec3::Dot(n, tan[i])).Normalized();
        // The fallback crosses with right unless the normal lies close to the x axis, where that
        // product would nearly vanish; up is used then.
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
    // Starting from a real vertex keeps the origin out of the box: x values from 2 to 6 give
    // centre 4 and extent 2.
    Vec3 lo = vertices_[0], hi = vertices_[0];
    for (const auto& v : vertices_) {
        lo = Vec3::Min(lo, v);
        hi = Vec3::Max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

}  // namespace engine
