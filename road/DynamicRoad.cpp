#include "road/DynamicRoad.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/FloatText.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Mesh.h"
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
        .Field("leftSideRenderer", &DynamicRoad::leftSideRenderer)
        .Field("rightSideRenderer", &DynamicRoad::rightSideRenderer);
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
    routeCurves.clear();
    widthCurves.clear();
    const std::size_t n = points.size();
    if (n < 2)
        throw std::out_of_range("DynamicRoad.Generate: '" + Name() + "' needs at least two active road points, found " +
                                std::to_string(n));

    const Vec3 first = points[0]->Position() * 2.0f - points[1]->Position();
    const Vec3 last = points[n - 1]->Position() * 2.0f - points[n - 2]->Position();
    const float widthFirst = 2.0f * points[0]->Width() - points[1]->Width();
    const float widthLast = 2.0f * points[n - 1]->Width() - points[n - 2]->Width();
    maxWidth = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        Vec3 p0 = i == 0 ? first : points[i - 1]->Position();
        Vec3 p1 = points[i]->Position();
        Vec3 p2 = i == n - 1 ? last : points[i + 1]->Position();
        float w0 = i == 0 ? widthFirst : points[i - 1]->Width();
        float w1 = points[i]->Width();
        float w2 = i == n - 1 ? widthLast : points[i + 1]->Width();
        maxWidth = std::max(maxWidth, w1);
        auto position = std::make_shared<Brisko::QuadraticBSpline3>(p0, p1, p2, division);
        auto width = std::make_shared<Brisko::QuadraticBSpline>(w0, w1, w2);
        points[i]->SetCurves(position, width);
        routeCurves.push_back(std::move(position));
        widthCurves.push_back(std::move(width));
    }

    engine::MeshRenderer* floor =
        GenerateMesh(floorRenderer.Get(), "GeneratedFloor", floorMaterial, points, division, false, false, 0.0f,
                     thickness, Vec3(0, -thickness * 0.5f, 0), physicMaterial, uScale, vScale);
    floorRenderer = floor;
    floor->GetGameObject().SetParent(&GetGameObject(), false);
    if (generateSide) {
        engine::MeshRenderer* left =
            GenerateMesh(leftSideRenderer.Get(), "GeneratedSideLeft", sideMaterial, points, division, true, true,
                         0.52f, sideHeight, Vec3(0.2795f, sideHeight * 0.5f, 0), physicMaterial, uScale, vScale);
        leftSideRenderer = left;
        left->GetGameObject().SetParent(&floor->GetGameObject(), false);
        engine::MeshRenderer* right =
            GenerateMesh(rightSideRenderer.Get(), "GeneratedSideRight", sideMaterial, points, division, true, false,
                         0.52f, sideHeight, Vec3(-0.2795f, sideHeight * 0.5f, 0), physicMaterial, uScale, vScale);
        rightSideRenderer = right;
        right->GetGameObject().SetParent(&floor->GetGameObject(), false);
    }

    if (deactiveSrcPoints) root->SetActive(false);
}

engine::MeshRenderer* DynamicRoad::GenerateMesh(engine::MeshRenderer* currentRenderer, const std::string& name,
                                                const std::shared_ptr<engine::Material>& material,
                                                const std::vector<RoadPoint*>& points, int division, bool isSide,
                                                bool isLeftSide, float sideWidth, float thickness, const Vec3& offset,
                                                const std::shared_ptr<engine::PhysicMaterial>& physicMaterial,
                                                float uScale, float vScale) {
    std::shared_ptr<engine::Mesh> mesh =
        GenerateQuadTube(name, points, isSide, isLeftSide, sideWidth, thickness, offset, division, uScale, vScale);
    engine::MeshRenderer* renderer = currentRenderer;
    engine::MeshFilter* filter = nullptr;
    engine::MeshCollider* collider = nullptr;
    if (!renderer) {
        engine::GameObject* object = GetEngine().CreateGameObject(name);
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
    return renderer;
}

std::vector<Vec3> DynamicRoad::GetRoutePoints() const {
    std::vector<Vec3> out;
    if (routeCurves.empty()) return out;
    out.reserve(routeCurves.size() * 2 - 1);
    for (std::size_t i = 0; i + 1 < routeCurves.size(); ++i) {
        out.push_back(routeCurves[i]->Evaluate(0.0f));
        out.push_back(routeCurves[i]->Evaluate(0.5f));
    }
    out.push_back(routeCurves.back()->Evaluate(0.0f));
    return out;
}

float DynamicRoad::WidthAt(int index, float t) const { return widthCurves.at(static_cast<std::size_t>(index))->Evaluate(t); }

void DynamicRoad::FillPlace(PointInfo& info, int index, float t) const {
    const auto& curve = *routeCurves.at(static_cast<std::size_t>(index));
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
    for (std::size_t i = 0; i < routeCurves.size(); ++i) {
        const auto& curve = *routeCurves[i];
        float reach = curve.boundingSphereRadius + maxWidth;
        if ((position - curve.boundingSphereCenter).SqrLength() > reach * reach) continue;
        Vec3 nearest, tangent;
        float t = 0.0f;
        if (!curve.GetNearest(nearest, tangent, t, position, kNearestEpsilon)) continue;
        float dist2 = (nearest - position).SqrLength();
        float w = widthCurves[i]->Evaluate(t);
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
        output.curvature = routeCurves.at(static_cast<std::size_t>(output.intervalIndex))
                               ->EvaluateCurvature(output.intervalT, kCurvatureDt);
    return found;
}

void DynamicRoad::GetRoadPointOffseted(const PointInfo& currentPointInfo, PointInfo& pointInfoOut, float offset) const {
    int i = currentPointInfo.intervalIndex;
    float length = routeCurves.at(static_cast<std::size_t>(i))->Length();
    float done = (currentPointInfo.intervalT + 0.5f) * length;
    float left = length - done;
    const int lastIndex = static_cast<int>(routeCurves.size()) - 1;
    while (left < offset && i < lastIndex) {
        ++i;
        offset -= left;
        left = routeCurves[static_cast<std::size_t>(i)]->Length();
        done = 0.0f;
    }
    float t = (done + offset) / routeCurves[static_cast<std::size_t>(i)]->Length() - 0.5f;
    FillPlace(pointInfoOut, i, t);
}

DynamicRoad::PointInfo DynamicRoad::GetPointInfo(int curveIndex, float lengthFromBegin) const {
    float t = routeCurves.at(static_cast<std::size_t>(curveIndex))->ConvertLengthToT(lengthFromBegin);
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
    for (const auto& c : routeCurves) total += c->Length();
    engine::Log::Info("TotalLength: " + engine::FloatText::Format(total) + " interval=" + engine::FloatText::Format(interval));

    std::vector<PointInfo> out;
    float carry = 0.0f;
    for (std::size_t i = 0; i < routeCurves.size(); ++i) {
        float length = routeCurves[i]->Length();
        float s, end;
        if (i == 0) {
            s = length * 0.5f;
            end = length;
        } else {
            s = carry;
            end = i + 1 == routeCurves.size() ? length * 0.5f : length;
        }
        while (s + interval <= end) {
            s += interval;
            out.push_back(GetPointInfo(static_cast<int>(i), s));
        }
        carry = s - end;
    }
    return out;
}

Vec3 DynamicRoad::AddTubeVertices(std::vector<Vec3>& vertices, std::vector<Vec3>& normals, std::vector<Vec4>& tangents,
                                  std::vector<Vec2>& uv, const RoadPoint& point, float t, bool isSide, bool isLeftSide,
                                  float sideWidth, float thickness, const Vec3& offset, const Vec3& prevPoint,
                                  float vOffset, float uScale, float vScale) {
    Vec3 pos, tangent;
    point.PositionCurve()->Evaluate(pos, tangent, t);
    const float dist = (pos - prevPoint).Length();
    const Vec3 fwd = tangent.Normalized();
    const Vec3 right = Vec3::Cross(Vec3::Up(), fwd).Normalized();
    const Vec3 up = Vec3::Cross(fwd, right);
    const float w = point.WidthCurve()->Evaluate(t);

    float boxWidth = w;
    if (isSide) {
        pos = isLeftSide ? pos - right * (w * 0.5f) : pos + right * (w * 0.5f);
        boxWidth = sideWidth;
    }
    const float v = dist * vScale + vOffset;
    const Vec3 c = pos + right * offset.x + up * offset.y + fwd * offset.z;
    const Vec3 hu = up * (thickness * 0.5f);
    const Vec3 hr = right * (boxWidth * 0.5f);
    const Vec3 tl = (c - hr) + hu, tr = (c + hr) + hu, bl = (c - hr) - hu, br = (c + hr) - hu;

    const float uA = w * -0.5f * uScale;
    const float uB = -uA;
    const float uC = thickness * uScale + uB;
    const float uD = uA - thickness * uScale;

    vertices.insert(vertices.end(), {tl, tr, tr, br, br, bl, bl, tl});
    normals.insert(normals.end(), {up, up, right, right, -up, -up, -right, -right});
    uv.insert(uv.end(), {Vec2(uA, v), Vec2(uB, v), Vec2(uA, v), Vec2(uD, v), Vec2(uC, v), Vec2(uD, v), Vec2(uD, v),
                         Vec2(uA, v)});
    tangents.insert(tangents.end(), 8, Vec4(fwd, 1.0f));
    return pos;
}

void DynamicRoad::GenerateTubeRid(std::vector<Vec3>& vertices, std::vector<Vec3>& normals, std::vector<Vec4>& tangents,
                                  std::vector<Vec2>& uv, std::vector<std::uint32_t>& indices, int vertexBegin,
                                  bool isBackward) {
    const auto b = static_cast<std::size_t>(vertexBegin);
    const auto s = static_cast<std::uint32_t>(vertices.size());
    Vec3 normal = tangents[b].Xyz();
    if (isBackward) normal = -normal;
    const Vec4 capTangent(normals[b], 1.0f);
    for (std::size_t k = 0; k < 4; ++k) {
        vertices.push_back(vertices[b + 2 * k]);
        normals.push_back(normal);
        tangents.push_back(capTangent);
        uv.push_back(uv[b + 2 * k]);
    }
    if (isBackward)
        indices.insert(indices.end(), {s, s + 1, s + 2, s + 2, s + 3, s});
    else
        indices.insert(indices.end(), {s, s + 2, s + 1, s + 3, s + 2, s});
}

std::shared_ptr<engine::Mesh> DynamicRoad::GenerateQuadTube(const std::string& meshName,
                                                            const std::vector<RoadPoint*>& points, bool isSide,
                                                            bool isLeftSide, float sideWidth, float thickness,
                                                            const Vec3& offset, int division, float uScale,
                                                            float vScale) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetName(meshName);
    std::vector<Vec3> vertices, normals;
    std::vector<Vec4> tangents;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> indices;
    std::vector<Block> blocks;

    const int half = division / 2;
    Vec3 prev = points.front()->Position();
    float vOffset = 0.0f;
    int blockStart = 0;
    bool prevIsEnd = false;
    const std::size_t n = points.size();
    for (std::size_t j = 0; j < n; ++j) {
        const RoadPoint& point = *points[j];
        int end = j + 1 == n ? half + 1 : division;
        int start = 0;
        if (prevIsEnd) {
            if (point.IsEnd()) continue;  // the gap goes on
            start = half;
            blockStart = static_cast<int>(vertices.size());
        } else {
            if (point.IsEnd()) end = half + 1;
            start = j == 0 ? half : 0;
        }
        for (int i = start; i < end; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(division) - 0.5f;
            Vec3 ring = AddTubeVertices(vertices, normals, tangents, uv, point, t, isSide, isLeftSide, sideWidth,
                                        thickness, offset, prev, vOffset, uScale, vScale);
            vOffset += (ring - prev).Length() * vScale;
            prev = ring;
        }
        if (!prevIsEnd && (point.IsEnd() || j + 1 == n))
            blocks.push_back({blockStart, static_cast<int>(vertices.size()) - blockStart});
        prevIsEnd = point.IsEnd();
    }

    for (const Block& block : blocks) {
        const int rings = block.vertexCount / 8;
        if (block.vertexCount >= 16) {
            for (int r = 0; r + 1 < rings; ++r)
                for (int k = 0; k < 4; ++k) {
                    auto a = static_cast<std::uint32_t>(block.vertexBegin + 8 * r + 2 * k);
                    indices.insert(indices.end(), {a, a + 8, a + 1, a + 1, a + 8, a + 9});
                }
        }
        GenerateTubeRid(vertices, normals, tangents, uv, indices, block.vertexBegin, true);
        GenerateTubeRid(vertices, normals, tangents, uv, indices, block.vertexBegin + block.vertexCount - 8, false);
    }

    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetTangents(std::move(tangents));
    mesh->SetUv(std::move(uv));
    mesh->SetTriangles(std::move(indices));
    mesh->RecalculateBounds();
    return mesh;
}
