/*
 * Fades level geometry that stands between the eye and a set of target points, and brings it back
 * once the view is free. Attach must run first: it records the triangles of each suitable renderer
 * in world space and cuts wide renderers into pieces, so that only the part in the way turns
 * faint. Update then tests eye-to-target segments against those records and moves each renderer's
 * fade a step toward its goal. The records are not refreshed afterwards, so they hold only for
 * geometry that stays where it was at Attach.
 */
#include "game/OccluderFader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "game/CrayonItem.h"
#include "game/Me.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Mesh.h"
#include "platform/core/Rgba8.h"
#include "platform/core/Transform.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec4.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using engine::Vec3;

namespace {

/// The size of a piece; a renderer whose world bounds exceed it in x or z is cut.
constexpr Vec3 kPiece{16.0f, 3.0f, 16.0f};
// The largest finite float, used to start bounds that any corner will shrink or widen.
constexpr float kFar = 3.4028235e38f;

// Looks at the object and all its ancestors, so a mesh nested below a rider or an item is left out
// too; its recorded corners would go stale as it moves.
bool Moves(const engine::GameObject& object) {
    for (const engine::Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (t->GetGameObject().GetComponent<Me>() || t->GetGameObject().GetComponent<CrayonItem>()) return true;
    return false;
}

/// Möller–Trumbore: whether the segment from + s·(to − from), s in [0, 1], meets the triangle.
bool SegmentMeetsTriangle(const Vec3& from, const Vec3& to, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 d = to - from;
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 p = Vec3::Cross(d, e2);
    const float det = Vec3::Dot(e1, p);
    // A determinant near zero means the segment runs parallel to the triangle or the triangle has
    // no area. Only the magnitude counts, so triangles are hit from either side.
    if (std::abs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    const Vec3 s = from - a;
    const float u = Vec3::Dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f) return false;
    const Vec3 q = Vec3::Cross(s, e1);
    const float v = Vec3::Dot(d, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return false;
    const float t = Vec3::Dot(e2, q) * inv;
    return t >= 0.0f && t <= 1.0f;
}

/// Slab test of the segment against the box.
bool SegmentMeetsBox(const Vec3& from, const Vec3& to, const Vec3& min, const Vec3& max) {
    // The part of the segment still inside every slab looked at so far; it starts as the whole
    // segment and is empty once t0 passes t1.
    float t0 = 0.0f, t1 = 1.0f;
    const float o[3] = {from.x, from.y, from.z}, d[3] = {to.x - from.x, to.y - from.y, to.z - from.z};
    const float lo[3] = {min.x, min.y, min.z}, hi[3] = {max.x, max.y, max.z};
    for (int i = 0; i < 3; ++i) {
        // No movement along this axis, so dividing is impossible: the start must already lie
        // within the slab, and the range stays as it is.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        // Where the segment enters and leaves the slab: going from 0 to 10 through a slab from 2
        // to 4 gives 0.2 and 0.4. Going backwards gives them in reverse, hence the swap.
        float a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

void OccluderFader::Attach(engine::GameObject& level) {
    occluders_.clear();
    std::vector<engine::MeshRenderer*> large;
    for (engine::MeshRenderer* renderer : level.GetComponentsInChildren<engine::MeshRenderer>()) {
        // Skipping disabled renderers also means that attaching the same level again takes up the
        // pieces and not the originals that Cut switched off.
        if (!renderer->Enabled() || Moves(renderer->GetGameObject())) continue;
        const engine::MeshFilter* filter = renderer->GetComponent<engine::MeshFilter>();
        // Add and Cut use the filter and its mesh without checking, and the bounds need at least
        // one triangle to become finite.
        if (!filter || !filter->SharedMesh() || filter->SharedMesh()->Triangles().empty()) continue;
        const std::size_t first = occluders_.size();
        // Added first just to measure its world bounds; a renderer 40 units wide is then taken off
        // again and queued for cutting. Height alone never causes a cut.
        Add(*renderer);
        const Vec3 size = occluders_[first].max - occluders_[first].min;
        if (size.x > kPiece.x || size.z > kPiece.z) {
            occluders_.pop_back();
            large.push_back(renderer);
        }
    }
    // Outside the walk above: cutting adds objects to the tree.
    for (engine::MeshRenderer* renderer : large) Cut(*renderer);
}

void OccluderFader::Update(const Vec3& eye, std::span<const Vec3> targets, float deltaTime) {
    const float step = kFadeSpeed * deltaTime;
    // What no segment can reach, and is opaque already, is passed over without a look at its renderer.
    Vec3 lo = eye, hi = eye;
    for (const Vec3& t : targets) {
        lo = Vec3(std::min(lo.x, t.x), std::min(lo.y, t.y), std::min(lo.z, t.z));
        hi = Vec3(std::max(hi.x, t.x), std::max(hi.y, t.y), std::max(hi.z, t.z));
    }
    for (Occluder& occluder : occluders_) {
        // Compares the occluder's box with the box around the eye and all targets. With no targets
        // nothing is reachable, so whatever is faded returns to opaque.
        const bool reachable = !targets.empty() && occluder.min.x <= hi.x && occluder.max.x >= lo.x &&
                               occluder.min.y <= hi.y && occluder.max.y >= lo.y && occluder.min.z <= hi.z &&
                               occluder.max.z >= lo.z;
        if (!reachable && occluder.fade == 1.0f) continue;
        engine::MeshRenderer* renderer = occluder.renderer.Get();
        // A renderer destroyed since Attach leaves its entry behind, which is passed over.
        if (!renderer) continue;
        const bool inTheWay = reachable && std::any_of(targets.begin(), targets.end(),
                                                       [&](const Vec3& t) { return Crosses(occluder, eye, t); });
        const float goal = inTheWay ? kFadedAlpha : 1.0f;
        const float fade = renderer->Fade();
        // The clamp makes the fade end exactly on its goal, for instance 0.95 plus a step of 0.1
        // gives 1, which the exact comparison with 1 above depends on.
        if (fade != goal) renderer->SetFade(fade < goal ? std::min(goal, fade + step) : std::max(goal, fade - step));
        occluder.fade = renderer->Fade();
    }
}

// Asks the renderers themselves, not the remembered fade, and leaves out destroyed ones.
std::vector<engine::MeshRenderer*> OccluderFader::Faded() const {
    std::vector<engine::MeshRenderer*> out;
    for (const Occluder& occluder : occluders_)
        if (engine::MeshRenderer* renderer = occluder.renderer.Get(); renderer && renderer->Fade() < 1.0f)
            out.push_back(renderer);
    return out;
}

// Stores three world-space corners per triangle, repeating shared vertices, so that Crosses can
// walk them without the index list or the transform.
void OccluderFader::Add(engine::MeshRenderer& renderer) {
    const engine::Mesh& mesh = *renderer.GetComponent<engine::MeshFilter>()->SharedMesh();
    const engine::Matrix4x4 model = renderer.GetTransform().LocalToWorldMatrix();
    Occluder occluder;
    occluder.renderer = &renderer;
    occluder.corners.reserve(mesh.Triangles().size());
    occluder.min = Vec3(kFar, kFar, kFar);
    occluder.max = Vec3(-kFar, -kFar, -kFar);
    for (std::uint32_t index : mesh.Triangles()) {
        const Vec3 p = model.MultiplyPoint3x4(mesh.Vertices()[index]);
        occluder.corners.push_back(p);
        occluder.min =
            Vec3(std::min(occluder.min.x, p.x), std::min(occluder.min.y, p.y), std::min(occluder.min.z, p.z));
        occluder.max =
            Vec3(std::max(occluder.max.x, p.x), std::max(occluder.max.y, p.y), std::max(occluder.max.z, p.z));
    }
    occluders_.push_back(std::move(occluder));
}

// Splits a wide renderer's mesh along a world-space grid into child objects, each with its own
// renderer and thus its own fade. Triangles are kept whole, so a piece may reach beyond its cell.
void OccluderFader::Cut(engine::MeshRenderer& renderer) {
    const engine::Mesh& mesh = *renderer.GetComponent<engine::MeshFilter>()->SharedMesh();
    const engine::Matrix4x4 model = renderer.GetTransform().LocalToWorldMatrix();
    const std::vector<Vec3>& vertices = mesh.Vertices();
    const std::vector<std::uint32_t>& triangles = mesh.Triangles();

    // Each triangle goes to the piece its centre lies in.
    std::map<std::tuple<int, int, int>, std::vector<std::uint32_t>> pieces;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vec3 centre = model.MultiplyPoint3x4(
            (vertices[triangles[i]] + vertices[triangles[i + 1]] + vertices[triangles[i + 2]]) / 3.0f);
        // Rounds down before the cast, since a cast alone would merge the cells on both sides of
        // zero: a centre at x = -3 belongs to cell -1, one at x = 20 to cell 1.
        std::vector<std::uint32_t>& piece = pieces[{static_cast<int>(std::floor(centre.x / kPiece.x)),
                                                    static_cast<int>(std::floor(centre.y / kPiece.y)),
                                                    static_cast<int>(std::floor(centre.z / kPiece.z))}];
        piece.insert(piece.end(), {triangles[i], triangles[i + 1], triangles[i + 2]});
    }

    // A vertex attribute is copied only if it has one entry per vertex; otherwise the piece goes
    // without it.
    const auto has = [&](std::size_t size) { return size == vertices.size(); };
    constexpr std::uint32_t kUnused = 0xFFFFFFFFu;
    std::vector<std::uint32_t> remap(vertices.size(), kUnused);
    engine::GameObject& owner = renderer.GetGameObject();
    for (const auto& [cell, indices] : pieces) {
        std::vector<Vec3> v, n;
        std::vector<engine::Vec4> t;
        std::vector<engine::Vec2> uv;
        std::vector<engine::Rgba8> c;
        std::vector<std::uint32_t> local;
        local.reserve(indices.size());
        for (std::uint32_t index : indices) {
            // The first use of a vertex gives it the next free number in the piece and later uses
            // share it: source indices 7, 9, 7 become 0, 1, 0.
            if (remap[index] == kUnused) {
                remap[index] = static_cast<std::uint32_t>(v.size());
                v.push_back(vertices[index]);
                if (has(mesh.Normals().size())) n.push_back(mesh.Normals()[index]);
                if (has(mesh.Tangents().size())) t.push_back(mesh.Tangents()[index]);
                if (has(mesh.Uv().size())) uv.push_back(mesh.Uv()[index]);
                if (has(mesh.Colors().size())) c.push_back(mesh.Colors()[index]);
            }
            local.push_back(remap[index]);
        }
        // Clears just the entries this piece used. Left in place, they would make the next piece
        // point at vertices it never copied.
        for (std::uint32_t index : indices) remap[index] = kUnused;

        auto piece = std::make_shared<engine::Mesh>();
        piece->SetName(mesh.Name() + " piece");
        piece->SetVertices(std::move(v));
        piece->SetNormals(std::move(n));
        piece->SetTangents(std::move(t));
        piece->SetUv(std::move(uv));
        piece->SetColors(std::move(c));
        piece->SetTriangles(std::move(local));
        piece->RecalculateBounds();
        // The copied vertices are still in the owner's local space, so the piece is made a child
        // of the owner.
        engine::GameObject* object = renderer.GetEngine().CreateGameObject("Piece", &owner);
        object->SetLayer(owner.Layer());
        object->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(piece));
        auto* drawn = object->AddComponent<engine::MeshRenderer>();
        drawn->SetSharedMaterial(renderer.SharedMaterial());
        drawn->SetPropertyBlock(renderer.PropertyBlock());
        // Comes after the mesh is set, because Add reads it through the filter.
        Add(*drawn);
    }
    // The pieces now draw the same surface; with the original still on, it would stay visible
    // behind a faded piece.
    renderer.SetEnabled(false);
}

// The box test cheaply rejects most misses before the triangles are tried. Passing through the box
// between triangles, as through an archway, does not count as a crossing.
bool OccluderFader::Crosses(const Occluder& occluder, const Vec3& from, const Vec3& to) {
    if (!SegmentMeetsBox(from, to, occluder.min, occluder.max)) return false;
    const std::vector<Vec3>& c = occluder.corners;
    for (std::size_t i = 0; i + 2 < c.size(); i += 3)
        if (SegmentMeetsTriangle(from, to, c[i], c[i + 1], c[i + 2])) return true;
    return false;
}
