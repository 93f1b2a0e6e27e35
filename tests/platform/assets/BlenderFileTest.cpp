// Files as Blender 3.4's own glTF exporter writes them (tests/platform/assets/blender/props.py made
// them): materials, extensions, lights, a camera, custom properties, its frame, text and binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/assets/Instantiate.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessDriver.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RegisterRenderTypes.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "tests/platform/assets/SameTree.h"
#include "tests/platform/assets/TestComponents.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using nlohmann::json;

// The path as the loader writes it in messages. The warnings below are compared as whole lines, so
// it has to match to the letter.
constexpr const char* kFile = "Assets/Resources/Blender/Props.gltf";

// Tests here instantiate without a parent, so the file's root node, Level, comes back as the top
// of its own tree. The exporter has placed its ten children at nodes[0] to nodes[9] in order of
// name and Level at nodes[10], and the patches and warnings rely on those indices.
class BlenderFileTest : public ::testing::Test {
protected:
    // Runs before every test of the fixture, so both registrations have to bear being repeated in
    // one process.
    void SetUp() override {
        assets_test::RegisterTestComponents();
        engine::RegisterRenderTypes();
    }
    /// The exported text glTF, to be changed and read back in place (so its .bin and .png resolve).
    static json Exported() {
        // Reads the file anew on each call, so a test may change its document without touching
        // another's. An empty read makes json::parse throw, which fails the test.
        std::ifstream in(assets_test::TestAssetRoot() / "Resources" / "Blender" / "Props.gltf");
        std::stringstream text;
        text << in.rdbuf();
        return json::parse(text.str());
    }
    // The changed document keeps the path of the exported file, so warnings from it begin with the
    // same kFile prefix as those of the file itself.
    std::shared_ptr<engine::Prefab> ParseInPlace(const json& doc) {
        return resources_.ParsePrefab(doc.dump(), resources_.AssetRoot() / "Resources" / "Blender" / "Props.gltf");
    }
    // For objects with a renderer and a material: both results are dereferenced without a check,
    // so test that the object exists before calling this.
    static const engine::Material& MaterialOf(const GameObject& object) {
        return *object.GetComponent<engine::MeshRenderer>()->SharedMaterial();
    }
    static const engine::Mesh& MeshOf(const GameObject& object) {
        return *object.GetComponent<engine::MeshFilter>()->SharedMesh();
    }
    /// The index of the vertex at a world position.
    static std::size_t VertexAt(const GameObject& object, const Vec3& world) {
        // Vertices are stored in the object's own space and are moved to world space before
        // comparing. If several vertices share the place, the first one is taken, so this suits
        // flat meshes whose corners aren't split.
        const auto& vertices = MeshOf(object).Vertices();
        for (std::size_t i = 0; i < vertices.size(); ++i)
            if (Vec3::Distance(object.GetTransform().TransformPoint(vertices[i]), world) < 1e-5f) return i;
        // ASSERT macros can't be used in a function that returns a value. This records the failure
        // and goes on, and the index 0 just lets the caller finish a test that has already failed.
        ADD_FAILURE() << object.Name() << " has no vertex at " << world.x << ", " << world.y << ", " << world.z;
        return 0;
    }

    engine::Engine engine_;
    engine::Resources resources_{assets_test::TestSettings()};
};

TEST_F(BlenderFileTest, PrincipledMaterialsBecomeLitMaterialsWithTheirColourTextureAndAlpha) {
    auto prefab = resources_.LoadPrefab("Blender/Props");
    GameObject* level = engine::Instantiate(*prefab, nullptr);
    struct Case {
        const char* object;
        const char* material;
        engine::ColorF color;
        bool textured;
        engine::BlendMode blend;
        // Empty means the material has no alpha cut-off. Bush shows that this is separate from
        // blending: its alpha is 0.5, yet it stays opaque and has a cut-off of 0.3, while Window
        // blends and has none.
        std::optional<float> cutoff;
    };
    const engine::BlendMode opaque = engine::BlendMode::Opaque;
    // clang-format off
    const Case cases[] = {
        {"Crate",  "Paint", {0.8f, 0.2f, 0.1f, 1.0f},   false, opaque,                        std::nullopt},
        {"Sign",   "Sign",  {1.0f, 1.0f, 1.0f, 1.0f},   true,  opaque,                        std::nullopt},
        {"Floor",  "Tiles", {1.0f, 1.0f, 1.0f, 1.0f},   true,  opaque,                        std::nullopt},
        {"Window", "Glass", {0.6f, 0.8f, 1.0f, 0.25f},  false, engine::BlendMode::AlphaBlend, std::nullopt},
        {"Bush",   "Leaf",  {0.8f, 0.8f, 0.8f, 0.5f},   false, opaque,                        0.3f},
        {"Lamp",   "Glow",  {0.8f, 0.8f, 0.8f, 1.0f},   false, opaque,                        std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        const GameObject* object = level->Find(c.object);
        // Stops the test here, since the next line dereferences the object.
        ASSERT_NE(object, nullptr) << c.object;
        const engine::Material& material = MaterialOf(*object);
        EXPECT_EQ(material.Name(), c.material);
        EXPECT_EQ(material.GetShader()->Name(), "Lit") << c.material;
        const engine::ColorF color = material.Color();
        EXPECT_NEAR(color.r, c.color.r, 1e-6f) << c.material;
        EXPECT_NEAR(color.g, c.color.g, 1e-6f) << c.material;
        EXPECT_NEAR(color.b, c.color.b, 1e-6f) << c.material;
        EXPECT_NEAR(color.a, c.color.a, 1e-6f) << c.material;
        EXPECT_EQ(material.MainTexture() != nullptr, c.textured) << c.material;
        EXPECT_EQ(material.GetBlendMode(), c.blend) << c.material;
        // A missing cut-off counts as -1 on both sides, so two missing ones agree. If one side
        // alone is missing, 0.3 is compared with -1 and the check fails.
        EXPECT_NEAR(material.AlphaCutoff().value_or(-1.0f), c.cutoff.value_or(-1.0f), 1e-6f) << c.material;
        EXPECT_TRUE(material.DoubleSided()) << c.material << ": Blender's default, backface culling off";
    }
    const engine::Texture2D& sign = *MaterialOf(*level->Find("Sign")).MainTexture();
    EXPECT_EQ(sign.Width(), 2);
    // Sign and Floor both have textures but differ in filtering, so a loader that used one filter
    // for everything would fail one of these two checks.
    EXPECT_EQ(sign.Filter(), engine::FilterMode::Point) << "the image node's Closest interpolation";
    EXPECT_EQ(MaterialOf(*level->Find("Floor")).MainTexture()->Filter(), engine::FilterMode::Bilinear);
}

TEST_F(BlenderFileTest, WhatTheEngineCannotUseIsOneWarningEachNamingIt) {
    // The capture has to exist before the load, because the warnings are written during it.
    engine::LogCapture log;
    engine::Instantiate(*resources_.LoadPrefab("Blender/Props"), nullptr);
    const std::string file = std::string(kFile) + ": ";
    // Comparing whole lists checks the wording, the order and the number of lines, so one warning
    // too many fails too. The extension comes first, then the nodes by index. The sun at nodes[7]
    // is absent because the root's property makes it the scene's light.
    EXPECT_EQ(log.Messages(engine::LogLevel::Warning),
              (std::vector<std::string>{
                  file + "extension 'KHR_materials_emissive_strength' is not supported; what it adds is ignored",
                  file + "node 'Bulb' (nodes[0]): point light 'Point' ignored; the engine lights a scene with one "
                         "directional Light",
                  file + "node 'Marker' (nodes[5]): unknown extras key 'note' ignored",
                  file + "node 'View' (nodes[8]): camera 'Camera' ignored; a scene's cameras are Camera components"}));
    EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());

    // Listed twice, and used by two materials: still one line.
    json doc = Exported();
    doc["extensionsUsed"].push_back("KHR_materials_emissive_strength");
    doc["extensionsUsed"].push_back("KHR_materials_specular");
    // Gives a second material the extension, so a warning written per material would show up as an
    // extra line.
    doc["materials"][1]["extensions"]["KHR_materials_emissive_strength"] = {{"emissiveStrength", 2}};
    // Starts empty, so the count below covers this parse alone. Nothing is instantiated: the
    // extension warnings come from parsing.
    engine::LogCapture again;
    ParseInPlace(doc);
    const auto lines = again.Messages(engine::LogLevel::Warning);
    // Counts just the lines about extensions, as the file's nodes give warnings of their own. Two
    // names are expected although one of them is listed twice.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("extension '") != std::string::npos; }),
              2);
    // The new name was added at the end of the list, so its line follows the one for the emissive
    // strength. A list that is too short makes at() throw.
    EXPECT_EQ(lines.at(1), file + "extension 'KHR_materials_specular' is not supported; what it adds is ignored");
}

// The nearest choice counts: a value on the sun itself beats the root's, and with no value on
// either there is no light. The number 0 is accepted as false, matching the way Blender writes
// booleans.
TEST_F(BlenderFileTest, TheSunBecomesTheScenesLightOnlyWhereTheFileAsksForIt) {
    struct Case {
        const char* name;
        // An empty array is a patch without operations and leaves the document as exported.
        json patch;  // RFC 6902 operations on the exported file
        bool light;
    };
    const std::string sun = "/nodes/7";
    // clang-format off
    const Case cases[] = {
        {"the root's custom property, as Blender writes a boolean", json::array(), true},
        {"no choice", {{{"op", "remove"}, {"path", "/nodes/10/extras/lights"}}}, false},
        {"the root says no", {{{"op", "replace"}, {"path", "/nodes/10/extras/lights"}, {"value", false}}}, false},
        {"the sun itself says yes",
         {{{"op", "remove"}, {"path", "/nodes/10/extras/lights"}}, {{"op", "add"}, {"path", sun + "/extras"}, {"value", {{"lights", true}}}}},
         true},
        {"the sun says no below a root that says yes", {{{"op", "add"}, {"path", sun + "/extras"}, {"value", {{"lights", 0}}}}}, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        // One capture per row, so a warning from an earlier row can't satisfy a later one.
        engine::LogCapture log;
        GameObject* level = engine::Instantiate(*ParseInPlace(Exported().patch(c.patch)), nullptr);
        const auto* light = level->Find("Sun")->GetComponent<engine::Light>();
        ASSERT_EQ(light != nullptr, c.light) << c.name;
        const auto warnings = log.Messages(engine::LogLevel::Warning);
        const bool warned =
            std::find(
                warnings.begin(), warnings.end(),
                std::string(kFile) +
                    ": node 'Sun' (nodes[7]): directional light 'Sun' ignored; extras \"lights\": true on it or a "
                    "node above makes it the scene's Light") != warnings.end();
        // Either the light or the warning has to be there, and not both: a sun that is dropped has
        // to be reported, and one that is used must not be.
        EXPECT_EQ(warned, !c.light) << c.name;
        EXPECT_EQ(level->Find("Bulb")->GetComponent<engine::Light>(), nullptr) << c.name << ": a point light";
        if (!light) continue;
        // Blender's sun of strength 2, colour (1, 0.9, 0.8), pointing straight down.
        EXPECT_NEAR(light->Intensity(), 2.0f, 1e-6f);
        EXPECT_NEAR(light->Color().g, 0.9f, 1e-6f);
        EXPECT_NEAR(light->Color().b, 0.8f, 1e-6f);
        // Compares directions in world space, so the rotations of the nodes above count as well.
        // It covers the step from the file's axes to the engine's.
        EXPECT_LT(Vec3::Distance(light->GetGameObject().GetTransform().Forward(), Vec3::Down()), 1e-5f);
    }
}

TEST_F(BlenderFileTest, CustomPropertiesBecomeExtrasAndAnEmptyAPlainNode) {
    GameObject* level = engine::Instantiate(*resources_.LoadPrefab("Blender/Props"), nullptr);
    EXPECT_EQ(level->Name(), "Level");
    std::vector<std::string> names;
    for (std::size_t i = 0; i < level->ChildCount(); ++i) names.push_back(level->Child(i).Name());
    // The whole list is compared, so an extra helper node or a changed order fails as well as a
    // lost child.
    EXPECT_EQ(names, (std::vector<std::string>{"Bulb", "Bush", "Crate", "Floor", "Lamp", "Marker", "Sign", "Sun",
                                               "View", "Window"}));
    const GameObject& marker = *level->Find("Marker");
    EXPECT_EQ(marker.Layer(), 3);
    auto* probe = marker.GetComponent<assets_test::Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->lookFor, "Level");
    EXPECT_TRUE(probe->foundAtAwake);
    // An empty in Blender has no mesh, and the node must not be given one.
    EXPECT_EQ(marker.GetComponent<engine::MeshFilter>(), nullptr);
    EXPECT_EQ(marker.ChildCount(), 0u);
    // The camera is ignored but its node stays in the tree, so things placed relative to it keep
    // their place.
    EXPECT_EQ(level->Find("View")->GetComponent<engine::Camera>(), nullptr);
}

TEST_F(BlenderFileTest, PlacesAndFacesComeInAsSeenInBlender) {
    // Blender's (x, y, z), z up, is the engine's (x, z, y): its top view, x right and y up the
    // screen, is the engine's view from above with z up the screen.
    GameObject* level = engine::Instantiate(*resources_.LoadPrefab("Blender/Props"), nullptr);
    // clang-format off
    const std::pair<const char*, Vec3> places[] = {
        {"Crate", {2, 1, 3}}, {"Lamp", {0, 2, 4}}, {"Marker", {1, 0, -2}}, {"Sun", {0, 10, 0}}, {"Floor", {4, 0, 0}},
    };
    // clang-format on
    for (const auto& [name, expected] : places)
        EXPECT_LT(Vec3::Distance(level->Find(name)->GetTransform().Position(), expected), 1e-5f) << name;

    // The sign lies flat facing up, its faces clockwise seen from above: the engine's front.
    const engine::Mesh& sign = MeshOf(*level->Find("Sign"));
    for (const Vec3& normal : sign.Normals()) EXPECT_LT(Vec3::Distance(normal, Vec3::Up()), 1e-5f);
    const auto& v = sign.Vertices();
    const auto& t = sign.Triangles();
    // Two triangles make six indices. This has to hold before the loop, which reads three at a
    // time.
    ASSERT_EQ(t.size(), 6u);
    for (std::size_t i = 0; i < t.size(); i += 3) {
        const Vec3 ab = v[t[i + 1]] - v[t[i]], ac = v[t[i + 2]] - v[t[i]];
        // The sign of the 2D cross product over x and z tells the winding. For corners (-1, -1),
        // (-1, 1), (1, 1), which run clockwise, ab is (0, 2) and ac is (2, 2), giving 0 * 2 - 2 *
        // 2 = -4.
        EXPECT_LT(ab.x * ac.z - ab.z * ac.x, 0.0f) << "triangle " << i / 3 << " is counter-clockwise from above";
    }
}

TEST_F(BlenderFileTest, TheImageShowsTheRightWayRoundAndTheMappingNodeMovesItsUv) {
    GameObject* level = engine::Instantiate(*resources_.LoadPrefab("Blender/Props"), nullptr);
    const GameObject& sign = *level->Find("Sign");
    const engine::Texture2D& image = *MaterialOf(sign).MainTexture();
    // Finds the pixel a uv falls in, with rows counted from v = 0. In an image 2 wide, u = 0.75
    // gives 1.5 and so column 1, while u = 1 gives 2, which is past the end and is clamped to 1.
    // Without the clamp, corners at exactly 1 would read the wrong pixel or run off the array.
    auto texel = [&image](engine::Vec2 uv) {
        const int x = std::clamp(static_cast<int>(std::floor(uv.x * image.Width())), 0, image.Width() - 1);
        const int y = std::clamp(static_cast<int>(std::floor(uv.y * image.Height())), 0, image.Height() - 1);
        return image.GetPixels()[static_cast<std::size_t>(x + y * image.Width())];
    };
    // The corners of the sign seen from above, and the image's corner each shows (props.py).
    // clang-format off
    const std::pair<Vec3, engine::Rgba8> corners[] = {
        {{-1, 0, -1}, {255, 0, 0, 255}},    // bottom left: red
        {{1, 0, -1},  {0, 255, 0, 255}},    // bottom right: green
        {{-1, 0, 1},  {0, 0, 255, 255}},    // top left: blue
        {{1, 0, 1},   {255, 255, 255, 255}}, // top right: white
    };
    // clang-format on
    const engine::Mesh& signMesh = MeshOf(sign);
    for (const auto& [place, color] : corners) {
        // The uv list runs parallel to the vertex list, so one index serves both.
        const engine::Vec2 uv = signMesh.Uv()[VertexAt(sign, place)];
        EXPECT_EQ(texel(uv), color) << "at " << place.x << ", " << place.z << ": uv " << uv.x << ", " << uv.y;
    }

    // Same plane, its uv scaled by 2 and moved by (0.5, 0.25) in Blender's Mapping node.
    const GameObject& floor = *level->Find("Floor");
    const engine::Mesh& floorMesh = MeshOf(floor);
    for (const auto& [place, color] : corners) {
        const engine::Vec2 plain = signMesh.Uv()[VertexAt(sign, place)];
        // Floor is the same plane placed 4 to the right, so its matching corner is found by moving
        // the place by that much.
        const engine::Vec2 mapped = floorMesh.Uv()[VertexAt(floor, place + Vec3{4, 0, 0})];
        // Scale comes first and then the offset: a plain uv of (1, 1) becomes (2.5, 2.25). Adding
        // the offset before scaling would give 3 for x. Results above 1 are kept as they are and
        // not wrapped.
        EXPECT_NEAR(mapped.x, 2 * plain.x + 0.5f, 1e-5f);
        EXPECT_NEAR(mapped.y, 2 * plain.y + 0.25f, 1e-5f);
    }
}

TEST_F(BlenderFileTest, SeenFromAboveTheSignShowsItsImageAsBlendersTopViewDoes) {
    engine::HeadlessDriver driver(engine_, engine::HeadlessDriverSettings{64, 64, 1.0f / 60.0f});
    engine::Instantiate(*resources_.LoadPrefab("Blender/Props"), nullptr);
    engine::CameraSettings settings;
    settings.orthographic = true;
    settings.orthographicSize = 1;  // just the sign, 2 across
    // None of the sign's four colours is black, so a sign that isn't drawn can't pass.
    settings.backgroundColor = engine::ColorF::Black();
    settings.nearClipPlane = 0.1f;
    settings.farClipPlane = 100.0f;
    GameObject* eye = engine_.CreateGameObject("Eye");
    eye->GetTransform().SetPosition({0, 5, 0});
    // Looking straight down, the usual up direction would be parallel to the view and leave the
    // roll undefined. Taking Forward as up puts z up the screen, as in Blender's top view.
    eye->GetTransform().SetRotation(engine::Quat::LookRotation(Vec3::Down(), Vec3::Forward()));
    eye->AddComponent<engine::Camera>(settings);
    driver.Step();
    // The file's sun lights it from straight above, bright enough to show each texel at full.
    const auto screen = driver.CaptureScreen();
    // The screen of 64 pixels shows 2 units, so 32 pixels make one unit and pixel 16 lies near x =
    // 16 / 32 - 1 = -0.5, the middle of the left texel. The four samples are far from the seams,
    // and with point filtering the colours can be compared exactly.
    EXPECT_EQ(screen->GetPixel(16, 16), engine::Rgba8(255, 0, 0, 255)) << "bottom left";
    EXPECT_EQ(screen->GetPixel(48, 16), engine::Rgba8(0, 255, 0, 255)) << "bottom right";
    EXPECT_EQ(screen->GetPixel(16, 48), engine::Rgba8(0, 0, 255, 255)) << "top left";
    EXPECT_EQ(screen->GetPixel(48, 48), engine::Rgba8(255, 255, 255, 255)) << "top right";
}

TEST_F(BlenderFileTest, TextWithItsFilesAndBinaryLoadTheSameScene) {
    GameObject* text = engine::Instantiate(*resources_.LoadPrefab("Blender/Props"), nullptr);
    GameObject* binary = engine::Instantiate(*resources_.LoadPrefab("Blender/PropsBinary"), nullptr);
    // Both trees live in the same engine and use the same names, so every lookup starts from its
    // own root.
    assets_test::ExpectSameTree(*text, *binary, "Level");
    for (const char* textured : {"Sign", "Floor"})
        EXPECT_EQ(MaterialOf(*text->Find(textured)).MainTexture()->GetPixels(),
                  MaterialOf(*binary->Find(textured)).MainTexture()->GetPixels())
            << textured;
    // Two trees that had both lost the sun's light would still be equal, so its presence is
    // checked on its own.
    EXPECT_NE(binary->Find("Sun")->GetComponent<engine::Light>(), nullptr);
}

}  // namespace
