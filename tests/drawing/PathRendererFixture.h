#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "drawing/PathRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

/// A ribbon on its own object with a filter and a renderer, as a scene would hold it.
class PathRendererFixture : public ::testing::Test {
protected:
    PathRendererFixture() {
        engine::GameObject* object = engine_.CreateGameObject("Trail");
        filter_ = object->AddComponent<engine::MeshFilter>();
        renderer_ = object->AddComponent<engine::MeshRenderer>();
        path_ = object->AddComponent<PathRenderer>();
        path_->meshFilter = filter_;
        path_->meshRenderer = renderer_;
    }

    /// Starts the ribbon, adds points and ticks once; returns the mesh.
    const engine::Mesh& Build(const std::vector<engine::Vec3>& points, const std::vector<engine::Rgba8>& colors = {}) {
        path_->ManualStart();
        for (std::size_t i = 0; i < points.size(); ++i)
            i < colors.size() ? path_->Add(points[i], colors[i]) : path_->Add(points[i]);
        path_->ManualUpdate(0.0f);
        return Mesh();
    }

    const engine::Mesh& Mesh() const { return *filter_->SharedMesh(); }

    engine::Engine engine_;
    engine::MeshFilter* filter_ = nullptr;
    engine::MeshRenderer* renderer_ = nullptr;
    PathRenderer* path_ = nullptr;
};

/// The x-z distance of a vertex from a point.
inline float XzDistance(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// Expects two lists to hold the same bytes.
template <typename T>
void ExpectSameBits(std::span<const T> a, std::span<const T> b, const char* what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    // An empty list may have no storage, which memcmp must not be given.
    if (!a.empty()) {
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size_bytes()), 0) << what << " differ";
    }
}

/// Expects the streams, triangles and bounds of two meshes to be the same, bit for bit.
inline void ExpectSameMeshBits(const engine::Mesh& a, const engine::Mesh& b) {
    ExpectSameBits<engine::Vec3>(a.Vertices(), b.Vertices(), "vertices");
    ExpectSameBits<engine::Vec2>(a.Uv(), b.Uv(), "uv");
    ExpectSameBits<engine::Vec3>(a.Normals(), b.Normals(), "normals");
    ExpectSameBits<engine::Vec4>(a.Tangents(), b.Tangents(), "tangents");
    ExpectSameBits<engine::Rgba8>(a.Colors(), b.Colors(), "colours");
    ExpectSameBits<std::uint32_t>(a.Triangles(), b.Triangles(), "triangles");
    const engine::Bounds ab = a.GetBounds(), bb = b.GetBounds();
    ExpectSameBits<engine::Bounds>(std::span(&ab, 1), std::span(&bb, 1), "bounds");
}

/// A second ribbon with the fields of the one it is given, built from all of that one's points at
/// once: the mesh a rebuild gives, to hold a ribbon's appended-to mesh against.
class RebuiltRibbon {
public:
    explicit RebuiltRibbon(engine::Engine& engine) {
        engine::GameObject* object = engine.CreateGameObject("Rebuilt");
        filter_ = object->AddComponent<engine::MeshFilter>();
        path_ = object->AddComponent<PathRenderer>();
        path_->meshFilter = filter_;
        path_->meshRenderer = object->AddComponent<engine::MeshRenderer>();
        path_->ManualStart();
    }

    const engine::Mesh& Of(const PathRenderer& ribbon) {
        path_->width = ribbon.width;
        path_->vPerMeter = ribbon.vPerMeter;
        path_->vBegin = ribbon.vBegin;
        path_->uBegin = ribbon.uBegin;
        path_->uEnd = ribbon.uEnd;
        path_->normalBend = ribbon.normalBend;
        path_->endRoundingDivision = ribbon.endRoundingDivision;
        path_->looped = ribbon.looped;
        path_->followHeights = ribbon.followHeights;
        path_->Clear();
        for (int i = 0; i < ribbon.PointCount(); ++i)
            path_->Add(ribbon.GetPositions()[static_cast<std::size_t>(i)],
                       ribbon.GetColors()[static_cast<std::size_t>(i)]);
        path_->ManualUpdate(0.0f);
        return *filter_->SharedMesh();
    }

private:
    engine::MeshFilter* filter_ = nullptr;
    PathRenderer* path_ = nullptr;
};
