#include "drawing/PathRenderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using engine::Rgba8;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr Rgba8 kOpaqueWhite{255, 255, 255, 255};
constexpr float kPi = 3.1415927f;

// Writes the x-z direction from b to a (zero when they coincide in x-z) and returns the x-z distance.
float MakeXzDiffNormalized(Vec3& o, const Vec3& a, const Vec3& b) {
    const Vec3 d(a.x - b.x, 0.0f, a.z - b.z);
    o = d.Normalized();
    return d.Length();
}

Vec3 RotateXz90(const Vec3& v) { return {v.z, 0.0f, -v.x}; }

// Grows the box lo..hi over points, in order, as Mesh::RecalculateBounds does.
void Grow(Vec3& lo, Vec3& hi, std::span<const Vec3> points) {
    for (const Vec3& p : points) {
        lo = Vec3::Min(lo, p);
        hi = Vec3::Max(hi, p);
    }
}

}  // namespace

void PathRenderer::Describe(engine::Describer<PathRenderer>& d) {
    d.Field("meshRenderer", &PathRenderer::meshRenderer)
        .Field("meshFilter", &PathRenderer::meshFilter)
        .Field("width", &PathRenderer::width)
        .Field("vPerMeter", &PathRenderer::vPerMeter)
        .Field("vBegin", &PathRenderer::vBegin)
        .Field("uBegin", &PathRenderer::uBegin)
        .Field("uEnd", &PathRenderer::uEnd)
        .Field("normalBend", &PathRenderer::normalBend)
        .Field("endRoundingDivision", &PathRenderer::endRoundingDivision)
        .Field("looped", &PathRenderer::looped)
        .Field("randomVBegin", &PathRenderer::randomVBegin)
        .Field("followHeights", &PathRenderer::followHeights)
        .Setter("positions", &PathRenderer::SetAuthoredPositions);
}

void PathRenderer::SetAuthoredPositions(std::vector<Vec3> points) {
    positions_ = std::move(points);
    builtPoints_ = 0;
    colors_.assign(positions_.size(), kOpaqueWhite);
}

void PathRenderer::ManualStart() {
    if (mesh_) return;
    mesh_ = std::make_shared<engine::Mesh>();
    mesh_->SetName("PathRendererMesh");
    mesh_->MarkDynamic();
    meshFilter->SetSharedMesh(mesh_);
    materialInstance_ = meshRenderer->GetMaterial();
    if (positions_.size() >= 2) dirty_ = true;
}

void PathRenderer::ManualUpdate(float) {
    if (!dirty_) return;
    dirty_ = false;
    if (builtPoints_ >= 2 && positions_.size() > builtPoints_ && builtShape_ == CurrentShape())
        AppendToMesh();
    else
        UpdateMesh();
}

void PathRenderer::Add(const Vec3& point) { Add(point, kOpaqueWhite); }

void PathRenderer::Add(const Vec3& point, const Rgba8& color) {
    positions_.push_back(point);
    colors_.push_back(color);
    dirty_ = true;
}

void PathRenderer::Set(std::span<const Vec3> points) {
    lastUpdateTime_ = static_cast<float>(GetEngine().GetTime().time);
    const Vec3* own = positions_.data();
    const std::less<const Vec3*> before;
    if (!before(points.data(), own) && before(points.data(), own + positions_.size())) {
        // A part of the own list (GetPositions() itself): assign would read what it overwrites.
        positions_.erase(positions_.begin(), positions_.begin() + (points.data() - own));
        positions_.resize(points.size());
    } else {
        positions_.assign(points.begin(), points.end());
    }
    colors_.assign(positions_.size(), kOpaqueWhite);
    builtPoints_ = 0;
    dirty_ = true;
}

void PathRenderer::Clear() {
    positions_.clear();
    colors_.clear();
    if (mesh_) UpdateMesh();
}

void PathRenderer::Show() { meshRenderer->SetEnabled(true); }

void PathRenderer::Hide() { meshRenderer->SetEnabled(false); }

const Vec3& PathRenderer::LastPoint() const {
    if (positions_.empty()) throw std::out_of_range("PathRenderer.LastPoint: '" + Name() + "' has no points");
    return positions_.back();
}

PathRenderer::Shape PathRenderer::CurrentShape() const {
    return {width,      vPerMeter,           vBegin, uBegin,       uEnd,
            normalBend, endRoundingDivision, looped, randomVBegin, followHeights};
}

void PathRenderer::UpdateMesh() {
    builtPoints_ = 0;
    tmpPositions_.clear();
    tmpUv_.clear();
    tmpNormals_.clear();
    tmpColors_.clear();
    tmpIndices_.clear();
    mesh_->Clear();
    if (positions_.size() < 2) return;
    // v is carried directly (v = s + vPerMeter * length), so a vPerMeter of 0 gives a constant v.
    const float v = randomVBegin ? GetEngine().GetRandom().Value() : vBegin;
    const std::optional<Vec3> startDir = StartDirection();
    firstDir_ = startDir.value_or(Vec3::Forward());
    GenerateBody(0, firstDir_, v);
    GenerateCaps();
    HandOver(0, 0, 0, 0);
    if (startDir && !looped && !randomVBegin) {
        builtPoints_ = positions_.size();
        builtShape_ = CurrentShape();
    }
}

// Point b - 1, the old end, gets its join; the points after it are new; the caps follow the body, so
// they move and are laid out again. The pair before the old end keeps its vertices but not its
// tangents, which sum over the segment that the join changes.
void PathRenderer::AppendToMesh() {
    const std::size_t b = builtPoints_;
    const std::size_t from = 2 * (b - 1);
    const std::size_t fromIndex = 6 * (b - 1);
    tmpPositions_.resize(from);
    tmpUv_.resize(from);
    tmpNormals_.resize(from);
    tmpColors_.resize(from);
    tmpIndices_.resize(fromIndex);
    GenerateBody(b - 1, endDir_, endV_);
    GenerateCaps();
    HandOver(from, fromIndex, 2 * (b - 2), b >= 3 ? 6 * (b - 3) : 0);
    builtPoints_ = positions_.size();
}

void PathRenderer::HandOver(std::size_t from, std::size_t fromIndex, std::size_t tangentVertex,
                            std::size_t tangentIndex) {
    mesh_->AssignVertices(std::span(tmpPositions_).subspan(from), from);
    mesh_->AssignUv(std::span(tmpUv_).subspan(from), from);
    mesh_->AssignNormals(std::span(tmpNormals_).subspan(from), from);
    mesh_->AssignColors(std::span(tmpColors_).subspan(from), from);
    mesh_->AssignTriangles(std::span(tmpIndices_).subspan(fromIndex), fromIndex);
    mesh_->RecalculateTangents(tangentVertex, tangentIndex);
    // The same box as a pass over every vertex in order: the settled part's, grown by the rest.
    const std::size_t settled = 2 * (positions_.size() - 1);
    const std::span<const Vec3> vertices(tmpPositions_);
    if (from == 0) settledLo_ = settledHi_ = vertices[0];
    Grow(settledLo_, settledHi_, vertices.subspan(from, settled - from));
    Vec3 lo = settledLo_, hi = settledHi_;
    Grow(lo, hi, vertices.subspan(settled));
    mesh_->SetBounds(engine::Bounds::FromMinMax(lo, hi));
}

// The direction into the first point: for a ring the closing step, for an open line the first step.
// Steps of no x-z length have no direction; the nearest step with one stands in.
std::optional<Vec3> PathRenderer::StartDirection() const {
    const std::size_t n = positions_.size();
    Vec3 dir;
    if (looped) {
        for (std::size_t i = n; i > 0; --i) {
            MakeXzDiffNormalized(dir, positions_[i % n], positions_[i - 1]);
            if (dir.SqrLength() > 0.0f) return dir;
        }
    } else {
        for (std::size_t i = 0; i + 1 < n; ++i) {
            MakeXzDiffNormalized(dir, positions_[i + 1], positions_[i]);
            if (dir.SqrLength() > 0.0f) return dir;
        }
    }
    return std::nullopt;
}

void PathRenderer::GenerateBody(std::size_t first, Vec3 prevDir, float v) {
    const std::size_t n = positions_.size();
    Vec3 cur = Place(positions_[first]);
    const std::size_t count = looped ? n + 1 : n;
    const float halfWidth = width * 0.5f;
    for (std::size_t k = first; k < count; ++k) {
        tmpUv_.emplace_back(uBegin, v);
        tmpUv_.emplace_back(uEnd, v);
        const Rgba8 color = colors_[k == n ? 0 : k];
        tmpColors_.push_back(color);
        tmpColors_.push_back(color);

        Vec3 next = cur;
        Vec3 nextDir = prevDir;
        float nextV = v;
        if (k + 1 < n || looped) {
            next = Place(positions_[k + 1 < n ? k + 1 : k + 1 - n]);
            const float length = MakeXzDiffNormalized(nextDir, next, cur);
            // A step that goes nowhere keeps the direction it came in.
            if (nextDir.SqrLength() == 0.0f) nextDir = prevDir;
            nextV = v + length * vPerMeter;
        }

        // The bisector; an exact reversal has none and keeps the incoming side.
        Vec3 avg = (prevDir + nextDir).Normalized();
        if (avg.SqrLength() == 0.0f) avg = prevDir;
        // Cosine of half the turning angle; rounding may push the dot a hair below -1.
        const float c = std::sqrt(std::max(0.0f, (Vec3::Dot(prevDir, nextDir) + 1.0f) * 0.5f));
        // Widening at a bend is capped at twice the half width: turns sharper than 120 degrees are clipped.
        const float scale = halfWidth / std::max(c, 0.5f);
        const Vec3 sideDir = RotateXz90(avg);
        const Vec3 side = sideDir * scale;
        tmpPositions_.push_back(cur - side);
        tmpPositions_.push_back(cur + side);
        AddNormals(sideDir);

        v = nextV;
        // The segment into the first pair is already there.
        if (k > first) FillIndices(static_cast<std::uint32_t>(2 * k));
        cur = next;
        prevDir = nextDir;
    }
    endDir_ = prevDir;
    endV_ = v;
}

void PathRenderer::GenerateCaps() {
    if (looped || endRoundingDivision < 2) return;
    const std::size_t n = positions_.size();
    // The beginning cap is laid out at v = 0, not at the body's start value.
    RoundEnd(positions_[0], -firstDir_, colors_[0], 0.0f, true);
    RoundEnd(positions_[n - 1], endDir_, colors_[n - 1], endV_, false);
}

// A half-disc fan bulging outward (along outward) from endPoint, centre vertex first.
void PathRenderer::RoundEnd(const Vec3& endPoint, const Vec3& outward, const Rgba8& color, float v, bool isBeginning) {
    const auto base = static_cast<std::uint32_t>(tmpPositions_.size());
    const Vec3 e = Place(endPoint);
    const float uMid = (uBegin + uEnd) * 0.5f;

    tmpPositions_.push_back(e);
    tmpUv_.emplace_back(uMid, v);
    tmpNormals_.push_back(Vec3::Up());
    tmpColors_.push_back(color);

    // The first rim vertex meets the body's right edge at the beginning and its left edge at the end.
    const Vec3 side = Vec3(outward.z, 0.0f, -outward.x) * (-width * 0.5f);
    tmpPositions_.push_back(e + side);
    tmpUv_.emplace_back(isBeginning ? uEnd : uBegin, v);
    tmpNormals_.push_back(Vec3(side.x * normalBend, 1.0f, side.z * normalBend).Normalized());
    tmpColors_.push_back(color);

    const float uSign = isBeginning ? 1.0f : -1.0f;
    const float vSign = isBeginning ? -1.0f : 1.0f;
    const float uHalf = (uEnd - uBegin) * 0.5f;
    const float vRadius = vPerMeter * width * 0.5f;
    for (int i = 1; i <= endRoundingDivision; ++i) {
        const float a = static_cast<float>(i) * kPi / static_cast<float>(endRoundingDivision);
        const float cosA = std::cos(a), sinA = std::sin(a);
        const Vec3 r(side.x * cosA + side.z * sinA, 0.0f, side.z * cosA - side.x * sinA);
        tmpPositions_.push_back(e + r);
        tmpUv_.emplace_back(uMid + uSign * uHalf * cosA, v + vSign * sinA * vRadius);
        tmpNormals_.push_back(Vec3(r.x * normalBend, 1.0f, r.z * normalBend).Normalized());
        tmpColors_.push_back(color);
        const auto rim = base + static_cast<std::uint32_t>(i);
        tmpIndices_.insert(tmpIndices_.end(), {base, rim, rim + 1});
    }
}

Vec3 PathRenderer::Place(const Vec3& point) const { return {point.x, followHeights ? point.y : 0.0f, point.z}; }

// Left vertex leaning left, right vertex leaning right, by normalBend times the unit side vector.
void PathRenderer::AddNormals(const Vec3& side) {
    tmpNormals_.push_back(Vec3(-side.x * normalBend, 1.0f, -side.z * normalBend).Normalized());
    tmpNormals_.push_back(Vec3(side.x * normalBend, 1.0f, side.z * normalBend).Normalized());
}

// Two triangles between the pair before baseVertexIndex and the pair at it.
void PathRenderer::FillIndices(std::uint32_t baseVertexIndex) {
    const std::uint32_t b = baseVertexIndex;
    tmpIndices_.insert(tmpIndices_.end(), {b - 2, b, b - 1, b - 1, b, b + 1});
}
