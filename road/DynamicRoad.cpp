#include "road/DynamicRoad.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/FloatText.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Mesh.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec4.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterialFieldReader.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "road/RoadPoint.h"

using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {
constexpr float kCurvatureDt = 0.01f;
constexpr float kNearestEpsilon = 0.001f;

/// What every mesh of one road is swept along: its points, the stretches of floor between its gaps,
/// rings per segment, texture scale.
struct RoadSweep {
    std::span<RoadPoint* const> points;
    std::span<const DynamicRoad::FloorStretch> stretches;
    int division = 0;
    /// Texture units per world unit: u across a face, v along the road.
    float uScale = 0.0f;
    float vScale = 0.0f;
};

/// Where a tube's box sits across the road.
enum class TubeAnchor { Centre, LeftEdge, RightEdge };

/// The box one mesh sweeps, in each ring's frame (x to the road's right, y up, z along it).
struct TubeSection {
    TubeAnchor anchor = TubeAnchor::Centre;
    /// Across the road, for a tube on an edge; a centred tube spans the road's width.
    float edgeWidth = 0.0f;
    float height = 0.0f;
    /// From the anchor to the box's centre.
    Vec3 offset{};
};

/// The arrays of the mesh being built.
struct TubeBuffers {
    std::vector<Vec3> vertices, normals;
    std::vector<Vec4> tangents;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> indices;
};

/// How far the texture's v has run along a tube, and from which ring's anchor it runs on.
struct VRun {
    Vec3 lastRing{};
    float vOffset = 0.0f;
};

/// A run of consecutive rings without a gap: one closed tube.
struct Block {
    int vertexBegin = 0;
    int vertexCount = 0;
};

enum class CapFacing { Backward, Forward };

/// Appends the ring at t of point's segment: eight vertices, two per face, so the faces stay flat-shaded.
void AddRing(TubeBuffers& out, VRun& run, const RoadSweep& sweep, const TubeSection& section, const RoadPoint& point,
             float t) {
    Vec3 pos, tangent;
    point.PositionCurve()->Evaluate(pos, tangent, t);
    const float dist = (pos - run.lastRing).Length();
    const Vec3 fwd = tangent.Normalized();
    const Vec3 right = Vec3::Cross(Vec3::Up(), fwd).Normalized();
    const Vec3 up = Vec3::Cross(fwd, right);
    const float w = point.WidthCurve()->Evaluate(t);

    float boxWidth = w;
    if (section.anchor != TubeAnchor::Centre) {
        pos = section.anchor == TubeAnchor::LeftEdge ? pos - right * (w * 0.5f) : pos + right * (w * 0.5f);
        boxWidth = section.edgeWidth;
    }
    const float v = dist * sweep.vScale + run.vOffset;
    const Vec3& offset = section.offset;
    const Vec3 c = pos + right * offset.x + up * offset.y + fwd * offset.z;
    const Vec3 hu = up * (section.height * 0.5f);
    const Vec3 hr = right * (boxWidth * 0.5f);
    const Vec3 tl = (c - hr) + hu, tr = (c + hr) + hu, bl = (c - hr) - hu, br = (c + hr) - hu;

    // u follows the road's width on every tube, walls included.
    const float uA = w * -0.5f * sweep.uScale;
    const float uB = -uA;
    const float uC = section.height * sweep.uScale + uB;
    const float uD = uA - section.height * sweep.uScale;

    out.vertices.insert(out.vertices.end(), {tl, tr, tr, br, br, bl, bl, tl});
    out.normals.insert(out.normals.end(), {up, up, right, right, -up, -up, -right, -right});
    out.uv.insert(out.uv.end(), {Vec2(uA, v), Vec2(uB, v), Vec2(uA, v), Vec2(uD, v), Vec2(uC, v), Vec2(uD, v),
                                 Vec2(uD, v), Vec2(uA, v)});
    out.tangents.insert(out.tangents.end(), 8, Vec4(fwd, 1.0f));

    // v runs on by the anchor's own distance, which for a wall is not the dist its ring's v used.
    run.vOffset += (pos - run.lastRing).Length() * sweep.vScale;
    run.lastRing = pos;
}

/// The floor's stretches: each runs from its first point's middle to the next end point's, or to
/// the last point's; after an end point the next point that is not one starts the next stretch.
std::vector<DynamicRoad::FloorStretch> StretchesOf(std::span<RoadPoint* const> points) {
    std::vector<DynamicRoad::FloorStretch> stretches;
    const int n = static_cast<int>(points.size());
    constexpr int kInGap = -1;
    int first = 0;
    for (int j = 0; j < n; ++j) {
        const bool end = points[static_cast<std::size_t>(j)]->IsEnd();
        if (first == kInGap) {
            if (end) continue;  // the gap goes on
            first = j;
        }
        if (end || j + 1 == n) {
            stretches.push_back({first, j});
            first = kInGap;
        }
    }
    return stretches;
}

/// Appends the rings of every stretch and returns the tubes they make. A stretch's rings run from its
/// first point's t = 0 to its last point's; the v run goes on across the gaps.
std::vector<Block> AddRings(TubeBuffers& out, const RoadSweep& sweep, const TubeSection& section) {
    std::vector<Block> blocks;
    const int division = sweep.division;
    const int half = division / 2;
    const int lastPoint = static_cast<int>(sweep.points.size()) - 1;
    VRun run{sweep.points.front()->Position()};
    for (const DynamicRoad::FloorStretch& stretch : sweep.stretches) {
        const int blockStart = static_cast<int>(out.vertices.size());
        for (int j = stretch.first; j <= stretch.last; ++j) {
            const RoadPoint& point = *sweep.points[static_cast<std::size_t>(j)];
            const int start = j == stretch.first ? half : 0;
            const int end = j == stretch.last ? half + 1 : division;
            for (int i = start; i < end; ++i)
                AddRing(out, run, sweep, section, point, static_cast<float>(i) / static_cast<float>(division) - 0.5f);
        }
        // Where the floor starts again at the last point it is one ring, and no tube.
        if (stretch.first != lastPoint)
            blocks.push_back({blockStart, static_cast<int>(out.vertices.size()) - blockStart});
    }
    return blocks;
}

/// Closes a tube's end with a copy of the ring starting at ringBegin, facing along the road or back.
void AddCap(TubeBuffers& out, int ringBegin, CapFacing facing) {
    const auto b = static_cast<std::size_t>(ringBegin);
    const auto s = static_cast<std::uint32_t>(out.vertices.size());
    const bool backward = facing == CapFacing::Backward;
    Vec3 normal = out.tangents[b].Xyz();
    if (backward) normal = -normal;
    const Vec4 capTangent(out.normals[b], 1.0f);
    for (std::size_t k = 0; k < 4; ++k) {
        out.vertices.push_back(out.vertices[b + 2 * k]);
        out.normals.push_back(normal);
        out.tangents.push_back(capTangent);
        out.uv.push_back(out.uv[b + 2 * k]);
    }
    if (backward)
        out.indices.insert(out.indices.end(), {s, s + 1, s + 2, s + 2, s + 3, s});
    else
        out.indices.insert(out.indices.end(), {s, s + 2, s + 1, s + 3, s + 2, s});
}

/// Joins each pair of neighbouring rings of block with four quads and caps both ends.
void CloseBlock(TubeBuffers& out, const Block& block) {
    const int rings = block.vertexCount / 8;
    if (block.vertexCount >= 16) {
        for (int r = 0; r + 1 < rings; ++r)
            for (int k = 0; k < 4; ++k) {
                auto a = static_cast<std::uint32_t>(block.vertexBegin + 8 * r + 2 * k);
                out.indices.insert(out.indices.end(), {a, a + 8, a + 1, a + 1, a + 8, a + 9});
            }
    }
    AddCap(out, block.vertexBegin, CapFacing::Backward);
    AddCap(out, block.vertexBegin + block.vertexCount - 8, CapFacing::Forward);
}

/// The mesh of section swept along the road: one closed tube per stretch between gaps.
std::shared_ptr<engine::Mesh> BuildTubeMesh(const std::string& name, const RoadSweep& sweep,
                                            const TubeSection& section) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetName(name);
    TubeBuffers buffers;
    for (const Block& block : AddRings(buffers, sweep, section)) CloseBlock(buffers, block);
    mesh->SetVertices(std::move(buffers.vertices));
    mesh->SetNormals(std::move(buffers.normals));
    mesh->SetTangents(std::move(buffers.tangents));
    mesh->SetUv(std::move(buffers.uv));
    mesh->SetTriangles(std::move(buffers.indices));
    mesh->RecalculateBounds();
    return mesh;
}
}  // namespace

void DynamicRoad::Describe(engine::Describer<DynamicRoad>& d) {
    d.Field("pointsRoot", &DynamicRoad::pointsRoot)
        .Field("division", &DynamicRoad::division)
        .Field("generateSide", &DynamicRoad::generateSide)
        .Field("sideHeight", &DynamicRoad::sideHeight)
        .Field("uScale", &DynamicRoad::uScale)
        .Field("vScale", &DynamicRoad::vScale)
        .Field("thickness", &DynamicRoad::thickness)
        .Field("floorMaterial", &DynamicRoad::floorMaterial)
        .Field("sideMaterial", &DynamicRoad::sideMaterial)
        .Field("physicMaterial", &DynamicRoad::physicMaterial)
        .Field("floorRenderer", &DynamicRoad::floorRenderer)
        .Optional()
        .Field("leftSideRenderer", &DynamicRoad::leftSideRenderer)
        .Optional()
        .Field("rightSideRenderer", &DynamicRoad::rightSideRenderer)
        .Optional();
}

void DynamicRoad::CollectRoadPoints(std::vector<RoadPoint*>& pointsOut, engine::GameObject& node) const {
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        engine::GameObject& child = node.Child(i);
        // The own flag only: a road may be authored under an inactive parent.
        if (!child.ActiveSelf()) continue;
        if (auto* point = child.GetComponent<RoadPoint>()) pointsOut.push_back(point);
        CollectRoadPoints(pointsOut, child);
    }
}

void DynamicRoad::Generate(bool deactiveSrcPoints) {
    engine::GameObject* root = pointsRoot.Get();
    if (!root) throw std::runtime_error("DynamicRoad.Generate: pointsRoot is not set on '" + Name() + "'");
    std::vector<RoadPoint*> points;
    CollectRoadPoints(points, *root);
    routeCurves_.clear();
    widthCurves_.clear();
    floor_.clear();
    if (points.size() < 2)
        throw std::out_of_range("DynamicRoad.Generate: '" + Name() + "' needs at least two active road points, found " +
                                std::to_string(points.size()));
    BuildCurves(points);
    floor_ = StretchesOf(points);
    BuildMeshes(points);
    if (deactiveSrcPoints) root->SetActive(false);
}

void DynamicRoad::BuildCurves(const std::vector<RoadPoint*>& points) {
    const std::size_t n = points.size();
    // Mirrored neighbours beyond both ends, so the chain passes through the first and the last point.
    const Vec3 first = points[0]->Position() * 2.0f - points[1]->Position();
    const Vec3 last = points[n - 1]->Position() * 2.0f - points[n - 2]->Position();
    const float widthFirst = 2.0f * points[0]->Width() - points[1]->Width();
    const float widthLast = 2.0f * points[n - 1]->Width() - points[n - 2]->Width();
    maxWidth_ = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        Vec3 p0 = i == 0 ? first : points[i - 1]->Position();
        Vec3 p1 = points[i]->Position();
        Vec3 p2 = i == n - 1 ? last : points[i + 1]->Position();
        float w0 = i == 0 ? widthFirst : points[i - 1]->Width();
        float w1 = points[i]->Width();
        float w2 = i == n - 1 ? widthLast : points[i + 1]->Width();
        maxWidth_ = std::max(maxWidth_, w1);
        auto position = std::make_shared<Brisko::QuadraticBSpline3>(p0, p1, p2, division);
        auto width = std::make_shared<Brisko::QuadraticBSpline>(w0, w1, w2);
        points[i]->SetCurves(position, width);
        routeCurves_.push_back(std::move(position));
        widthCurves_.push_back(std::move(width));
    }
}

void DynamicRoad::BuildMeshes(const std::vector<RoadPoint*>& points) {
    const RoadSweep sweep{
        .points = points, .stretches = floor_, .division = division, .uScale = uScale, .vScale = vScale};
    const TubeSection slab{.anchor = TubeAnchor::Centre, .height = thickness, .offset = Vec3(0, -thickness * 0.5f, 0)};
    engine::MeshRenderer& floor =
        AttachMesh(floorRenderer, GetGameObject(), floorMaterial, BuildTubeMesh("GeneratedFloor", sweep, slab));
    if (!generateSide) return;

    // Each wall stands just inside its edge of the floor.
    constexpr float kWallWidth = 0.52f;
    constexpr float kWallCentreInset = 0.2795f;
    const TubeSection leftWall{.anchor = TubeAnchor::LeftEdge,
                               .edgeWidth = kWallWidth,
                               .height = sideHeight,
                               .offset = Vec3(kWallCentreInset, sideHeight * 0.5f, 0)};
    const TubeSection rightWall{.anchor = TubeAnchor::RightEdge,
                                .edgeWidth = kWallWidth,
                                .height = sideHeight,
                                .offset = Vec3(-kWallCentreInset, sideHeight * 0.5f, 0)};
    AttachMesh(leftSideRenderer, floor.GetGameObject(), sideMaterial,
               BuildTubeMesh("GeneratedSideLeft", sweep, leftWall));
    AttachMesh(rightSideRenderer, floor.GetGameObject(), sideMaterial,
               BuildTubeMesh("GeneratedSideRight", sweep, rightWall));
}

engine::MeshRenderer& DynamicRoad::AttachMesh(engine::Ref<engine::MeshRenderer>& slot, engine::GameObject& parent,
                                              const std::shared_ptr<engine::Material>& material,
                                              const std::shared_ptr<engine::Mesh>& mesh) {
    engine::MeshRenderer* renderer = slot.Get();
    engine::MeshFilter* filter = nullptr;
    engine::MeshCollider* collider = nullptr;
    if (!renderer) {
        engine::GameObject* object = GetEngine().CreateGameObject(mesh->Name());
        renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(material);
        filter = object->AddComponent<engine::MeshFilter>();
        if (physicMaterial) collider = object->AddComponent<engine::MeshCollider>();
    } else {
        engine::GameObject& object = renderer->GetGameObject();
        filter = object.GetComponent<engine::MeshFilter>();
        // A renderer assigned in the template may come without a filter.
        if (!filter) filter = object.AddComponent<engine::MeshFilter>();
        collider = object.GetComponent<engine::MeshCollider>();
        if (physicMaterial && !collider) {
            collider = object.AddComponent<engine::MeshCollider>();
        } else if (!physicMaterial && collider) {
            engine::Destroy(collider);
            collider = nullptr;
        }
    }
    filter->SetSharedMesh(mesh);
    if (collider) {
        collider->SetSharedMesh(mesh);
        collider->SetMaterial(physicMaterial);
    }
    slot = renderer;
    renderer->GetGameObject().SetParent(&parent, false);
    return *renderer;
}

std::vector<Vec3> DynamicRoad::GetRoutePoints() const {
    std::vector<Vec3> out;
    if (routeCurves_.empty()) return out;
    out.reserve(routeCurves_.size() * 2 - 1);
    for (std::size_t i = 0; i + 1 < routeCurves_.size(); ++i) {
        out.push_back(routeCurves_[i]->Evaluate(0.0f));
        out.push_back(routeCurves_[i]->Evaluate(0.5f));
    }
    out.push_back(routeCurves_.back()->Evaluate(0.0f));
    return out;
}

std::vector<Vec3> DynamicRoad::GetRouteEdgePoints() const {
    std::vector<Vec3> out;
    const int n = static_cast<int>(routeCurves_.size());
    for (int i = 0; i < n; ++i) {
        // The road runs from the first segment's middle to the last one's.
        const float from = i == 0 ? 0.0f : -0.5f;
        const float to = i == n - 1 ? 0.0f : 0.5f;
        for (float t = from; t <= to; t += 0.25f) {
            PointInfo info;
            FillPlace(info, i, t);
            const Vec3 half = info.rotation * Vec3(info.width * 0.5f, 0, 0);
            out.push_back(info.center - half);
            out.push_back(info.center + half);
        }
    }
    return out;
}

bool DynamicRoad::HasFloor(int curveIndex, float t) const {
    return std::any_of(floor_.begin(), floor_.end(), [&](const FloorStretch& stretch) {
        const bool fromStart = curveIndex > stretch.first || (curveIndex == stretch.first && t >= 0.0f);
        const bool toEnd = curveIndex < stretch.last || (curveIndex == stretch.last && t <= 0.0f);
        return fromStart && toEnd;
    });
}

float DynamicRoad::WidthAt(int index, float t) const {
    return widthCurves_.at(static_cast<std::size_t>(index))->Evaluate(t);
}

void DynamicRoad::FillPlace(PointInfo& info, int index, float t) const {
    const auto& curve = *routeCurves_.at(static_cast<std::size_t>(index));
    Vec3 position, tangent;
    curve.Evaluate(position, tangent, t);
    info.center = position;
    info.rotation = Quat::LookRotation(tangent, Vec3::Up());
    info.width = WidthAt(index, t);
    info.intervalT = t;
    info.intervalIndex = index;
    info.curvature = curve.EvaluateCurvature(t, kCurvatureDt);
}

bool DynamicRoad::GetRoadPointInfo(const Vec3& position, PointInfo& output) const {
    float best = engine::Mathf::kMax;
    bool found = false;
    for (std::size_t i = 0; i < routeCurves_.size(); ++i) {
        const auto& curve = *routeCurves_[i];
        float reach = curve.boundingSphereRadius + maxWidth_;
        if ((position - curve.boundingSphereCenter).SqrLength() > reach * reach) continue;
        Vec3 nearest, tangent;
        float t = 0.0f;
        if (!curve.GetNearest(nearest, tangent, t, position, kNearestEpsilon)) continue;
        float dist2 = (nearest - position).SqrLength();
        float w = widthCurves_[i]->Evaluate(t);
        // The full width on purpose: a rider half a road width past the edge still counts as on it.
        if (dist2 < best && dist2 <= w * w) {
            output.intervalT = t;
            output.intervalIndex = static_cast<int>(i);
            output.center = nearest;
            output.rotation = Quat::LookRotation(tangent, Vec3::Up());
            output.width = w;
            found = true;
            best = dist2;
        }
    }
    if (output.intervalIndex >= 0)
        output.curvature = routeCurves_.at(static_cast<std::size_t>(output.intervalIndex))
                               ->EvaluateCurvature(output.intervalT, kCurvatureDt);
    return found;
}

void DynamicRoad::GetRoadPointOffseted(const PointInfo& currentPointInfo, PointInfo& pointInfoOut, float offset) const {
    int i = currentPointInfo.intervalIndex;
    float length = routeCurves_.at(static_cast<std::size_t>(i))->Length();
    float done = (currentPointInfo.intervalT + 0.5f) * length;
    float left = length - done;
    const int lastIndex = static_cast<int>(routeCurves_.size()) - 1;
    while (left < offset && i < lastIndex) {
        ++i;
        offset -= left;
        left = routeCurves_[static_cast<std::size_t>(i)]->Length();
        done = 0.0f;
    }
    float t = (done + offset) / routeCurves_[static_cast<std::size_t>(i)]->Length() - 0.5f;
    FillPlace(pointInfoOut, i, t);
}

DynamicRoad::PointInfo DynamicRoad::GetPointInfo(int curveIndex, float lengthFromBegin) const {
    float t = routeCurves_.at(static_cast<std::size_t>(curveIndex))->ConvertLengthToT(lengthFromBegin);
    PointInfo info;
    FillPlace(info, curveIndex, t);
    engine::Log::Info("GetPointInfo " + std::to_string(curveIndex) + " " + engine::FloatText::Format(lengthFromBegin) +
                      " " + engine::FloatText::Format(t));
    return info;
}

std::vector<DynamicRoad::PointInfo> DynamicRoad::GetPointsOnRoad(float interval) const {
    // A zero or negative spacing would never reach the end of a segment.
    if (!(interval > 0.0f))
        throw std::invalid_argument("DynamicRoad.GetPointsOnRoad: interval must be positive, got " +
                                    engine::FloatText::Format(interval));
    float total = 0.0f;
    for (const auto& c : routeCurves_) total += c->Length();
    engine::Log::Info("TotalLength: " + engine::FloatText::Format(total) +
                      " interval=" + engine::FloatText::Format(interval));

    std::vector<PointInfo> out;
    float carry = 0.0f;
    for (std::size_t i = 0; i < routeCurves_.size(); ++i) {
        float length = routeCurves_[i]->Length();
        float s, end;
        if (i == 0) {
            s = length * 0.5f;
            end = length;
        } else {
            s = carry;
            end = i + 1 == routeCurves_.size() ? length * 0.5f : length;
        }
        while (s + interval <= end) {
            s += interval;
            out.push_back(GetPointInfo(static_cast<int>(i), s));
        }
        carry = s - end;
    }
    return out;
}
