/*
 * Builds ribbons from point lists and compares the resulting mesh with vertices, texture
 * coordinates and colours worked out by hand, or with a ribbon rebuilt from scratch. Points go in
 * through Add or Set, and the mesh follows at the next ManualUpdate, while Clear empties it at
 * once; ManualStart has to come first, as it provides the mesh. The body comes first in the vertex
 * list, a left and a right vertex for each point, then the beginning cap and the end cap, and the
 * index arithmetic throughout rests on that order. The fixture's Build does start, adds and one
 * tick in a single call.
 */
#include "drawing/PathRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/RegisterAllTypes.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "tests/drawing/PathRendererFixture.h"
#include "tests/platform/ui/SceneFieldContext.h"

namespace {

using engine::Rgba8;
using engine::Vec2;
using engine::Vec3;

// The three colours differ in more than alpha, and kClear is compared in all four channels.
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kClear{0, 0, 0, 0};
constexpr Rgba8 kWhite{255, 255, 255, 255};

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Front faces are clockwise seen from above: (b - a) x (c - a) points up.
void ExpectEveryTriangleFacesUp(const engine::Mesh& mesh) {
    // A mesh without triangles passes, so callers check the count themselves where it matters.
    const auto& t = mesh.Triangles();
    const auto& p = mesh.Vertices();
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        // For the body triangle (-0.5, 0, 0), (-0.5, 0, 8), (0.5, 0, 0) the edges are (0, 0, 8)
        // and (1, 0, 0), and y = 8 x 1 - 0 x 0 = 8. The strict comparison also turns down
        // triangles without area.
        const Vec3 normal = Vec3::Cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
        EXPECT_GT(normal.y, 0.0f) << "triangle " << i / 3;
    }
}

using PathRendererTest = PathRendererFixture;

TEST_F(PathRendererTest, NoOrOnePointLeavesTheNamedDynamicMeshEmpty) {
    // The reference is read again after later ticks, which works because the ribbon refills its
    // mesh instead of replacing it.
    const engine::Mesh& mesh = Build({});
    EXPECT_EQ(mesh.Name(), "PathRendererMesh");
    EXPECT_TRUE(mesh.IsDynamic());
    EXPECT_TRUE(mesh.Vertices().empty());
    path_->Add({1, 0, 1});
    path_->ManualUpdate(0.0f);
    EXPECT_TRUE(mesh.Vertices().empty());
    EXPECT_TRUE(mesh.Triangles().empty());
}

TEST_F(PathRendererTest, CapsAreBuiltFromTwoDivisionsOn) {
    struct Case {
        int division;
        std::size_t vertices;
        std::size_t triangles;
    };
    path_->ManualStart();
    const std::vector<Vec3> points{{0, 0, 0}, {0, 0, 8}};
    // The body is 4 vertices and 2 triangles. A cap of d divisions adds a centre, d + 1 rim
    // vertices and d triangles: for 8 that is 4 + 2 x 10 = 24 and 2 + 2 x 8 = 18, for 2 it is 4 +
    // 2 x 4 = 12 and 2 + 2 x 2 = 6. Below 2 there are no caps. Starting with the largest case
    // shows that the streams shrink again.
    for (const Case& c : {Case{8, 24, 18}, Case{0, 4, 2}, Case{1, 4, 2}, Case{2, 12, 6}}) {
        SCOPED_TRACE("division " + std::to_string(c.division));
        path_->endRoundingDivision = c.division;
        // Setting the same points again asks for a new build with the changed division.
        path_->Set(points);
        path_->ManualUpdate(0.0f);
        EXPECT_EQ(Mesh().Vertices().size(), c.vertices);
        EXPECT_EQ(Mesh().Triangles().size(), c.triangles * 3);
        EXPECT_EQ(Mesh().Uv().size(), c.vertices);
        EXPECT_EQ(Mesh().Normals().size(), c.vertices);
        EXPECT_EQ(Mesh().Colors().size(), c.vertices);
        EXPECT_EQ(Mesh().Tangents().size(), c.vertices);
        ExpectEveryTriangleFacesUp(Mesh());
    }
}

TEST_F(PathRendererTest, CapsAreHalfDiscsBulgingAwayFromTheLine) {
    path_->width = 2.0f;
    path_->vBegin = 0.5f;
    path_->vPerMeter = 0.25f;
    path_->uBegin = 0.2f;
    path_->uEnd = 0.8f;
    // Vertices 0 to 3 are the body, 4 to 13 the beginning cap and 14 to 23 the end cap, with the
    // centre first in each cap and nine rim vertices after it. Width 2 makes the radius 1.
    const engine::Mesh& mesh = Build({{3, 0, 0}, {3, 0, 8}});
    const auto& p = mesh.Vertices();
    const auto& uv = mesh.Uv();
    // Beginning cap: centre at the first point, laid out at v = 0; its first rim vertex on the right edge.
    EXPECT_EQ(p[4], Vec3(3, 0, 0));
    // u is the middle of 0.2 and 0.8. v is 0 although the body starts at vBegin, 0.5.
    EXPECT_EQ(uv[4], Vec2(0.5f, 0.0f));
    EXPECT_NEAR(p[5].x, 4.0f, 1e-5f);
    EXPECT_FLOAT_EQ(uv[5].x, 0.8f);
    // End cap: centre at the last point, at the body's last v (0.5 + 8 x 0.25).
    EXPECT_EQ(p[14], Vec3(3, 0, 8));
    EXPECT_FLOAT_EQ(uv[14].y, 2.5f);
    // This rim starts on the left edge and the other on the right. Running in opposite senses
    // about their centres' outward sides keeps the triangles of both caps clockwise from above.
    EXPECT_NEAR(p[15].x, 2.0f, 1e-5f);
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE("rim " + std::to_string(i));
        // Index 0 is the centre, which has no radius to check.
        if (i > 0) {
            EXPECT_NEAR(XzDistance(p[4 + i], {3, 0, 0}), 1.0f, 1e-5f);
            EXPECT_NEAR(XzDistance(p[14 + i], {3, 0, 8}), 1.0f, 1e-5f);
        }
        EXPECT_LE(p[4 + i].z, 1e-5f);
        EXPECT_GE(p[14 + i].z, 8.0f - 1e-5f);
    }
    // Halfway round the beginning cap: straight behind the point, v one half width (in v) below the centre.
    EXPECT_NEAR(p[9].z, -1.0f, 1e-5f);
    // One unit behind the centre at 0.25 v per unit: 0 - 1 x 0.25.
    EXPECT_NEAR(uv[9].y, -0.25f, 1e-5f);
    EXPECT_NEAR(uv[9].x, 0.5f, 1e-5f);
}

TEST_F(PathRendererTest, StraightLineAlongZHasItsEdgesHalfAWidthToEachSide) {
    // These values and the positions are exact in binary, so positions and texture coordinates can
    // be compared for equality; the normals involve a root and need a tolerance.
    path_->uBegin = 0.25f;
    path_->uEnd = 0.75f;
    path_->vBegin = 0.5f;
    path_->vPerMeter = 0.25f;
    path_->normalBend = 1.0f;
    path_->endRoundingDivision = 0;
    const engine::Mesh& mesh = Build({{2, 0, 0}, {2, 0, 4}, {2, 0, 8}});
    ASSERT_EQ(mesh.Vertices().size(), 6u);
    // With normalBend at 1 the edge normals lean outwards by 45 degrees, so their sideways and
    // upward parts are both the root of one half, about 0.707.
    const float r = std::sqrt(0.5f);
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE("pair " + std::to_string(k));
        const float z = 4.0f * static_cast<float>(k);
        // The left vertex comes first, on the -x side for a line running along +z: 2 - 0.5 and
        // then 2 + 0.5.
        EXPECT_EQ(mesh.Vertices()[2 * k], Vec3(1.5f, 0, z));
        EXPECT_EQ(mesh.Vertices()[2 * k + 1], Vec3(2.5f, 0, z));
        EXPECT_EQ(mesh.Uv()[2 * k], Vec2(0.25f, 0.5f + 0.25f * z));
        EXPECT_EQ(mesh.Uv()[2 * k + 1], Vec2(0.75f, 0.5f + 0.25f * z));
        EXPECT_NEAR(mesh.Normals()[2 * k].x, -r, 1e-6f);
        EXPECT_NEAR(mesh.Normals()[2 * k + 1].x, r, 1e-6f);
        EXPECT_NEAR(mesh.Normals()[2 * k + 1].y, r, 1e-6f);
    }
    // Each step between pairs gives two triangles sharing the diagonal from the near right vertex
    // to the next left one, here 1 to 2, then 3 to 4.
    EXPECT_EQ(mesh.Triangles(), (std::vector<std::uint32_t>{0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5}));
    EXPECT_EQ(mesh.GetBounds().center, Vec3(2, 0, 4));
}

TEST_F(PathRendererTest, HeightsAreIgnoredForPlacementAndLength) {
    path_->endRoundingDivision = 4;
    const engine::Mesh& mesh = Build({{0, 0, 0}, {0, 3, 4}, {0, -2, 10}});
    // Covers the caps too, since they follow the body in the same list.
    for (const Vec3& v : mesh.Vertices()) EXPECT_EQ(v.y, 0.0f);
    // v grows by the x-z length only: 4 and then 6, not 5 and about 7.8.
    EXPECT_FLOAT_EQ(mesh.Uv()[2].y, 4.0f);
    // Vertex 2k is the left one of point k, so this is the last point: 4 + 6 = 10.
    EXPECT_FLOAT_EQ(mesh.Uv()[4].y, 10.0f);
}

TEST_F(PathRendererTest, FollowHeightsKeepsEachPointsHeightButMeasuresInXz) {
    path_->endRoundingDivision = 4;
    path_->followHeights = true;
    const engine::Mesh& mesh = Build({{0, 0, 0}, {0, 3, 4}, {0, -2, 10}});
    const float heights[] = {0, 3, -2};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(mesh.Vertices()[2 * k].y, heights[k]) << k;
        EXPECT_EQ(mesh.Vertices()[2 * k + 1].y, heights[k]) << k;
        // The left and right vertices share their point's height, so even on a slope the ribbon
        // stays level across and keeps its width of 1.
        EXPECT_FLOAT_EQ(mesh.Vertices()[2 * k + 1].x - mesh.Vertices()[2 * k].x, 1.0f) << "width across, in x-z";
    }
    EXPECT_FLOAT_EQ(mesh.Uv()[4].y, 10.0f);
    // The caps sit at the height of their end point.
    EXPECT_EQ(mesh.Vertices()[6].y, 0.0f);
    // Three points make six body vertices, so vertex 6 is the beginning cap's centre; the last
    // vertex belongs to the end cap's rim.
    EXPECT_EQ(mesh.Vertices().back().y, -2.0f);
}

TEST_F(PathRendererTest, BendPairsWidenByTheHalfAngleUpToTwiceTheHalfWidth) {
    struct Case {
        float turnDegrees;
        float distanceInWidths;
    };
    path_->width = 2.0f;
    path_->endRoundingDivision = 0;
    path_->ManualStart();
    // Half the width divided by the cosine of half the turn, in whole widths: 90 degrees gives 0.5
    // / cos 45 = 0.707 and 120 gives 0.5 / cos 60 = 1. At 150 it would be 0.5 / cos 75 = 1.93, but
    // the limit of twice the half width holds it at 1. Without a limit a sharp bend would throw
    // long spikes.
    for (const Case& c : {Case{0, 0.5f}, Case{90, 0.70710678f}, Case{120, 1.0f}, Case{150, 1.0f}}) {
        SCOPED_TRACE("turn " + std::to_string(c.turnDegrees));
        // The turn is measured from +z towards +x, so 0 goes straight on.
        const float a = c.turnDegrees * 3.14159265f / 180.0f;
        const Vec3 bend{0, 0, 5};
        const std::vector<Vec3> points{{0, 0, 0}, bend, bend + Vec3(std::sin(a), 0, std::cos(a)) * 5.0f};
        path_->Set(points);
        path_->ManualUpdate(0.0f);
        // Vertices 2 and 3 are the pair of the middle point, the bend itself.
        const Vec3 left = Mesh().Vertices()[2], right = Mesh().Vertices()[3];
        EXPECT_NEAR(XzDistance(left, bend), c.distanceInWidths * path_->width, 1e-4f);
        EXPECT_NEAR(XzDistance(right, bend), c.distanceInWidths * path_->width, 1e-4f);
        const Vec3 mid = (left + right) * 0.5f;
        // The two edges must lie opposite each other with the bend halfway between, whichever way
        // the pair is widened.
        EXPECT_NEAR(XzDistance(mid, bend), 0.0f, 1e-5f);
        // Turning right (towards +x): the left edge is on the outside of the bend.
        if (c.turnDegrees > 0) {
            EXPECT_LT(left.x, right.x);
        }
    }
}

TEST_F(PathRendererTest, TransparentPointClearsTheVertexAlphaOfItsPair) {
    // Point 2 is the clear one, and its pair is vertices 4 and 5. The neighbouring pairs keep
    // their alpha, so the ribbon fades out towards the point and in again after it.
    const engine::Mesh& mesh = Build({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {0, 0, 6}}, {kRed, kRed, kClear, kRed});
    const auto& c = mesh.Colors();
    // Four pairs, then two caps of 10 vertices at the default 8 divisions. The caps take the
    // colour of their end points, both red here.
    ASSERT_EQ(c.size(), 8u + 20u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(c[i], i == 4 || i == 5 ? kClear : kRed) << "vertex " << i;
    for (std::size_t i = 8; i < c.size(); ++i) EXPECT_EQ(c[i], kRed) << "cap vertex " << i;
}

TEST_F(PathRendererTest, CoincidentPointsAndReversalsGiveFiniteGeometry) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        bool looped;
    };
    // Points count as coincident by x and z: the repeated last point and the middle of the
    // one-place case differ in height alone. Such steps have zero length, and dividing by it would
    // spread NaN through the streams.
    const std::vector<Case> cases{
        {"repeated middle point", {{0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {0, 0, 9}}, false},
        {"repeated first point", {{0, 0, 0}, {0, 0, 0}, {0, 0, 5}}, false},
        {"repeated last point", {{0, 0, 0}, {0, 0, 5}, {0, 4, 5}}, false},
        {"exact reversal", {{0, 0, 0}, {0, 0, 5}, {0, 0, 1}}, false},
        {"all in one place", {{1, 0, 1}, {1, 2, 1}, {1, 0, 1}}, false},
        {"ring closed on its first point", {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {0, 0, 0}}, true},
        {"ring in one place", {{1, 0, 1}, {1, 0, 1}, {1, 0, 1}}, true},
    };
    path_->ManualStart();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        path_->looped = c.looped;
        path_->Set(c.points);
        path_->ManualUpdate(0.0f);
        // An empty mesh would pass all the loops below without checking anything.
        ASSERT_FALSE(Mesh().Vertices().empty());
        for (const Vec3& v : Mesh().Vertices()) ASSERT_TRUE(Finite(v));
        for (const Vec3& n : Mesh().Normals()) ASSERT_TRUE(Finite(n));
        for (const auto& t : Mesh().Tangents()) ASSERT_TRUE(Finite(t.Xyz()) && std::isfinite(t.w));
        for (const Vec2& uv : Mesh().Uv()) ASSERT_TRUE(std::isfinite(uv.x) && std::isfinite(uv.y));
        ASSERT_TRUE(Finite(Mesh().GetBounds().center) && Finite(Mesh().GetBounds().extents));
    }
}

TEST_F(PathRendererTest, ZeroStepKeepsTheIncomingDirectionAndReversalItsSide) {
    path_->endRoundingDivision = 4;
    path_->ManualStart();
    // The repeated point's pairs stay square to the line.
    path_->Set(std::vector<Vec3>{{0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {0, 0, 9}});
    // The step from point 1 to point 2 has no direction of its own, so both points use the line's:
    // vertices 2 to 5 form two equal pairs.
    path_->ManualUpdate(0.0f);
    for (std::size_t i : {2u, 4u}) {
        EXPECT_EQ(Mesh().Vertices()[i], Vec3(-0.5f, 0, 5));
        EXPECT_EQ(Mesh().Vertices()[i + 1], Vec3(0.5f, 0, 5));
    }
    // A repeated first point still gets a full cap behind it.
    path_->Set(std::vector<Vec3>{{0, 0, 0}, {0, 0, 0}, {0, 0, 5}});
    path_->ManualUpdate(0.0f);
    // Six body vertices and the cap's centre come before its five rim vertices, 7 to 11. Here no
    // direction comes in before the zero step, so the cap has to take the one that follows.
    for (std::size_t i = 7; i < 12; ++i) EXPECT_NEAR(XzDistance(Mesh().Vertices()[i], {0, 0, 0}), 0.5f, 1e-5f);
    // Vertex 9 is the middle of the rim, straight behind the first point.
    EXPECT_NEAR(Mesh().Vertices()[9].z, -0.5f, 1e-5f);
    // Going straight back: the pair lies across the incoming line, widened to the full width.
    path_->Set(std::vector<Vec3>{{0, 0, 0}, {0, 0, 5}, {0, 0, 1}});
    path_->ManualUpdate(0.0f);
    // At a full reversal the two directions cancel and their average gives no side. Left stays at
    // -x, as seen along the incoming line, and the offset is the limit of twice 0.5.
    EXPECT_EQ(Mesh().Vertices()[2], Vec3(-1, 0, 5));
    EXPECT_EQ(Mesh().Vertices()[3], Vec3(1, 0, 5));
}

TEST_F(PathRendererTest, ClearEmptiesTheMeshWithoutATick) {
    const engine::Mesh& mesh = Build({{0, 0, 0}, {0, 0, 2}, {1, 0, 4}});
    ASSERT_FALSE(mesh.Vertices().empty());
    // No ManualUpdate follows, and the reference taken before the call must already show the empty
    // mesh.
    path_->Clear();
    EXPECT_EQ(path_->PointCount(), 0);
    EXPECT_TRUE(mesh.Vertices().empty());
    EXPECT_TRUE(mesh.Triangles().empty());
    EXPECT_TRUE(mesh.Colors().empty());
}

TEST_F(PathRendererTest, AddsBetweenTicksCoalesceIntoOneRebuild) {
    path_->ManualStart();
    // Taken after ManualStart, so that creating the mesh does not count as a build.
    const std::uint64_t before = Mesh().Version();
    for (int i = 0; i < 50; ++i) path_->Add({0, 0, static_cast<float>(i)});
    EXPECT_EQ(Mesh().Version(), before) << "adding must not rebuild";
    path_->ManualUpdate(0.0f);
    const std::uint64_t rebuilt = Mesh().Version();
    EXPECT_GT(rebuilt, before);
    // Fifty pairs and two caps of 10: all the points added since the last tick arrive together.
    EXPECT_EQ(Mesh().Vertices().size(), 100u + 20u);
    path_->ManualUpdate(0.0f);
    EXPECT_EQ(Mesh().Version(), rebuilt) << "a tick without new points must not rebuild";
}

// Each case appends its points a few at a time and ticks; after every tick the mesh must be the one
// a rebuild from all the points gives.
TEST_F(PathRendererTest, AppendedPointsGiveTheMeshOfARebuild) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        int endRoundingDivision;
        bool followHeights;
    };
    std::vector<Vec3> winding;
    // The path swings from side to side, climbs, and at times runs back in z, since 2t + cos 3t
    // falls wherever 3 sin 3t is above 2.
    for (int i = 0; i < 40; ++i) {
        const float t = static_cast<float>(i) * 0.37f;
        winding.push_back({3 * std::sin(t), 0.2f * t, 2 * t + std::cos(3 * t)});
    }
    // clang-format off
    const Case cases[] = {
        {"winding, climbing", winding, 8, true},
        {"square ends", winding, 1, false},
        {"zero steps, a reversal, a bend", {{0, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 2}, {0, 0, 1}, {1, 0, 1},
                                            {1, 0, 1}, {3, 0, 2}, {3, 1, 2}, {2, 0, 5}}, 8, false},
        {"starting on one spot", {{1, 0, 1}, {1, 3, 1}, {1, 0, 1}, {2, 0, 1}, {2, 0, 3}, {4, 0, 3}}, 8, false},
    };
    // clang-format on
    RebuiltRibbon rebuilt(engine_);
    path_->ManualStart();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both fields are set before the first points of the case, so within a case the ticks
        // differ in points alone.
        path_->endRoundingDivision = c.endRoundingDivision;
        path_->followHeights = c.followHeights;
        path_->Clear();
        // The ticks fall after 1, 3, 4, 9, 10 and 13 points, and so on. The ribbon is thus ticked
        // while too short to draw and grows by one point as well as by several. In the last case
        // the first three points coincide, so a direction first appears with the fourth, when the
        // spot has already been drawn.
        const std::size_t steps[] = {1, 2, 1, 5, 1, 3};
        for (std::size_t i = 0, s = 0; i < c.points.size(); ++s) {
            // The second condition cuts the last batch short when the points run out. The colours
            // depend on the index, so a vertex coloured from a neighbouring point is noticed, and
            // every fourth point is transparent.
            for (std::size_t k = 0; k < steps[s % 6] && i < c.points.size(); ++k, ++i)
                path_->Add(c.points[i], i % 4 == 3 ? kClear : Rgba8{static_cast<std::uint8_t>(i), 90, 30, 255});
            path_->ManualUpdate(0.0f);
            SCOPED_TRACE(std::to_string(i) + " points");
            // Compared after each tick and not just at the end, because a later tick could cover
            // up a wrong tail.
            ExpectSameMeshBits(Mesh(), rebuilt.Of(*path_));
        }
    }
}

TEST_F(PathRendererTest, AFieldChangedBetweenTicksRebuildsTheWholeRibbon) {
    RebuiltRibbon rebuilt(engine_);
    // Draws three points at the default width first, so there are older pairs that the changed
    // fields must reach.
    Build({{0, 0, 0}, {0, 0, 1}, {1, 0, 2}});
    path_->width = 2.0f;
    path_->vPerMeter = 3.0f;
    // Appending after the change is the hard case: extending the old mesh would leave the first
    // pairs at the old width and v scale.
    path_->Add({2, 0, 2});
    path_->ManualUpdate(0.0f);
    ExpectSameMeshBits(Mesh(), rebuilt.Of(*path_));
    EXPECT_NEAR(XzDistance(Mesh().Vertices()[0], {0, 0, 0}), 1.0f, 1e-6f) << "the first pair is two wide";
}

TEST_F(PathRendererTest, LoopedRibbonRepeatsItsFirstPairAndHasNoCaps) {
    // Set before any points, as it decides both the closing pair and the absence of caps.
    path_->looped = true;
    path_->vBegin = 0.5f;
    path_->vPerMeter = 0.5f;
    path_->ManualStart();
    for (std::size_t n : {3u, 4u, 7u}) {
        SCOPED_TRACE(std::to_string(n) + " points");
        std::vector<Vec3> ring;
        // Stops one short of the full turn: the ribbon closes the ring itself, so the first point
        // is not repeated in the list.
        for (std::size_t i = 0; i < n; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
            ring.push_back({5 * std::sin(a), 0, 5 * std::cos(a)});
        }
        path_->Set(ring);
        path_->ManualUpdate(0.0f);
        const auto& p = Mesh().Vertices();
        // n pairs and the closing one, with no room for cap vertices; joining them takes n steps
        // of two triangles.
        ASSERT_EQ(p.size(), 2 * (n + 1));
        EXPECT_EQ(Mesh().Triangles().size(), 3 * 2 * n);
        // The closing pair lies exactly on the first but needs vertices of its own, because its v
        // is that of a whole lap.
        EXPECT_EQ(p[2 * n], p[0]);
        EXPECT_EQ(p[2 * n + 1], p[1]);
        // The sides of a regular polygon in a circle of radius 5 are 2 x 5 x sin(pi / n) long. For
        // n = 4 the perimeter is 40 x 0.7071 = 28.28 and the last v is 0.5 + 14.14 = 14.64.
        const float perimeter = static_cast<float>(n) * 10.0f * std::sin(3.14159265f / static_cast<float>(n));
        EXPECT_NEAR(Mesh().Uv()[2 * n].y, 0.5f + 0.5f * perimeter, 1e-4f);
        ExpectEveryTriangleFacesUp(Mesh());
    }
}

TEST_F(PathRendererTest, RandomVBeginDrawsFromTheEngineRandomOnEveryRebuild) {
    engine_.GetRandom().Seed(42);
    // A second generator with the same seed foretells the engine's values, as long as both are
    // drawn from equally often.
    engine::Random same(42);
    path_->randomVBegin = true;
    // Must have no effect while randomVBegin is set.
    path_->vBegin = 7.0f;
    const engine::Mesh& mesh = Build({{0, 0, 0}, {0, 0, 1}});
    // The first value of the sequence has to arrive here, so starting the ribbon and adding points
    // may not draw any.
    EXPECT_EQ(mesh.Uv()[0].y, same.Value());
    EXPECT_EQ(mesh.Uv()[4].y, 0.0f) << "the beginning cap stays at v = 0";
    path_->Add({0, 0, 2});
    path_->ManualUpdate(0.0f);
    // One added point gives the first vertex a new v, the second value of the sequence: the whole
    // ribbon is laid out again, with one draw for the build.
    EXPECT_EQ(mesh.Uv()[0].y, same.Value());
}

TEST_F(PathRendererTest, PointListOperations) {
    // An empty list has no last point and is reported by an exception.
    EXPECT_THROW(path_->LastPoint(), std::out_of_range);
    path_->Add({1, 2, 3});
    path_->Add({4, 5, 6}, kRed);
    EXPECT_EQ(path_->PointCount(), 2);
    EXPECT_EQ(path_->LastPoint(), Vec3(4, 5, 6));

    // Points added before the start are drawn at the first tick after it, in their colours.
    const engine::Mesh& mesh = Build({});
    // Build with no points is just the start and a tick, so the two points added earlier must
    // survive ManualStart. A point added without a colour is white.
    EXPECT_EQ(mesh.Colors()[0], kWhite);
    EXPECT_EQ(mesh.Colors()[2], kRed);

    // Moves the engine's clock off zero, so that the time Set records can be told from an initial
    // value.
    engine_.StepSeconds(1.5f, 0.25f);
    path_->Set(std::vector<Vec3>{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}});
    EXPECT_FLOAT_EQ(path_->LastUpdateTime(), static_cast<float>(engine_.GetTime().time));
    EXPECT_GT(path_->LastUpdateTime(), 1.4f);
    path_->ManualUpdate(0.0f);
    EXPECT_EQ(mesh.Vertices().size(), 6u + 20u);
    // Set without colours makes all points white; the red of the replaced second point must not
    // linger.
    for (const Rgba8& c : mesh.Colors()) EXPECT_EQ(c, kWhite);

    // Set from the ribbon's own list.
    path_->Set(std::span(path_->GetPositions()).subspan(1));
    // The span pointed into the very list being replaced, one place in, so the values have to
    // survive the replacement while source and destination overlap.
    EXPECT_EQ(path_->GetPositions(), (std::vector<Vec3>{{0, 0, 1}, {0, 0, 2}}));
    // Complete overlap: emptying the list before reading the argument would lose both points.
    path_->Set(path_->GetPositions());
    EXPECT_EQ(path_->PointCount(), 2);
}

TEST_F(PathRendererTest, ShowHideAndTheMaterialInstance) {
    engine::MaterialSettings settings;
    settings.shader = "UnlitVertexColor";
    auto shared = std::make_shared<engine::Material>(settings);
    // The renderer gets its material before the start, after which the ribbon must hold its own
    // instance: different from the shared one, and the same one the renderer draws with.
    renderer_->SetSharedMaterial(shared);
    path_->ManualStart();
    ASSERT_NE(path_->Material(), nullptr);
    EXPECT_NE(path_->Material(), shared);
    EXPECT_EQ(path_->Material(), renderer_->GetMaterial());
    // Hiding switches the renderer off and showing switches it on again.
    path_->Hide();
    EXPECT_FALSE(renderer_->Enabled());
    path_->Show();
    EXPECT_TRUE(renderer_->Enabled());
}

TEST_F(PathRendererTest, EditorFieldsAndAuthoredPointsAreRead) {
    RegisterAllTypes();
    // Clears what the fixture wired by hand, so the checks below can pass through the configured
    // references alone.
    path_->meshFilter = nullptr;
    path_->meshRenderer = nullptr;
    engine::test::SceneFieldContext context;
    // The references name a component without a node and are expected to resolve to the ribbon's
    // own object.
    context.Configure(path_->GetGameObject(), {{"type", "PathRenderer"},
                                               {"meshRenderer", {{"component", "MeshRenderer"}}},
                                               {"meshFilter", {{"component", "MeshFilter"}}},
                                               {"width", 3},
                                               {"vPerMeter", 0.5},
                                               {"vBegin", 0.25},
                                               {"uBegin", 0.1},
                                               {"uEnd", 0.9},
                                               {"normalBend", 0.3},
                                               {"endRoundingDivision", 6},
                                               {"looped", false},
                                               {"randomVBegin", false},
                                               {"positions", {{0, 0, 0}, {0, 0, 4}}}});
    context.Finish();
    EXPECT_EQ(path_->meshRenderer.Get(), renderer_);
    EXPECT_EQ(path_->meshFilter.Get(), filter_);
    EXPECT_EQ(path_->width, 3.0f);
    EXPECT_EQ(path_->vPerMeter, 0.5f);
    EXPECT_EQ(path_->vBegin, 0.25f);
    EXPECT_EQ(path_->uBegin, 0.1f);
    EXPECT_EQ(path_->uEnd, 0.9f);
    EXPECT_EQ(path_->normalBend, 0.3f);
    EXPECT_EQ(path_->endRoundingDivision, 6);

    // Authored points are drawn at the first tick after the start, in white.
    path_->ManualStart();
    // The start keeps the authored points, as it does points added from code.
    EXPECT_EQ(path_->PointCount(), 2);
    path_->ManualUpdate(0.0f);
    // Two pairs, then a centre and seven rim vertices for each cap at 6 divisions.
    EXPECT_EQ(Mesh().Vertices().size(), 4u + 2u * 8u);
    // The right vertex of the first pair, half of the configured width 3 from the line.
    EXPECT_EQ(Mesh().Vertices()[1], Vec3(1.5f, 0, 0));
    EXPECT_EQ(Mesh().Uv()[2].y, 0.25f + 0.5f * 4.0f);
    for (const Rgba8& c : Mesh().Colors()) EXPECT_EQ(c, kWhite);
}

}  // namespace
