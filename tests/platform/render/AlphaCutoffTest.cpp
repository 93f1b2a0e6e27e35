/*
 * Renders textured quads through a camera looking down and reads pixels back to see which
 * fragments an alpha cutoff removes. The first test draws three quads side by side in z over a
 * green floor, so a removed fragment shows green and a kept one red. The second needs no drawing
 * and checks how the cutoff changes a material's place in the draw order.
 */
#include <gtest/gtest.h>

#include "tests/platform/render/RenderFixture.h"

namespace engine::test {
namespace {

using AlphaCutoffTest = RenderFixture;

// Screen 64 x 48 with ortho size 6: 4 pixels per world unit, x 0 at column 32, z 0 at row 24.
constexpr float kSize = 6.0f;
int Column(float x) { return static_cast<int>(32 + x * 4); }
int Row(float z) { return static_cast<int>(24 + z * 4); }

TEST_F(AlphaCutoffTest, FragmentsBelowTheCutoffAreDiscardedAndShowWhatLiesBehind) {
    AddTopCamera(kSize, ColorF::Black());
    // Behind everything: a green floor.
    AddMeshObject("Floor", QuadXz(0, 0, 30, 20), Unlit({0, 1, 0, 1}))->GetTransform().SetPosition({0, -1, 0});

    // A 2 x 1 texture: its left texel red at alpha 0.2, its right one red and opaque.
    auto texture = std::make_shared<Texture2D>(2, 1, std::vector<Rgba8>{{255, 0, 0, 51}, {255, 0, 0, 255}});
    // Gives each half of a quad one flat alpha; interpolation would make alpha slide from 0.2 to 1
    // between the texel centres.
    texture->SetFilter(FilterMode::Point);
    struct Case {
        std::optional<float> cutoff;
        float z;
        bool leftKept;
    };
    // Alpha 0.2 fails a cutoff of 0.5 and passes one of 0.1; without a cutoff it is not tested at
    // all.
    const Case cases[] = {{std::nullopt, -3, true}, {0.5f, 0, false}, {0.1f, 3, true}};
    for (const Case& c : cases) {
        auto mesh = QuadXz(0, c.z, 8, 2);
        mesh->SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        MaterialSettings s;
        s.shader = "UnlitVertexColor";
        s.baseColorTexture = texture;
        s.alphaCutoff = c.cutoff;
        AddMeshObject("Cut", mesh, std::make_shared<Material>(s));
    }
    driver_.Step();
    auto screen = Screen();
    for (const Case& c : cases) {
        const std::string what = c.cutoff ? "cutoff " + std::to_string(*c.cutoff) : "no cutoff";
        const Rgba8 left = screen->GetPixel(Column(-2), Row(c.z));
        // Alpha is forced to 255 on the left, so only the colour is compared there.
        EXPECT_EQ(Rgba8(left.r, left.g, left.b, 255), c.leftKept ? Rgba8(255, 0, 0, 255) : Rgba8(0, 255, 0, 255))
            << what;
        EXPECT_EQ(screen->GetPixel(Column(2), Row(c.z)), Rgba8(255, 0, 0, 255)) << what;
    }
}

TEST_F(AlphaCutoffTest, CutOutMaterialsDrawBetweenOpaqueAndTransparentOnes) {
    MaterialSettings s;
    EXPECT_EQ(Material(s).RenderQueue(), 2000);
    s.alphaCutoff = 0.5f;
    EXPECT_EQ(Material(s).RenderQueue(), 2450);
    // An explicit queue wins over the one derived from the cutoff.
    s.renderQueue = 2100;
    EXPECT_EQ(Material(s).RenderQueue(), 2100);
}

}  // namespace
}  // namespace engine::test
