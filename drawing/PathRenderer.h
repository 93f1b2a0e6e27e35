#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "game/ManualUpdatableBehaviour.h"
#include "platform/core/Describer.h"
#include "platform/core/Ref.h"
#include "platform/core/Rgba8.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

namespace engine {
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

/// Draws a polyline as a flat ribbon in the x-z plane of its own object (every vertex at y = 0, heights
/// ignored), with a colour per point and optional half-disc caps. Points are appended by the caller;
/// the mesh is rebuilt from all of them at most once per tick. A point of alpha 0 fades the ribbon out
/// towards it, given a material that uses the vertex colour.
class PathRenderer : public ManualUpdatableBehaviour {
public:
    static void Describe(engine::Describer<PathRenderer>& d);

    /// Creates the mesh "PathRendererMesh", hands it to meshFilter and takes a private instance of
    /// meshRenderer's material. Runs once; throws std::runtime_error when either reference is unset.
    void ManualStart() override;
    /// Rebuilds the mesh if points changed since the last tick.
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
    /// A point as a vertex: its x and z, and its y only when followHeights.
    engine::Vec3 Place(const engine::Vec3& point) const;
    void SetAuthoredPositions(std::vector<engine::Vec3> points);
    void UpdateMesh();
    void GenerateMesh();
    engine::Vec3 StartDirection() const;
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
};
