#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "drawing/MaskRenderer.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Mesh.h"
#include "platform/core/Rgba8.h"

namespace {

using engine::Rgba8;
using engine::Vec3;
using Curves = std::vector<std::shared_ptr<Brisko::QuadraticBSpline3>>;

const Rgba8 kWall(255, 255, 255, 255);
const Rgba8 kFloor(0, 0, 0, 255);

/// Segments through control points c[0..n+1] the way the road chains them: segment i uses c[i..i+2].
Curves Chain(const std::vector<Vec3>& controls) {
    Curves curves;
    for (std::size_t i = 0; i + 2 < controls.size(); ++i)
        curves.push_back(
            std::make_shared<Brisko::QuadraticBSpline3>(controls[i], controls[i + 1], controls[i + 2], 16));
    return curves;
}

/// Evenly spaced control points along +z, 10 apart, giving count segments that are straight and
/// uniform in t: segment i runs z = 10 i - 5 to 10 i + 5.
Curves StraightChain(int count) {
    std::vector<Vec3> controls;
    for (int i = -1; i <= count; ++i) controls.push_back({0, 0, 10.0f * static_cast<float>(i)});
    return Chain(controls);
}

TEST(MaskRendererLineMeshTest, VertexAndTriangleCounts) {
    struct Case {
        int curves;
        int div;
        std::size_t vertices;
        std::size_t triangles;
    };
    const Case cases[] = {
        {3, 32, 130, 128},  // 2 x (16 + 32 + 17)
        {3, 7, 34, 32},     // as 8: 2 x (4 + 8 + 5)
        {2, 8, 18, 16},     // 2 x (4 + 5)
        {1, 32, 32, 30},    // the second half of one curve, without its end point
        {1, 1, 2, 0},       // one pair: too few for a triangle
    };
    for (const Case& c : cases) {
        auto mesh = MaskRenderer::GenerateLineMesh(StraightChain(c.curves), {0, 1, 0}, 0.5f, c.div);
        EXPECT_EQ(mesh->Name(), "MaskRendererGeneratedLine");
        EXPECT_EQ(mesh->Vertices().size(), c.vertices) << c.curves << " curves, div " << c.div;
        EXPECT_EQ(mesh->Triangles().size(), c.triangles * 3) << c.curves << " curves, div " << c.div;
        EXPECT_TRUE(mesh->Normals().empty() && mesh->Uv().empty() && mesh->Colors().empty());
    }
}

TEST(MaskRendererLineMeshTest, StripRunsSeamlesslyFromTheFirstMiddleToTheLastAcrossTheNormal) {
    // Three straight segments covering z = -5 .. 25; the outline runs from z = 0 to z = 20 in
    // steps of 10 / 8, each pair lineWidth apart across +y.
    const Curves curves = StraightChain(3);
    auto mesh = MaskRenderer::GenerateLineMesh(curves, {0, 1, 0}, 0.5f, 8);
    const auto& v = mesh->Vertices();
    ASSERT_EQ(v.size(), 34u);
    for (std::size_t j = 0; j < 17; ++j) {
        const float z = 1.25f * static_cast<float>(j);
        EXPECT_NEAR(v[2 * j].x, 0.25f, 1e-5f) << j;
        EXPECT_NEAR(v[2 * j + 1].x, -0.25f, 1e-5f) << j;
        EXPECT_NEAR(v[2 * j].z, z, 1e-4f) << j;
        EXPECT_NEAR(v[2 * j + 1].z, z, 1e-4f) << j;
        EXPECT_EQ(v[2 * j].y, 0.0f);
    }
    const auto& t = mesh->Triangles();
    EXPECT_EQ(std::vector<std::uint32_t>(t.begin(), t.begin() + 12),
              (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}));
    EXPECT_EQ(t.back(), 33u);

    // An odd division is the next even one, sample for sample.
    EXPECT_EQ(MaskRenderer::GenerateLineMesh(curves, {0, 1, 0}, 0.5f, 7)->Vertices(), v);
}

TEST(MaskRendererLineMeshTest, DivisionBelowOneIsRefused) {
    for (int div : {0, -3}) {
        EXPECT_THROW(MaskRenderer::GenerateLineMesh(StraightChain(3), {0, 1, 0}, 0.5f, div), std::invalid_argument)
            << div;
    }
}

/// Plainly by definition: outline pixels, plus every pixel reachable from pixel 0 through background
/// by linear-index neighbours (breadth first, visited set).
MaskRenderer::Mask ReferenceMask(const std::vector<Rgba8>& texels, int width) {
    const auto n = static_cast<std::ptrdiff_t>(texels.size());
    MaskRenderer::Mask mask(texels.size());
    for (std::size_t i = 0; i < texels.size(); ++i) mask[i] = texels[i].r >= 128;
    std::vector<bool> visited(texels.size());
    std::deque<std::ptrdiff_t> queue{0};
    visited[0] = true;
    while (!queue.empty()) {
        const std::ptrdiff_t p = queue.front();
        queue.pop_front();
        mask[static_cast<std::size_t>(p)] = 1;
        for (std::ptrdiff_t q : {p - 1, p + 1, p - width, p + width}) {
            if (q < 0 || q >= n || visited[static_cast<std::size_t>(q)] || texels[static_cast<std::size_t>(q)].r >= 128)
                continue;
            visited[static_cast<std::size_t>(q)] = true;
            queue.push_back(q);
        }
    }
    return mask;
}

std::vector<Rgba8> Image(int width, int height, const std::function<bool(int, int)>& wall) {
    std::vector<Rgba8> texels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) texels.push_back(wall(x, y) ? kWall : kFloor);
    return texels;
}

/// Wall rows after every `corridor` rows, each with one gap at alternate ends, so the corridors form
/// one long serpentine; inside the second corridor a sealed room (when it fits) stays enclosed.
std::vector<Rgba8> Serpentine(int width, int height, int corridor) {
    return Image(width, height, [=](int x, int y) {
        const int period = corridor + 1;
        if (y % period == corridor) {
            const bool gapRight = (y / period) % 2 == 0;
            return x != (gapRight ? width - 2 : 1);
        }
        const int roomY = y - period;
        const bool inRoomRows = corridor >= 6 && roomY >= 1 && roomY <= 4;
        const bool roomWall = roomY == 1 || roomY == 4 || x == width / 4 || x == width / 2;
        return inRoomRows && x >= width / 4 && x <= width / 2 && roomWall;
    });
}

TEST(MaskRendererMakeMaskTest, RedOf128IsOutlineAnd127Background) {
    // A 3 x 3 ring round the centre pixel: a ring of 128 encloses it, one of 127 does not.
    for (const auto& [red, centreMasked] : {std::pair{std::uint8_t{128}, false}, std::pair{std::uint8_t{127}, true}}) {
        std::vector<Rgba8> texels(9, Rgba8(red, 0, 0, 255));
        texels[4] = Rgba8(0, 255, 255, 255);  // green and blue never count
        engine::LogCapture log;
        const MaskRenderer::Mask mask = MaskRenderer::MakeMask(texels, 3, 3);
        for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(mask[i] != 0, i != 4 || centreMasked) << int{red} << " at " << i;
        EXPECT_EQ(log.Messages(engine::LogLevel::Info),
                  std::vector<std::string>{centreMasked ? "OOO\nOOO\nOOO\n" : "OOO\nO_O\nOOO\n"});
    }
}

TEST(MaskRendererMakeMaskTest, FillStartsAtPixelZeroEvenOnTheOutlineAndWrapsByLinearIndex) {
    // 4 x 3, an outline column at x = 2 and on pixel 0. The fill starts anyway; column 3 is reached
    // through the wrap from (3, y) to (0, y + 1) and back, so nothing stays enclosed.
    const auto texels = Image(4, 3, [](int x, int y) { return x == 2 || (x == 0 && y == 0); });
    EXPECT_EQ(MaskRenderer::MakeMask(texels, 4, 3), MaskRenderer::Mask(12, 1));
    // Wall rows above and below a row whose ends are walls: its inner pixels stay enclosed.
    const auto sealed = Image(5, 4, [](int x, int y) { return y == 1 || y == 3 || (y == 2 && (x == 0 || x == 4)); });
    const MaskRenderer::Mask mask = MaskRenderer::MakeMask(sealed, 5, 4);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(mask[static_cast<std::size_t>(x + 2 * 5)] != 0, x == 0 || x == 4) << x;
}

TEST(MaskRendererMakeMaskTest, AgreesWithAPlainBreadthFirstFill) {
    std::mt19937 random(20240611);
    struct Case {
        std::string name;
        int width;
        int height;
        std::vector<Rgba8> texels;
    };
    std::vector<Case> cases;
    for (int corridor : {1, 2, 3, 6})
        cases.push_back({"serpentine " + std::to_string(corridor), 40, 37, Serpentine(40, 37, corridor)});
    for (double density : {0.1, 0.3, 0.45, 0.6})
        for (auto [w, h] : {std::pair{37, 23}, std::pair{64, 64}, std::pair{1, 50}, std::pair{50, 1}}) {
            std::bernoulli_distribution wall(density);
            cases.push_back({"noise " + std::to_string(density) + " " + std::to_string(w) + "x" + std::to_string(h), w,
                             h, Image(w, h, [&](int, int) { return wall(random); })});
        }
    cases.push_back({"rings", 33, 33, Image(33, 33, [](int x, int y) {
                         const int d = std::max(std::abs(x - 16), std::abs(y - 16));
                         return d % 4 == 0 && !(d == 8 && x == 16);
                     })});
    engine::Log::SetStderrEnabled(false);
    for (const Case& c : cases)
        EXPECT_EQ(MaskRenderer::MakeMask(c.texels, c.width, c.height), ReferenceMask(c.texels, c.width)) << c.name;
    engine::Log::SetStderrEnabled(true);
}

TEST(MaskRendererMakeMaskTest, LargeTargetFillsWithinItsStack) {
    constexpr int kSize = 2048;
    for (int corridor : {2, 6}) {
        const auto texels = Serpentine(kSize, kSize, corridor);
        const MaskRenderer::Mask mask = MaskRenderer::MakeMask(texels, kSize, kSize);
        EXPECT_TRUE(mask == ReferenceMask(texels, kSize)) << corridor;
        // The far end of the serpentine is reached; the sealed room stays open for colouring.
        EXPECT_EQ(mask.back(), 1);
        if (corridor == 6) {
            EXPECT_EQ(mask[static_cast<std::size_t>(kSize / 3 + (7 + 2) * kSize)], 0);
        }
    }
}

TEST(MaskRendererMakeMaskTest, BadSizesAreRefused) {
    const std::vector<Rgba8> texels(12, kFloor);
    for (auto [w, h] : {std::pair{4, 4}, std::pair{0, 12}, std::pair{12, 0}, std::pair{-4, -3}}) {
        EXPECT_THROW(MaskRenderer::MakeMask(texels, w, h), std::invalid_argument) << w << "x" << h;
    }
}

TEST(MaskRendererMakeMaskTest, DumpIsOneMessageBottomRowFirst) {
    engine::LogCapture log;
    MaskRenderer::DumpMask({1, 0, 0, 1, 1, 0}, 3, 2);
    EXPECT_EQ(log.Messages(engine::LogLevel::Info), std::vector<std::string>{"O__\nOO_\n"});
}

}  // namespace
