/*
 * Builds a cube of edge length 1 around the origin, with four vertices of its own for each face so
 * that the normals stay flat.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Mesh.h"

/// A unit cube with per-face normals, clockwise front faces: the stand-in object of the scene benchmarks.
inline std::shared_ptr<engine::Mesh> CubeMesh() {
    using engine::Vec3;
    std::vector<Vec3> vertices, normals;
    std::vector<std::uint32_t> triangles;
    // Each row holds a face normal and an in-plane axis; both must be unit length and
    // perpendicular.
    const Vec3 faces[6][2] = {{{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}},
                              {{-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}}};
    for (const auto& face : faces) {
        const Vec3 n = face[0], v = face[1] * 0.5f, u = Vec3::Cross(n, face[1]) * 0.5f, c = n * 0.5f;
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (const Vec3& p : {c - u - v, c - u + v, c + u + v, c + u - v}) {
            vertices.push_back(p);
            normals.push_back(n);
        }
        // Splits the quad along its 0-2 diagonal; the second face has base 4 and gives 4, 5, 6 and
        // 4, 6, 7.
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) triangles.push_back(base + i);
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateBounds();
    return mesh;
}
