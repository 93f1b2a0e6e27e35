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
        engine::GameObject* object = engine.CreateGameObject("Trail");
        filter = object->AddComponent<engine::MeshFilter>();
        renderer = object->AddComponent<engine::MeshRenderer>();
        path = object->AddComponent<PathRenderer>();
        path->meshFilter = filter;
        path->meshRenderer = renderer;
    }

    /// Starts the ribbon, adds points and ticks once; returns the mesh.
    const engine::Mesh& Build(const std::vector<engine::Vec3>& points, const std::vector<engine::Rgba8>& colors = {}) {
        path->ManualStart();
        for (std::size_t i = 0; i < points.size(); ++i)
            i < colors.size() ? path->Add(points[i], colors[i]) : path->Add(points[i]);
        path->ManualUpdate(0.0f);
        return Mesh();
    }

    const engine::Mesh& Mesh() const { return *filter->SharedMesh(); }

    engine::Engine engine;
    engine::MeshFilter* filter = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    PathRenderer* path = nullptr;
};

/// The x-z distance of a vertex from a point.
inline float XzDistance(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
