// Files as other tools write them: foreign extras, binary glTF, several primitives per mesh, and
// the optional parts of glTF that a tool may leave out.
#include <gtest/gtest.h>

#include "platform/assets/AssetError.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "tests/platform/assets/GltfBuilder.h"
#include "tests/platform/assets/SameTree.h"
#include "tests/platform/assets/TestComponents.h"

namespace {

using engine::GameObject;
using nlohmann::json;

// GoogleTest builds a new fixture for each test, so no test sees another's objects. engine_ is
// declared before resources_, so it is constructed first and destroyed last.
class ForeignFileTest : public ::testing::Test {
protected:
    // The extras in these tests name components by string, such as "Probe", so the types are
    // registered before any text is parsed.
    void SetUp() override { assets_test::RegisterTestComponents(); }
    // The content comes from the caller. The name only completes the path, which shows up in
    // messages as Assets/Resources/Tests/Foreign.gltf.
    std::shared_ptr<engine::Prefab> Parse(std::string_view bytes, const char* name = "Foreign.gltf") {
        return resources_.ParsePrefab(bytes, resources_.AssetRoot() / "Resources" / "Tests" / name);
    }
    /// One triangle, as mesh 0, for nodes and primitives to use.
    static int Triangle(assets_test::GltfBuilder& gltf) {
        // Only the vertex data is added here. Each test writes its own mesh entry and uses the
        // returned index as POSITION. Without indices the three corners form one triangle in the
        // order given.
        return gltf.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3, true);
    }
    engine::Engine engine_;
    engine::Resources resources_{assets_test::TestSettings()};
};

TEST_F(ForeignFileTest, ForeignExtrasLoadWithAWarningPerUnknownKeyWhileOurKeysStillApply) {
    // The scene lists node 0 alone, so Rig is the single root and the other two nodes are reached
    // as its children.
    json doc = {{"asset", {{"version", "2.0"}}}, {"scenes", {{{"nodes", {0}}}}}};
    // nlohmann reads a braced list as an object only when each element is a pair that starts with
    // a string. So "extras" becomes an object here, while {1, 2} and {"a"} stay arrays.
    doc["nodes"] = {
        {{"name", "Rig"},
         {"children", {1, 2}},
         {"extras", {{"layer", 3}, {"blenderId", 7}, {"components", {{{"type", "Probe"}}}}, {"tags", {"a"}}}}},
        {{"name", "Odd"}, {"extras", "made by hand"}},
        {{"name", "Empty"}, {"extras", json::object()}}};
    doc["materials"] = {{{"name", "Paint"}, {"extras", {{"shader", "UnlitColor"}, {"exporter", "x"}}}}};
    // The capture must exist before Parse, because the expected warnings come from loading the
    // file.
    engine::LogCapture log;
    auto prefab = Parse(doc.dump());
    engine::GameObject* rig = engine::Instantiate(*prefab, nullptr);

    EXPECT_EQ(rig->Layer(), 3);
    EXPECT_NE(rig->GetComponent<assets_test::Probe>(), nullptr);
    EXPECT_EQ(prefab->Materials().at(0)->GetShader()->Name(), "UnlitColor");
    const std::string file = "Assets/Resources/Tests/Foreign.gltf: ";
    // Comparing the whole list also proves that nothing else warns: the known keys layer,
    // components and shader stay silent, and so does the empty extras object of node 'Empty'.
    // Order counts too: materials come before nodes, and nodes follow their index.
    EXPECT_EQ(log.Messages(engine::LogLevel::Warning),
              (std::vector<std::string>{file + "material 'Paint' (materials[0]): unknown extras key 'exporter' ignored",
                                        file + "node 'Rig' (nodes[0]): unknown extras key 'blenderId' ignored",
                                        file + "node 'Rig' (nodes[0]): unknown extras key 'tags' ignored",
                                        file + "node 'Odd' (nodes[1]): extras are not an object; ignored"}));
}

// An engine mesh here has one material, so a glTF mesh with two primitives is split into one child
// object per primitive.
TEST_F(ForeignFileTest, AMeshOfTwoMaterialsIsTwoChildrenUnderItsNodeEachWithItsMaterial) {
    assets_test::GltfBuilder gltf;
    const int position = Triangle(gltf);
    const int quad = gltf.Floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, "VEC3", 3, true);
    const int quadIndices = gltf.Indices({0, 1, 2, 0, 2, 3});
    gltf.doc["materials"] = {{{"name", "Red"}}, {{"name", "Blue"}}};
    // The materials are crossed on purpose: primitive 0 uses material 1 and primitive 1 uses
    // material 0. Mixing up the two indices would swap the colours and fail below.
    gltf.doc["meshes"] = {{{"name", "Chair"},
                           {"primitives",
                            {{{"attributes", {{"POSITION", position}}}, {"material", 1}},
                             {{"attributes", {{"POSITION", quad}}}, {"indices", quadIndices}, {"material", 0}}}}}};
    gltf.doc["nodes"] = {{{"name", "Seat"}, {"mesh", 0}, {"children", {1}}, {"extras", {{"layer", 4}}}},
                         {{"name", "Leg"}}};
    auto prefab = Parse(gltf.Text());
    engine::GameObject* seat = engine::Instantiate(*prefab, nullptr);

    EXPECT_EQ(seat->GetComponent<engine::MeshRenderer>(), nullptr) << "the node itself draws nothing";
    // Two parts made from the primitives plus the file's own child 'Leg' give three.
    ASSERT_EQ(seat->ChildCount(), 3u);
    // A part is named after its mesh and the primitive's index, so primitive 0 of 'Chair' is
    // "Chair 0", drawn with materials[1], "Blue".
    const std::pair<const char*, const char*> expected[] = {{"Chair 0", "Blue"}, {"Chair 1", "Red"}};
    for (std::size_t i = 0; i < 2; ++i) {
        engine::GameObject& part = seat->Child(i);
        EXPECT_EQ(part.Name(), expected[i].first);
        EXPECT_EQ(part.Layer(), 4) << "parts draw for the cameras their node draws for";
        auto* filter = part.GetComponent<engine::MeshFilter>();
        auto* renderer = part.GetComponent<engine::MeshRenderer>();
        // A fatal check, because the lines below dereference both pointers.
        ASSERT_TRUE(filter && renderer);
        EXPECT_EQ(filter->SharedMesh()->Name(), expected[i].first);
        EXPECT_EQ(renderer->SharedMaterial()->Name(), expected[i].second);
    }
    // The first primitive has no indices, yet its mesh still lists 3, one per vertex. The quad's
    // two triangles give 6.
    EXPECT_EQ(seat->Child(0).GetComponent<engine::MeshFilter>()->SharedMesh()->Triangles().size(), 3u);
    EXPECT_EQ(seat->Child(1).GetComponent<engine::MeshFilter>()->SharedMesh()->Triangles().size(), 6u);
    // The parts come before the children from the file, so 'Leg' moves from index 0 to index 2.
    EXPECT_EQ(seat->Child(2).Name(), "Leg");
    EXPECT_EQ(prefab->Meshes().size(), 2u);
}

TEST_F(ForeignFileTest, OptionalPartsAToolMayLeaveOutOrAddLoad) {
    assets_test::GltfBuilder gltf;
    const int position = Triangle(gltf);
    gltf.doc["meshes"] = {{{"primitives", {{{"attributes", {{"POSITION", position}}}, {"material", 0}}}}}};
    gltf.doc["nodes"] = {{{"name", "Leaf"}, {"mesh", 0}}};
    // json::array spells out a list of one empty texture, which a bare braced object could leave
    // ambiguous.
    gltf.doc["textures"] = json::array({json::object()});  // no image
    gltf.doc["materials"] = {
        {{"name", "Cut"},
         {"alphaMode", "MASK"},
         {"alphaCutoff", 0.25},
         {"pbrMetallicRoughness", {{"baseColorFactor", {0, 1, 0, 1}}, {"baseColorTexture", {{"index", 0}}}}}},
        {{"name", "Half"}, {"alphaMode", "MASK"}}};
    // Text() has already written the builder's own buffer 0. Appending to the parsed copy makes
    // the new one buffer 1 and leaves the triangle's data where its views expect it.
    json doc = json::parse(gltf.Text());
    doc["buffers"].push_back({{"byteLength", 64}});  // no URI, and nothing reads it
    auto prefab = Parse(doc.dump());

    const auto& cut = *prefab->Materials().at(0);
    // A texture without an image loads as no texture at all, and the base colour still applies.
    EXPECT_EQ(cut.MainTexture(), nullptr);
    EXPECT_EQ(cut.Color(), (engine::ColorF{0, 1, 0, 1}));
    // 0.25 and 0.5 are exact in binary floating point, so plain equality works for the cut-offs.
    EXPECT_EQ(cut.AlphaCutoff(), 0.25f);
    // MASK keeps the Opaque blend mode and relies on the cut-off instead.
    EXPECT_EQ(cut.GetBlendMode(), engine::BlendMode::Opaque);
    EXPECT_EQ(prefab->Materials().at(1)->AlphaCutoff(), 0.5f) << "glTF's default cut-off";
    EXPECT_EQ(
        engine::Instantiate(*prefab, nullptr)->GetComponent<engine::MeshFilter>()->SharedMesh()->Vertices().size(), 3u);
}

// The format has to be recognised from the content: text and binary are each loaded under the
// matching and the wrong extension, and all four trees must agree.
TEST_F(ForeignFileTest, BinaryGltfLoadsTheSameTreeAsItsTextTwinWhateverTheFileIsCalled) {
    assets_test::GltfBuilder gltf;
    const int position = gltf.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3, true);
    const int normal = gltf.Floats({0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3", 3);
    gltf.doc["materials"] = {{{"name", "Red"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}}};
    gltf.doc["meshes"] = {
        {{"name", "Tri"},
         {"primitives", {{{"attributes", {{"POSITION", position}, {"NORMAL", normal}}}, {"material", 0}}}}}};
    // The rotation is already of unit length, 0.36 + 0.64 = 1. The Probe's reference to 'Body'
    // makes the comparison cover a link between nodes as well as placement and meshes.
    gltf.doc["nodes"] = {{{"name", "Rig"},
                          {"translation", {1, 2, 3}},
                          {"rotation", {0, 0.6, 0, 0.8}},
                          {"children", {1, 2}},
                          {"extras", {{"components", {{{"type", "Probe"}, {"up", {{"node", "Body"}}}}}}}}},
                         {{"name", "Body"}, {"mesh", 0}, {"scale", {2, 2, 2}}},
                         {{"name", "Tip"}, {"translation", {0, 1, 0}}}};
    // This tree is the reference for the three comparisons below, so it stays alive beside the
    // others in the same engine.
    GameObject* text = engine::Instantiate(*Parse(gltf.Text(), "Twin.gltf"), nullptr);
    const std::string binary = gltf.Glb();
    assets_test::ExpectSameTree(*text, *engine::Instantiate(*Parse(binary, "Twin.glb"), nullptr), "Rig");
    assets_test::ExpectSameTree(*text, *engine::Instantiate(*Parse(binary, "Misnamed.gltf"), nullptr), "Rig");
    assets_test::ExpectSameTree(*text, *engine::Instantiate(*Parse(gltf.Text(), "Misnamed.glb"), nullptr), "Rig");
}

// Unlike the test above, this one reads both twins from the asset folder through LoadPrefab.
TEST_F(ForeignFileTest, TheToolsBinaryGltfLoadsTheSameTreeAsItsTextTwin) {
    GameObject* text = engine::Instantiate(*resources_.LoadPrefab("Tests/Tree"), nullptr);
    GameObject* binary = engine::Instantiate(*resources_.LoadPrefab("Tests/TreeBinary"), nullptr);
    assets_test::ExpectSameTree(*text, *binary, "Rig");
    // Checks by name that a material reference held in a component's field is resolved from the
    // binary file too.
    EXPECT_EQ(binary->GetComponent<assets_test::Holder>()->material->Name(), "Glass");
}

}  // namespace
