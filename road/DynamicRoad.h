#pragma once

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describer.h"
#include "platform/core/Quat.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec3.h"
#include "toolkit/QuadraticBSpline.h"
#include "toolkit/QuadraticBSpline3.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class MeshRenderer;
struct PhysicMaterial;
}  // namespace engine

class RoadPoint;

/// A level's road, built at level start from the RoadPoints under pointsRoot: a chain of
/// centre-line and width segments (one per point), the floor and side-wall meshes swept along it,
/// and the queries that locate a point on it.
class DynamicRoad : public engine::Behaviour {
public:
    /// Where on the road a point lies. A new record is all zeros (the rotation too).
    class PointInfo {
    public:
        /// Look rotation of the centre-line tangent with world up: +z along the road, +x to its right.
        engine::Quat rotation{0, 0, 0, 0};
        engine::Vec3 center{};
        /// Full width, edge to edge.
        float width = 0.0f;
        /// Change of the unit tangent per unit of parameter (dt = 0.01).
        float curvature = 0.0f;
        float intervalT = 0.0f;
        int intervalIndex = 0;
    };

    /// An unbroken run of floor, from curve first's middle (t = 0) to curve last's. An end point
    /// cuts the floor at its middle and the next point that is not one starts it again at its own.
    /// A stretch may have no length: an end point first, or the floor starting again at the last
    /// point.
    struct FloorStretch {
        int first = 0;
        int last = 0;
        bool operator==(const FloorStretch&) const = default;
    };

    static void Describe(engine::Describer<DynamicRoad>& d);

    /// Builds the curve chain and the meshes ("GeneratedFloor" under the road's object, the side walls
    /// under the floor); then, if deactiveSrcPoints, deactivates pointsRoot. The meshes hold world
    /// positions, so they line up with the route only while the road's object sits at the origin.
    /// Needs at least two active road points (std::out_of_range otherwise).
    void Generate(bool deactiveSrcPoints);
    /// The centre-line chain, one segment per road point, in road order.
    const std::vector<std::shared_ptr<Brisko::QuadraticBSpline3>>& GetCurves() const { return routeCurves_; }
    /// P(0), the midpoint towards P(1), segment 1 at t = 0, ... , P(n-1): 2n - 1 points.
    std::vector<engine::Vec3> GetRoutePoints() const;
    /// The road's two edges (the centre moved half the width to either side, at the centre's
    /// height) at quarter steps of every segment, where the road is built: what a view must hold to
    /// show the whole road, not just its centre line.
    std::vector<engine::Vec3> GetRouteEdgePoints() const;
    /// Where the floor is, in road order: the meshes are swept along these stretches, and the route
    /// between two of them (or after the last, when end points close the road) is a gap.
    const std::vector<FloorStretch>& FloorStretches() const { return floor_; }
    /// Whether the route place at t of curve curveIndex has floor under it; a stretch's two ends do.
    bool HasFloor(int curveIndex, float t) const;
    /// The largest road point width.
    float MaxWidth() const { return maxWidth_; }

    /// Locates position on the road into output; false (output keeps its place, only the curvature
    /// is recomputed) when no segment is within a full road width of it. Allocates nothing.
    bool GetRoadPointInfo(const engine::Vec3& position, PointInfo& output) const;
    /// The place offset world units further along the route from currentPointInfo (unclamped).
    void GetRoadPointOffseted(const PointInfo& currentPointInfo, PointInfo& pointInfoOut, float offset) const;
    /// Places every interval world units along the route from the first point; interval must be
    /// positive (std::invalid_argument otherwise). Logs the total and each sample.
    std::vector<PointInfo> GetPointsOnRoad(float interval) const;
    /// The place at arc length lengthFromBegin from the start (t = -0.5) of segment curveIndex.
    PointInfo GetPointInfo(int curveIndex, float lengthFromBegin) const;

    // Editor-set fields.
    engine::Ref<engine::GameObject> pointsRoot;
    int division = 16;
    bool generateSide = true;
    float sideHeight = 0.24f;
    float uScale = 0.07692308f;
    float vScale = 0.02f;
    float thickness = 10.0f;
    std::shared_ptr<engine::Material> floorMaterial;
    std::shared_ptr<engine::Material> sideMaterial;
    std::shared_ptr<engine::PhysicMaterial> physicMaterial;
    engine::Ref<engine::MeshRenderer> floorRenderer;
    engine::Ref<engine::MeshRenderer> leftSideRenderer;
    engine::Ref<engine::MeshRenderer> rightSideRenderer;

private:
    void CollectRoadPoints(std::vector<RoadPoint*>& pointsOut, engine::GameObject& node) const;
    /// One centre-line and one width segment per point, each point given its own.
    void BuildCurves(const std::vector<RoadPoint*>& points);
    /// The floor and, with generateSide, the side walls under it.
    void BuildMeshes(const std::vector<RoadPoint*>& points);
    /// Shows mesh under parent through the renderer in slot, or through a new object named after the mesh
    /// that slot then holds; adds or drops its collider as physicMaterial says.
    engine::MeshRenderer& AttachMesh(engine::Ref<engine::MeshRenderer>& slot, engine::GameObject& parent,
                                     const std::shared_ptr<engine::Material>& material,
                                     const std::shared_ptr<engine::Mesh>& mesh);
    float WidthAt(int index, float t) const;
    void FillPlace(PointInfo& info, int index, float t) const;

    std::vector<std::shared_ptr<Brisko::QuadraticBSpline3>> routeCurves_;
    std::vector<std::shared_ptr<Brisko::QuadraticBSpline>> widthCurves_;
    float maxWidth_ = 0.0f;
    std::vector<FloorStretch> floor_;
};
