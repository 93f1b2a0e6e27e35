#pragma once

#include <gtest/gtest.h>

#include <cmath>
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
