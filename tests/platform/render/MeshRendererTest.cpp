/*
 * Draws small quads under a top-down orthographic camera and reads back single pixels to check how
 * MeshRenderer treats materials, property blocks, mesh edits, blending, fading and face culling. A
 * drawing test builds its scene, calls driver_.Step() to render a frame and then samples Screen()
 * at quad centres through Column and Row. A change to the scene shows only after another Step, so
 * each one is followed by a new frame and a new capture.
 */
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/render/MaterialPropertyBlock.h"
#include "tests/platform/render/RenderFixture.h"

namespace engine::test {
namespace {

using MeshRendererTest = RenderFixture;

// Screen 64 x 48 with ortho size 6: 4 pixels per world unit, x 0 at column 32, z 0 at row 24.
constexpr float kSize = 6.0f;
// The scale comes from 48 rows over 2 * 6 world units. x -5 gives column 12; a quad 2 units wide
// covers 8 columns, so its centre is well clear of the edges.
int Column(float x) { return static_cast<int>(32 + x * 4); }
// Rows grow with world z, which the camera shows upwards: z 2 gives row 32.
int Row(float z) { return static_cast<int>(24 + z * 4); }

TEST_F(MeshRendererTest, PropertyBlockColourOverridesOnlyItsRenderer) {
    AddTopCamera(kSize, ColorF::Black());
    auto shared = Unlit({1, 0, 0, 1});
    AddMeshObject("A", QuadXz(-5, 0, 2, 2), shared);
    MeshRenderer* b = AddMeshObject("B", QuadXz(0, 0, 2, 2), shared);
    // Shares B's material and is added after it, so an override left behind by B's draw would show
    // here.
    AddMeshObject("C", QuadXz(5, 0, 2, 2), shared);
    MaterialPropertyBlock block;
    block.SetColor("_BaseColor", ColorF{0, 1, 0, 1});
    b->SetPropertyBlock(block);
    driver_.Step();
    auto screen = Screen();
    EXPECT_EQ(screen->GetPixel(Column(-5), Row(0)), Rgba8(255, 0, 0, 255));
    EXPECT_EQ(screen->GetPixel(Column(0), Row(0)), Rgba8(0, 255, 0, 255));
    EXPECT_EQ(screen->GetPixel(Column(5), Row(0)), Rgba8(255, 0, 0, 255)) << "the block leaked into the next draw";
    EXPECT_EQ(shared->Color(), (ColorF{1, 0, 0, 1}));

    // An empty block takes the override away, and the shared material's red returns.
    b->SetPropertyBlock(MaterialPropertyBlock{});
    driver_.Step();
    EXPECT_EQ(Screen()->GetPixel(Column(0), Row(0)), Rgba8(255, 0, 0, 255));
}

TEST_F(MeshRendererTest, MaterialInstanceIsPrivateToItsRenderer) {
    AddTopCamera(kSize, ColorF::Black());
    auto shared = Unlit({1, 0, 0, 1});
    MeshRenderer* a = AddMeshObject("A", QuadXz(-3, 0, 2, 2), shared);
    AddMeshObject("B", QuadXz(3, 0, 2, 2), shared);
    // The first GetMaterial call gives the renderer its own copy in place of the shared material,
    // so the blue set below reaches A but not B.
    std::shared_ptr<Material> instance = a->GetMaterial();
    ASSERT_NE(instance, shared);
    EXPECT_EQ(a->GetMaterial(), instance) << "a second call must return the same instance";
    instance->SetColor(ColorF{0, 0, 1, 1});
    driver_.Step();
    auto screen = Screen();
    EXPECT_EQ(screen->GetPixel(Column(-3), Row(0)), Rgba8(0, 0, 255, 255));
    EXPECT_EQ(screen->GetPixel(Column(3), Row(0)), Rgba8(255, 0, 0, 255));
}

TEST_F(MeshRendererTest, MeshEditedAfterADrawIsDrawnEditedNextFrame) {
    AddTopCamera(kSize, ColorF::Black());
    MeshRenderer* r = AddMeshObject("Quad", QuadXz(-4, 0, 2, 2), Unlit({1, 1, 1, 1}));
    driver_.Step();
    EXPECT_EQ(Screen()->GetPixel(Column(-4), Row(0)), Rgba8(255, 255, 255, 255));

    auto mesh = r->GetComponent<MeshFilter>()->SharedMesh();
    // Borrows the positions of a quad centred on (4, 2). Both quads have four vertices in the same
    // order, so the mesh's existing triangles still fit, and the old place must turn black.
    mesh->SetVertices(QuadXz(4, 2, 2, 2)->Vertices());
    driver_.Step();
    auto screen = Screen();
    EXPECT_EQ(screen->GetPixel(Column(-4), Row(0)), Rgba8(0, 0, 0, 255));
    EXPECT_EQ(screen->GetPixel(Column(4), Row(2)), Rgba8(255, 255, 255, 255));

    // A mesh emptied after being drawn must not go on drawing from its earlier contents.
    mesh->Clear();
    driver_.Step();
    EXPECT_EQ(Screen()->GetPixel(Column(4), Row(2)), Rgba8(0, 0, 0, 255));
}

TEST_F(MeshRendererTest, VertexAlphaBlendsOverTheBackground) {
    const ColorF background{0, 0, 1, 1};
    AddTopCamera(kSize, background);
    // The tint is white, so colour and alpha come from the vertices alone.
    auto ribbon = Unlit(ColorF::White(), "UnlitVertexColor", BlendMode::AlphaBlend);
    const Rgba8 red0{255, 0, 0, 0}, red128{255, 0, 0, 128}, red255{255, 0, 0, 255};
    AddMeshObject("Clear", QuadXz(-5, 0, 2, 2, {red0, red0, red0, red0}), ribbon);
    AddMeshObject("Half", QuadXz(0, 0, 2, 2, {red128, red128, red128, red128}), ribbon);
    AddMeshObject("Opaque", QuadXz(5, 0, 2, 2, {red255, red255, red255, red255}), ribbon);
    driver_.Step();
    auto screen = Screen();
    EXPECT_EQ(screen->GetPixel(Column(-5), Row(0)), Rgba8(0, 0, 255, 255));
    EXPECT_EQ(screen->GetPixel(Column(5), Row(0)), Rgba8(255, 0, 0, 255));
    const Rgba8 half = screen->GetPixel(Column(0), Row(0));
    // Alpha 128 is 128 / 255, about 0.502: red keeps 255 * 0.502 = 128 and the blue background 255
    // * 0.498 = 127, give or take rounding.
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_NEAR(half.b, 127, 2);
}

TEST_F(MeshRendererTest, AFadedOpaqueRendererBlendsOverWhatLiesBehindItWhateverTheSceneOrder) {
    AddTopCamera(kSize, ColorF::Black());
    // The near quad comes first in scene order: drawn opaque first, its depth would hide the far one.
    MeshRenderer* near = AddMeshObject("Near", QuadXz(0, 0, 4, 4), Unlit({1, 0, 0, 1}));
    // The camera looks down from y 10, so at y 1 this quad is 9 units away and the far one 10.
    near->GetTransform().SetLocalPosition({0, 1, 0});
    AddMeshObject("Far", QuadXz(0, 0, 8, 8), Unlit({0, 1, 0, 1}));
    // The material stays opaque, so the fade alone has to move this quad behind the far one in
    // drawing order. Half of each colour gives about 127.5 in red and in green.
    near->SetFade(0.5f);
    driver_.Step();
    const Rgba8 blended = Screen()->GetPixel(Column(0), Row(0));
    EXPECT_NEAR(blended.r, 128, 2);
    EXPECT_NEAR(blended.g, 127, 2);
    EXPECT_EQ(near->SharedMaterial()->Color(), (ColorF{1, 0, 0, 1}))
        << "the fade is the renderer's, not the material's";

    near->SetFade(1.0f);
    driver_.Step();
    EXPECT_EQ(Screen()->GetPixel(Column(0), Row(0)), Rgba8(255, 0, 0, 255));
    // At zero the quad must leave no trace in depth either, or the green behind it would be
    // missing.
    near->SetFade(0.0f);
    driver_.Step();
    EXPECT_EQ(Screen()->GetPixel(Column(0), Row(0)), Rgba8(0, 255, 0, 255));
}

TEST_F(MeshRendererTest, FadeIsClampedToZeroToOne) {
    MeshRenderer* r = AddMeshObject("Quad", QuadXz(0, 0, 2, 2), Unlit({1, 1, 1, 1}));
    // clang-format off
    const struct { float value, fade; } cases[] = {
        {0.25f, 0.25f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f},
    };
    // clang-format on
    for (const auto& c : cases) {
        r->SetFade(c.value);
        // Exact comparison is fine, as 0.25, 0 and 1 have exact float values. NaN has no place in
        // the range and gives 1, fully visible.
        EXPECT_EQ(r->Fade(), c.fade) << c.value;
    }
}

TEST_F(MeshRendererTest, OnlyClockwiseFacesDrawUnlessDoubleSided) {
    AddTopCamera(kSize, ColorF::Black());
    auto reversed = [](float cx) {
        auto mesh = QuadXz(cx, 0, 2, 2);
        // Swaps the last two indices of both triangles of QuadXz, (0, 1, 2) and (0, 2, 3), which
        // turns the faces away from the camera without moving a vertex.
        mesh->SetTriangles({0, 2, 1, 0, 3, 2});
        return mesh;
    };
    AddMeshObject("Front", QuadXz(-5, 0, 2, 2), Unlit({1, 1, 1, 1}));
    AddMeshObject("Back", reversed(0), Unlit({1, 1, 1, 1}));
    auto twoSided = Unlit({1, 1, 1, 1});
    twoSided->SetDoubleSided(true);
    AddMeshObject("BackTwoSided", reversed(5), twoSided);
    // A mirrored object turns its clockwise faces counter-clockwise on screen; it must still draw.
    MeshRenderer* mirrored = AddMeshObject("Mirrored", QuadXz(0, 3, 2, 2), Unlit({1, 1, 1, 1}));
    // The quad is centred on x 0, so mirroring maps it onto itself and it is still sampled at
    // column 32. It spans z 2 to 4, clear of the culled quad at z -1 to 1.
    mirrored->GetTransform().SetLocalScale({-1, 1, 1});
    driver_.Step();
    auto screen = Screen();
    EXPECT_EQ(screen->GetPixel(Column(-5), Row(0)).r, 255);
    EXPECT_EQ(screen->GetPixel(Column(0), Row(0)).r, 0);
    EXPECT_EQ(screen->GetPixel(Column(5), Row(0)).r, 255);
    EXPECT_EQ(screen->GetPixel(Column(0), Row(3)).r, 255);
}

TEST_F(MeshRendererTest, DisabledRendererAndInactiveObjectAreNotDrawn) {
    AddTopCamera(kSize, ColorF::Black());
    MeshRenderer* disabled = AddMeshObject("Disabled", QuadXz(-4, 0, 2, 2), Unlit({1, 1, 1, 1}));
    MeshRenderer* inactive = AddMeshObject("Inactive", QuadXz(4, 0, 2, 2), Unlit({1, 1, 1, 1}));
    // One quad is switched off through its renderer and the other through its object. Both are
    // white on black, so a red value of 0 means that only the background shows.
    disabled->SetEnabled(false);
    inactive->GetGameObject().SetActive(false);
    driver_.Step();
    auto screen = Screen();
    EXPECT_EQ(screen->GetPixel(Column(-4), Row(0)).r, 0);
    EXPECT_EQ(screen->GetPixel(Column(4), Row(0)).r, 0);
}

}  // namespace
}  // namespace engine::test
