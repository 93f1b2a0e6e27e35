#include <gtest/gtest.h>

#include <cmath>

#include "platform/assets/Instantiate.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Mesh.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "tests/platform/assets/GltfBuilder.h"
#include "tests/platform/assets/TestComponents.h"

namespace {

using engine::Vec3;

// The tolerance is absolute and applies to each component, which suits the small coordinates used
// here; rotations and normalising leave rounding errors that exact equality would reject.
void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

class ConversionTest : public ::testing::Test {
protected:
    std::shared_ptr<engine::Prefab> Parse(const std::string& text) {
        return resources_.ParsePrefab(text, resources_.AssetRoot() / "Resources" / "Tests" / "Hand.gltf");
    }
    engine::Engine engine_;
    engine::Resources resources_{assets_test::TestSettings()};
};

// A node exported from a right-handed tool: moved by (1, 2, 3), turned +90 degrees about y and
// stretched 2x along z, holding one triangle. In glTF's world the vertex (0, 0, 1) is stretched to
// (0, 0, 2), turned to (2, 0, 0) and moved to (3, 2, 3): the engine must show it at (3, 2, -3).
TEST_F(ConversionTest, ExportedRotationAndMeshLandWhereTheEnginesOwnConstructionPutsThem) {
    assets_test::GltfBuilder gltf;
    // sin 45° and cos 45° are both sqrt(0.5), so (0, h, 0, h) in glTF's x, y, z, w order is a turn
    // of 90 degrees about y.
    const float h = std::sqrt(0.5f);
    int position = gltf.Floats({0, 0, 1, 1, 0, 0, 0, 1, 0}, "VEC3", 3, true);
    int indices = gltf.Indices({0, 1, 2});
    gltf.doc["meshes"].push_back({{"primitives", {{{"attributes", {{"POSITION", position}}}, {"indices", indices}}}}});
    gltf.doc["nodes"].push_back({{"name", "Turned"},
                                 {"translation", {1, 2, 3}},
                                 {"rotation", {0, h, 0, h}},
                                 {"scale", {1, 1, 2}},
                                 {"mesh", 0}});
    // The test's only handle to the prefab ends with this statement, so the mesh reference below
    // relies on the instantiated object keeping its mesh alive.
    engine::GameObject* loaded = engine::Instantiate(*Parse(gltf.Text()), nullptr);
    const auto& mesh = *loaded->GetComponent<engine::MeshFilter>()->SharedMesh();

    // The same thing built in the engine's left-handed world.
    engine::GameObject* built = engine_.CreateGameObject("Built");
    // Mirroring z negates the z of the position and reverses the sense of a turn about y, so +90
    // becomes -90. The scale lies along the axes and stays as it is.
    built->GetTransform().SetLocalPositionAndRotation({1, 2, -3}, engine::Quat::AngleAxis(-90, Vec3::Up()));
    built->GetTransform().SetLocalScale({1, 1, 2});
    const Vec3 vertices[] = {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}};

    // Stops the test before the loop indexes three vertices. The comparison goes by index, so the
    // loader must also keep the file's vertex order.
    ASSERT_EQ(mesh.Vertices().size(), 3u);
    for (int i = 0; i < 3; ++i)
        ExpectNear(loaded->GetTransform().TransformPoint(mesh.Vertices()[i]),
                   built->GetTransform().TransformPoint(vertices[i]), "vertex");
    ExpectNear(loaded->GetTransform().TransformPoint(mesh.Vertices()[0]), {3, 2, -3}, "glTF (0, 0, 1)");

    // The triangle faced (1, 1, 1) in glTF; its clockwise winding must face the mirror, (1, 1, -1).
    const auto& t = mesh.Triangles();
    const auto& v = mesh.Vertices();
    // In file order the mirrored vertices (0, 0, -1), (1, 0, 0), (0, 1, 0) give edges (1, 0, 1)
    // and (0, 1, 1), whose cross product is (-1, -1, 1). The expected (1, 1, -1) therefore appears
    // only if the loader reverses the winding.
    Vec3 face = Vec3::Cross(v[t[1]] - v[t[0]], v[t[2]] - v[t[0]]);
    ExpectNear(face.Normalized(), Vec3(1, 1, -1).Normalized(), "front face");
    // Without normals in the file the loader computes them from that winding.
    ExpectNear(mesh.Normals()[0], Vec3(1, 1, -1).Normalized(), "normal");
}

// A quad facing +z in glTF with uv v running down the image and the glTF tangent +x (its
// bitangent cross(N, T) * w = +y, the image's up). After loading, the engine's own tangent and
// normal computations from positions, uv and winding must give what the loader converted.
TEST_F(ConversionTest, NormalsTangentsAndUvAgreeWithTheEnginesOwnComputation) {
    assets_test::GltfBuilder gltf;
    int position = gltf.Floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, "VEC3", 3, true);
    int normal = gltf.Floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3", 3);
    int tangent = gltf.Floats({1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1}, "VEC4", 4);
    int uv = gltf.Floats({0, 1, 1, 1, 1, 0, 0, 0}, "VEC2", 2);
    int indices = gltf.Indices({0, 1, 2, 0, 2, 3});
    gltf.doc["meshes"].push_back(
        {{"primitives",
          {{{"attributes", {{"POSITION", position}, {"NORMAL", normal}, {"TANGENT", tangent}, {"TEXCOORD_0", uv}}},
            {"indices", indices}}}}});
    gltf.doc["nodes"].push_back({{"name", "Quad"}, {"mesh", 0}});
    // Kept in a variable because the mesh reference below points into it.
    auto prefab = Parse(gltf.Text());
    const engine::Mesh& loaded = *prefab->Meshes().at(0);

    // v becomes 1 - v: the first corner's (0, 1) turns into (0, 0) and the third corner's (1, 0)
    // into (1, 1).
    EXPECT_EQ(loaded.Uv()[0], engine::Vec2(0, 0));
    EXPECT_EQ(loaded.Uv()[2], engine::Vec2(1, 1));
    // Receives only positions, uv and triangles, so its normals and tangents are derived
    // independently of the ones the loader converted.
    engine::Mesh recomputed;
    recomputed.SetVertices(loaded.Vertices());
    recomputed.SetUv(loaded.Uv());
    recomputed.SetTriangles(loaded.Triangles());
    recomputed.RecalculateNormals();
    recomputed.RecalculateTangents();
    for (std::size_t i = 0; i < 4; ++i) {
        ExpectNear(loaded.Normals()[i], {0, 0, -1}, "loaded normal");
        ExpectNear(recomputed.Normals()[i], loaded.Normals()[i], "normal from the winding");
        const engine::Vec4 a = loaded.Tangents()[i], b = recomputed.Tangents()[i];
        ExpectNear({a.x, a.y, a.z}, {b.x, b.y, b.z}, "tangent");
        EXPECT_EQ(a.w, b.w) << "bitangent sign";
    }
}

TEST_F(ConversionTest, BaseColourTextureKeepsItsPixelsBottomRowFirst) {
    // Four different pixels make any flip or swap visible: turned upside down, the blue and white
    // row would come first. The last pixel's alpha of 128 shows that partial transparency survives
    // too.
    engine::Texture2D source(2, 2, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}});
    std::vector<std::uint8_t> png = source.EncodeToPng();
    std::string base64 = assets_test::GltfBuilder::Base64({png.begin(), png.end()});
    assets_test::GltfBuilder gltf;
    int position = gltf.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3, true);
    gltf.doc["meshes"].push_back({{"primitives", {{{"attributes", {{"POSITION", position}}}, {"material", 0}}}}});
    gltf.doc["nodes"].push_back({{"name", "Painted"}, {"mesh", 0}});
    gltf.doc["images"] = {{{"uri", "data:image/png;base64," + base64}}};
    // Only the magnification filter and the horizontal wrap are given; the single filter and wrap
    // mode of the engine texture must follow from these two.
    gltf.doc["samplers"] = {{{"magFilter", 9728}, {"wrapS", 33071}}};
    gltf.doc["textures"] = {{{"source", 0}, {"sampler", 0}}};
    gltf.doc["materials"] = {
        {{"name", "Painted"},
         {"pbrMetallicRoughness", {{"baseColorFactor", {1, 1, 1, 0.5}}, {"baseColorTexture", {{"index", 0}}}}},
         {"alphaMode", "BLEND"}}};
    auto prefab = Parse(gltf.Text());
    const auto& material = prefab->Materials().at(0);
    ASSERT_TRUE(material->MainTexture());
    const engine::Texture2D& texture = *material->MainTexture();
    EXPECT_EQ(texture.GetPixels(), source.GetPixels());
    EXPECT_EQ(texture.Filter(), engine::FilterMode::Point);
    EXPECT_EQ(texture.Wrap(), engine::TextureWrapMode::Clamp);
    // The factor's alpha stays in the material colour and is not multiplied into the pixels, which
    // were compared unchanged above. 0.5 is exact in binary, so equality is fine.
    EXPECT_EQ(material->Color(), engine::ColorF(1, 1, 1, 0.5f));
    EXPECT_EQ(material->GetBlendMode(), engine::BlendMode::AlphaBlend);
}

}  // namespace
