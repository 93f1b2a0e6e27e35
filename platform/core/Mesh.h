#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Rgba8.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/core/Vec4.h"

namespace engine {

/// Axis-aligned box.
struct Bounds {
    Vec3 center{};
    Vec3 extents{};
    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.0f; }
    /// The box from its lowest to its highest corner.
    static Bounds FromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

/// Mesh data: vertex streams and the triangle list of sub-mesh 0. The renderer uploads it and the
/// physics builds colliders from it; both notice edits through Version(). Shared through
/// std::shared_ptr by the components that use it.
class Mesh {
public:
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<Vec3>& Normals() const { return normals_; }
    /// xyz the tangent direction, w the bitangent sign.
    const std::vector<Vec4>& Tangents() const { return tangents_; }
    const std::vector<Vec2>& Uv() const { return uv_; }
    const std::vector<Rgba8>& Colors() const { return colors_; }
    /// Three indices per triangle; clockwise as seen from the front.
    const std::vector<std::uint32_t>& Triangles() const { return triangles_; }

    void SetVertices(std::vector<Vec3> v);
    void SetNormals(std::vector<Vec3> v);
    void SetTangents(std::vector<Vec4> v);
    void SetUv(std::vector<Vec2> v);
    void SetColors(std::vector<Rgba8> v);
    /// Throws std::out_of_range when an index is past the vertices or the count is not a multiple of 3.
    void SetTriangles(std::vector<std::uint32_t> indices);

    /// Copies into the mesh's own streams, reusing their capacity: a caller that rebuilds every frame
    /// keeps its buffers and neither side allocates once both have grown. With from, the stream keeps
    /// its first from elements and the copy replaces the rest, so a mesh that changes only at its end
    /// (a growing trail) rewrites only that. Each throws std::out_of_range when from is past the
    /// stream's end; AssignTriangles also as SetTriangles does (checking the indices it copies, and a
    /// from that is not a multiple of 3).
    void AssignVertices(std::span<const Vec3> v, std::size_t from = 0);
    void AssignNormals(std::span<const Vec3> v, std::size_t from = 0);
    void AssignUv(std::span<const Vec2> v, std::size_t from = 0);
    void AssignColors(std::span<const Rgba8> v, std::size_t from = 0);
    void AssignTriangles(std::span<const std::uint32_t> indices, std::size_t from = 0);
    /// Removes every stream and triangle; the streams keep their capacity.
    void Clear();

    /// Tangents from positions, normals and uv (Lengyel's method); needs all three.
    /// Both throw std::out_of_range when an index is past the vertices (shrunk since SetTriangles).
    void RecalculateTangents() { RecalculateTangents(0, 0); }
    /// The same for the vertices from firstVertex on, summed over the triangles from index firstIndex
    /// on; earlier tangents are kept. When no triangle before firstIndex uses a vertex from firstVertex
    /// on, the result is bit for bit that of the whole recalculation. Throws std::out_of_range when
    /// either is past its list's end or an index it reads is past the vertices.
    void RecalculateTangents(std::size_t firstVertex, std::size_t firstIndex);
    /// Normals as the area-weighted sum of the faces around each vertex.
    void RecalculateNormals();
    void RecalculateBounds();
    /// For a caller that keeps the box of what it writes (a mesh that grows at its end).
    void SetBounds(const Bounds& bounds) { bounds_ = bounds; }
    const Bounds& GetBounds() const { return bounds_; }

    /// Hint that the mesh is edited often (the renderer keeps a streaming buffer).
    void MarkDynamic() { dynamic_ = true; }
    bool IsDynamic() const { return dynamic_; }
    /// Grows on every edit.
    std::uint64_t Version() const { return version_; }

private:
    void Touch() { ++version_; }

    std::string name_;
    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec4> tangents_;
    std::vector<Vec2> uv_;
    std::vector<Rgba8> colors_;
    std::vector<std::uint32_t> triangles_;
    // RecalculateTangents' sums, kept so that a mesh rebuilt every frame does not allocate them anew.
    std::vector<Vec3> tangentSums_;
    std::vector<Vec3> bitangentSums_;
    Bounds bounds_{};
    bool dynamic_ = false;
    std::uint64_t version_ = 0;
};

}  // namespace engine
