#pragma once

// Road-like meshes for the physics tests and benchmark: box cross-sections swept along a centre line,
// four flat-shaded faces per ring (8 vertices), quads between rings and a cap at each end, front faces
// clockwise, the same layout the road generator produces.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Mesh.h"
#include "platform/core/Vec3.h"

namespace engine::test {

struct TubeSettings {
    /// Box width and height of the cross-section.
    float width = 13.0f;
    float height = 10.0f;
    /// Offset of the box centre from the centre line, along the ring's right and up directions.
    float right = 0.0f;
    float up = -5.0f;
};

/// Sweeps the cross-section along centres (one ring per centre, at least two).
inline std::shared_ptr<Mesh> MakeTube(const std::string& name, const std::vector<Vec3>& centres,
                                      const TubeSettings& s) {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> triangles;
    const std::size_t rings = centres.size();
    for (std::size_t i = 0; i < rings; ++i) {
        Vec3 fwd = (centres[i + 1 < rings ? i + 1 : i] - centres[i > 0 ? i - 1 : i]).Normalized();
        Vec3 right = Vec3::Cross(Vec3::Up(), fwd).Normalized();
        Vec3 up = Vec3::Cross(fwd, right);
        Vec3 c = centres[i] + right * s.right + up * s.up;
        Vec3 hu = up * (s.height * 0.5f);
        Vec3 hr = right * (s.width * 0.5f);
        Vec3 tl = c - hr + hu, tr = c + hr + hu, bl = c - hr - hu, br = c + hr - hu;
        vertices.insert(vertices.end(), {tl, tr, tr, br, br, bl, bl, tl});
    }
    for (std::uint32_t r = 0; r + 1 < rings; ++r) {
        for (std::uint32_t k = 0; k < 4; ++k) {
            std::uint32_t a = 8 * r + 2 * k;
            triangles.insert(triangles.end(), {a, a + 8, a + 1, a + 1, a + 8, a + 9});
        }
    }
    auto cap = [&](std::uint32_t b, bool backward) {
        auto s0 = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {vertices[b], vertices[b + 2], vertices[b + 4], vertices[b + 6]});
        if (backward)
            triangles.insert(triangles.end(), {s0, s0 + 1, s0 + 2, s0 + 2, s0 + 3, s0});
        else
            triangles.insert(triangles.end(), {s0, s0 + 2, s0 + 1, s0 + 3, s0 + 2, s0});
    };
    cap(0, true);
    cap(static_cast<std::uint32_t>(8 * (rings - 1)), false);

    auto mesh = std::make_shared<Mesh>();
    mesh->SetName(name);
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

/// Ring centres every 1/division of each segment between consecutive points, ending on the last point.
inline std::vector<Vec3> RingCentres(const std::vector<Vec3>& points, int division = 16) {
    std::vector<Vec3> out;
    for (std::size_t j = 0; j + 1 < points.size(); ++j)
        for (int i = 0; i < division; ++i)
            out.push_back(
                Vec3::LerpUnclamped(points[j], points[j + 1], static_cast<float>(i) / static_cast<float>(division)));
    out.push_back(points.back());
    return out;
}

/// A straight floor slab from z = 0 to z = length along the x = 0, y = 0 centre line; top face at y = 0.
inline std::shared_ptr<Mesh> MakeStraightRoad(float length, float width = 13.0f) {
    std::vector<Vec3> points;
    for (float z = 0.0f; z < length - 1e-3f; z += 10.0f) points.push_back({0, 0, z});
    points.push_back({0, 0, length});
    return MakeTube("GeneratedFloor", RingCentres(points), {width, 10.0f, 0.0f, -5.0f});
}

/// A winding road's floor and its two side walls, as the road generator builds them.
struct RoadMeshes {
    std::shared_ptr<Mesh> floor;
    std::shared_ptr<Mesh> leftSide;
    std::shared_ptr<Mesh> rightSide;
};

inline RoadMeshes MakeWindingRoad(int pointCount, float width = 13.0f) {
    std::vector<Vec3> points;
    for (int j = 0; j < pointCount; ++j)
        points.push_back({6.0f * std::sin(static_cast<float>(j) * 0.35f), 0.0f, 10.0f * static_cast<float>(j)});
    std::vector<Vec3> centres = RingCentres(points);
    const float sideHeight = 0.24f;
    return {MakeTube("GeneratedFloor", centres, {width, 10.0f, 0.0f, -5.0f}),
            MakeTube("GeneratedSideLeft", centres, {0.52f, sideHeight, -width * 0.5f + 0.2795f, sideHeight * 0.5f}),
            MakeTube("GeneratedSideRight", centres, {0.52f, sideHeight, width * 0.5f - 0.2795f, sideHeight * 0.5f})};
}

}  // namespace engine::test
