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
#include "platform/render/Shader.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "tests/platform/assets/GltfBuilder.h"
#include "tests/platform/assets/TestComponents.h"

namespace {

using nlohmann::json;

class ForeignFileTest : public ::testing::Test {
protected:
    void SetUp() override { assets_test::RegisterTestComponents(); }
    std::shared_ptr<engine::Prefab> Parse(std::string_view bytes, const char* name = "Foreign.gltf") {
        return resources.ParsePrefab(bytes, resources.AssetRoot() / "Resources" / "Tests" / name);
    }
    static engine::ResourcesSettings Settings() {
        engine::ResourcesSettings settings;
        settings.assetRoot = assets_test::TestAssetRoot();
        return settings;
    }
    /// One triangle, as mesh 0, for nodes and primitives to use.
    static int Triangle(assets_test::GltfBuilder& gltf) {
        return gltf.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3, true);
    }
    engine::Engine engine;
    engine::Resources resources{Settings()};
};

TEST_F(ForeignFileTest, ForeignExtrasLoadWithAWarningPerUnknownKeyWhileOurKeysStillApply) {
    json doc = {{"asset", {{"version", "2.0"}}}, {"scenes", {{{"nodes", {0}}}}}};
    doc["nodes"] = {{{"name", "Rig"}, {"children", {1, 2}},
                          {"extras", {{"layer", 3}, {"blenderId", 7}, {"components", {{{"type", "Probe"}}}}, {"tags", {"a"}}}}},
                         {{"name", "Odd"}, {"extras", "made by hand"}},
                         {{"name", "Empty"}, {"extras", json::object()}}};
    doc["materials"] = {{{"name", "Paint"}, {"extras", {{"shader", "UnlitColor"}, {"exporter", "x"}}}}};
    engine::LogCapture log;
    auto prefab = Parse(doc.dump());
    engine::GameObject* rig = engine::Instantiate(*prefab, nullptr);

    EXPECT_EQ(rig->Layer(), 3);
    EXPECT_NE(rig->GetComponent<assets_test::Probe>(), nullptr);
    EXPECT_EQ(prefab->Materials().at(0)->GetShader()->Name(), "UnlitColor");
    const std::string file = "Assets/Resources/Tests/Foreign.gltf: ";
    EXPECT_EQ(log.Messages(engine::LogLevel::Warning),
              (std::vector<std::string>{file + "material 'Paint' (materials[0]): unknown extras key 'exporter' ignored",
                                        file + "node 'Rig' (nodes[0]): unknown extras key 'blenderId' ignored",
                                        file + "node 'Rig' (nodes[0]): unknown extras key 'tags' ignored",
                                        file + "node 'Odd' (nodes[1]): extras are not an object; ignored"}));
}

}  // namespace
