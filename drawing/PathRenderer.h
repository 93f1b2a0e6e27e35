#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Describer.h"
#include "platform/core/Ref.h"
#include "platform/core/Rgba8.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "toolkit/ManualUpdatableBehaviour.h"

namespace engine {
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

/// Draws a polyline as a flat ribbon in the x-z plane of its own object (every vertex at y = 0, heights
/// ignored), with a colour per point and optional half-disc caps. Points are appended by the caller;
/// the mesh is updated at most once per tick. A point of alpha 0 fades the ribbon out towards it,
/// given a material that uses the vertex colour.
///
/// Points appended to an open ribbon rewrite only the end they change (the last pair's join, the new
/// pairs, both caps, which move), so a trail costs the same each frame however long it grows; the
/// mesh is bit for bit the one a rebuild from every point gives. Anything else rebuilds: Set, Clear,
/// a looped ribbon, randomVBegin (a fresh v per build), a field changed since the last build, and
/// points that all lie on one spot in x-z (the first step with a length sets the start direction).
class PathRenderer : public ManualUpdatableBehaviour {
public:
    static void Describe(engine::Describer<PathRenderer>& d);

    /// Creates the mesh "PathRendererMesh", hands it to meshFilter and takes a private instance of
    /// meshRenderer's material. Runs once; throws std::runtime_error when either reference is unset.
    void ManualStart() override;
    /// Updates the mesh if points changed since the last tick.
    void ManualUpdate(float deltaTime) override;

    /// Appends a point in opaque white. Points are not filtered: spacing is the caller's job.
    void Add(const engine::Vec3& point);
    void Add(const engine::Vec3& point, const engine::Rgba8& color);
    /// Replaces every point by points, in opaque white, and stamps LastUpdateTime with the engine time.
    void Set(std::span<const engine::Vec3> points);
    /// Removes every point and empties the mesh at once.
    void Clear();
    void Show();
    void Hide();

    int PointCount() const { return static_cast<int>(positions_.size()); }
    /// Throws std::out_of_range when there is no point.
    const engine::Vec3& LastPoint() const;
    const std::vector<engine::Vec3>& GetPositions() const { return positions_; }
    /// One per point, in the order of GetPositions.
    const std::vector<engine::Rgba8>& GetColors() const { return colors_; }
    /// The private instance of the renderer's material; none before ManualStart.
    const std::shared_ptr<engine::Material>& Material() const { return materialInstance_; }
    /// Engine time, in seconds, of the last Set.
    float LastUpdateTime() const { return lastUpdateTime_; }

    // Editor-set fields.
    engine::Ref<engine::MeshRenderer> meshRenderer;
    engine::Ref<engine::MeshFilter> meshFilter;
    /// Full width, in world units.
    float width = 1.0f;
    /// Texture v per world unit of x-z length.
    float vPerMeter = 1.0f;
    /// v at the first point, unless randomVBegin.
    float vBegin = 0.0f;
    /// u on the left and the right edge.
    float uBegin = 0.0f;
    float uEnd = 1.0f;
    /// How far the vertex normals lean outward from straight up.
    float normalBend = 0.0f;
    /// Triangles per round end; below 2, or on a looped ribbon, the ends are square.
    int endRoundingDivision = 8;
    /// Joins the last point to the first.
    bool looped = false;
    /// Starts v at a fresh engine random number in 0..1 on every rebuild.
    bool randomVBegin = false;
    /// Vertices take the height of their point instead of lying at y = 0, so a trail laid on a road
    /// that climbs and falls stays on it. Directions, widths and v still use x and z only.
    bool followHeights = false;

private:
    /// The fields a build reads; a change between two builds makes the next one a rebuild.
    struct Shape {
        float width, vPerMeter, vBegin, uBegin, uEnd, normalBend;
        int endRoundingDivision;
        bool looped, randomVBegin, followHeights;
        bool operator==(const Shape&) const = default;
    };

    /// A point as a vertex: its x and z, and its y only when followHeights.
    engine::Vec3 Place(const engine::Vec3& point) const;
    Shape CurrentShape() const;
    void SetAuthoredPositions(std::vector<engine::Vec3> points);
    void UpdateMesh();
    void AppendToMesh();
    /// The pairs of points first.. into the scratch lists, which hold the pairs before first; prevDir
    /// is the direction into point first and v its texture v. Leaves endDir_ and endV_ at the last point.
    void GenerateBody(std::size_t first, engine::Vec3 prevDir, float v);
    void GenerateCaps();
    /// Hands the scratch lists from vertex and index from on to the mesh; earlier ones are already
    /// there. Tangents are summed again from tangentVertex and tangentIndex on.
    void HandOver(std::size_t from, std::size_t fromIndex, std::size_t tangentVertex, std::size_t tangentIndex);
    /// The first step with an x-z length (for a ring, the closing step back to the first point); none
    /// when every point lies on one spot.
    std::optional<engine::Vec3> StartDirection() const;
    void RoundEnd(const engine::Vec3& endPoint, const engine::Vec3& outward, const engine::Rgba8& color, float v,
                  bool isBeginning);
    void AddNormals(const engine::Vec3& side);
    void FillIndices(std::uint32_t baseVertexIndex);

    std::vector<engine::Vec3> positions_;
    std::vector<engine::Rgba8> colors_;
    float lastUpdateTime_ = 0.0f;
    std::shared_ptr<engine::Mesh> mesh_;
    std::shared_ptr<engine::Material> materialInstance_;
    std::vector<engine::Vec3> tmpPositions_;
    std::vector<engine::Vec2> tmpUv_;
    std::vector<engine::Vec3> tmpNormals_;
    std::vector<engine::Rgba8> tmpColors_;
    std::vector<std::uint32_t> tmpIndices_;
    bool dirty_ = false;
    /// Points in the mesh that appended points may build on; 0 when the next build is a rebuild.
    std::size_t builtPoints_ = 0;
    Shape builtShape_{};
    engine::Vec3 firstDir_{};
    engine::Vec3 endDir_{};
    float endV_ = 0.0f;
    /// The box of the body vertices before the last pair's, which appending leaves as they are.
    engine::Vec3 settledLo_{};
    engine::Vec3 settledHi_{};
};
