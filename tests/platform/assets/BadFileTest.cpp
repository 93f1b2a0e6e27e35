/*
 * Feeds damaged glTF text and binary glTF to the prefab loader and checks that the resulting
 * AssetError names the problem. Two good files are read into memory, and a table of JSON patches
 * turns them into one damaged document per row; hand-made JSON texts and binary files follow the
 * table. Every document goes through Failure, which parses it, instantiates it under one shared
 * level object and hands back the message. The good files have to load first and their instances
 * have to be destroyed, because the later checks for an unchanged scene count from an empty level.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/assets/AssetError.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/render/RegisterRenderTypes.h"
#include "tests/platform/assets/GltfBuilder.h"
#include "tests/platform/assets/TestComponents.h"

namespace {

using nlohmann::json;

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string and no error here; for the two glTF fixtures that shows up as soon as the test expects
// the good text to load.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Members are built in the order they are declared, so engine_ has to stay above level_, which is
// created from it. All of them exist before SetUp runs, which means the component types are
// registered after resources_ is built but before the first parse.
class BadFileTest : public ::testing::Test {
protected:
    // The good files name their components by type, so the types have to be known before a parse.
    // Otherwise every row would fail with an unknown type and not with its own problem.
    void SetUp() override {
        assets_test::RegisterTestComponents();
        engine::RegisterRenderTypes();
    }
    /// Loads and instantiates text as Assets/Resources/Tests/Bad.gltf; returns the error message.
    std::string Failure(const std::string& text) {
        // Parsing and instantiating share one try block, so a row needn't say which of the two
        // steps finds its problem. Any exception other than AssetError passes through and fails
        // the test.
        try {
            // The text comes from memory and the path says where it is supposed to lie. Messages
            // begin with that path, and relative URIs resolve against its folder: a buffer URI of
            // Nope.bin is reported as Assets/Resources/Tests/Nope.bin. The good files' own buffers
            // are found the same way, so the folder has to stay the one they were read from.
            auto prefab = resources_.ParsePrefab(text, resources_.AssetRoot() / "Resources" / "Tests" / "Bad.gltf");
            // The tree goes under level_, so objects left behind by a failed instantiation can be
            // seen in its child count.
            engine::Instantiate(*prefab, level_);
        } catch (const engine::AssetError& e) {
            return e.what();
        }
        // This text doesn't begin with the file's path and contains none of the expected messages,
        // so a damaged file that loads after all fails its checks.
        return "no error";
    }
    engine::Engine engine_;
    engine::Resources resources_{assets_test::TestSettings()};
    engine::GameObject* level_ = engine_.CreateGameObject("Level");
    // The patches and messages address this file by index: nodes[0] is Rig, nodes[1] Body and
    // nodes[3] Window, with 4 nodes, 2 materials and 8 buffer views. Exporting it again in another
    // order means going through the table too. The same holds for the animated file below, with
    // its 3 nodes and 10 accessors.
    const std::string good_ = ReadFile(assets_test::TestAssetRoot() / "Resources" / "Tests" / "Tree.gltf");
    const std::string dancer_ = ReadFile(assets_test::TestAssetRoot() / "Resources" / "Tests" / "Dancer.gltf");
};

// Brackets are balanced, so the text is valid JSON and its depth is the one thing to reject. The
// depth must not be negative, since it is converted to an unsigned length.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST_F(BadFileTest, EachFailsWithOneMessageNamingTheFileAndTheProblemAndLeavesTheSceneUnchanged) {
    // Without this round a row could pass because its base file was broken already, and not
    // because of its patch.
    for (const std::string* base : {&good_, &dancer_}) {
        ASSERT_EQ(Failure(*base), "no error");
        // The instance goes at once and not at the end of a frame, so the second file is loaded
        // into an empty level and the count below can be checked straight away.
        engine_.DestroyImmediate(&level_->Child(0));
    }
    ASSERT_EQ(level_->ChildCount(), 0u);

    // A row makes one fault where it can, and takes more operations where the fault needs a
    // setting around it. For the path that finds the wrong node, a fourth node named Body is
    // appended as nodes[3] and put first among the root's children; the path 'Body' then leads to
    // it and not to the animated nodes[1]. For the negative time, the time accessor is moved to
    // buffer view 1 at byte 20, the sixth float there, which reads as -4.
    struct Case {
        const char* name;
        // In a brace list, json makes an object when every entry is a pair led by a string, and an
        // array otherwise. The outermost braces are therefore the list of operations and the
        // groups inside are the operations, so a pair of braces left out changes the document's
        // shape without a compile error.
        json patch;  // RFC 6902 operations on the good file
        // Part of the message is enough. Rows that care about the place give the chain of node,
        // component or accessor, while others give the last part. Numbers are those after the
        // patch: 100000 elements of stride 12 would need 1200000 bytes, and the offset
        // 18446744073709551600 is 2^64 - 16, where adding 16 in 64 bits wraps round to 0.
        const char* message;
        // Stays last with a default, so rows for the static file can leave it out.
        bool onDancer = false;  // patches the animated file instead
    };
    const std::string rig = "node 'Rig' (nodes[0]): ";
    const std::string holder = rig + "component 'Holder' (components[0]): ";
    // clang-format off
    const Case cases[] = {
        {"unknown component type", {{{"op", "replace"}, {"path", "/nodes/0/extras/components/1/type"}, {"value", "Nope"}}},
         "node 'Rig' (nodes[0]): component 'Nope' (components[1]): unknown component type 'Nope'"},
        {"unknown field", {{{"op", "add"}, {"path", "/nodes/0/extras/components/0/mass"}, {"value", 1}}}, "unknown field 'mass'"},
        {"wrong value type", {{{"op", "replace"}, {"path", "/nodes/0/extras/components/0/count"}, {"value", "3"}}},
         "field 'count': expected an integer, got string \"3\""},
        {"dangling node reference", {{{"op", "replace"}, {"path", "/nodes/0/extras/components/0/tip/node"}, {"value", "Body/Nope"}}},
         "no node 'Body/Nope'"},
        {"node reference above the prefab root",
         {{{"op", "replace"}, {"path", "/nodes/0/extras/components/0/tip/node"}, {"value", "../Level"}}}, "no node '../Level'"},
        {"dangling prefab reference",
         {{{"op", "replace"}, {"path", "/nodes/0/extras/components/0/segment/prefab"}, {"value", "Tests/Missing"}}},
         "no resource 'Tests/Missing' (.gltf, .glb)"},
        {"prefab path leaving the Resources folders",
         {{{"op", "replace"}, {"path", "/nodes/0/extras/components/0/segment/prefab"}, {"value", "../Scenes/TwoRoots"}}},
         "resource path '../Scenes/TwoRoots' is not names separated by '/'"},
        {"dangling material reference",
         {{{"op", "replace"}, {"path", "/nodes/0/extras/components/0/material/material"}, {"value", 7}}}, "no material 7 (the file has 2)"},
        {"wrongly typed extras", {{{"op", "add"}, {"path", "/nodes/1/extras/active"}, {"value", "yes"}}},
         "node 'Body' (nodes[1]): extras 'active' must be true or false, got \"yes\""},
        {"wrongly typed components", {{{"op", "add"}, {"path", "/nodes/1/extras/components"}, {"value", {{"type", "Probe"}}}}},
         "node 'Body' (nodes[1]): extras 'components' must be an array, got {\"type\":\"Probe\"}"},
        {"URI with ..", {{{"op", "replace"}, {"path", "/buffers/0/uri"}, {"value", "../../../../../../../../etc/hostname"}}},
         "URI '../../../../../../../../etc/hostname' leaves the asset folder"},
        {"absolute URI", {{{"op", "replace"}, {"path", "/buffers/0/uri"}, {"value", "/etc/hostname"}}}, "URI '/etc/hostname' is absolute"},
        {"missing buffer file", {{{"op", "replace"}, {"path", "/buffers/0/uri"}, {"value", "Nope.bin"}}},
         "buffer 0: Assets/Resources/Tests/Nope.bin: no such file"},
        {"read buffer without a URI", {{{"op", "remove"}, {"path", "/buffers/0/uri"}}},
         "mesh 'Body' (meshes[0]): accessor 0 (POSITION): buffer view 0 reads buffer 0, which has no \"uri\" and so no data"},
        {"accessor out of range", {{{"op", "replace"}, {"path", "/accessors/0/count"}, {"value", 100000}}},
         "mesh 'Body' (meshes[0]): accessor 0 (POSITION): offset 0 and 100000 elements of stride 12 run past its buffer view"},
        {"accessor offset overflowing", {{{"op", "add"}, {"path", "/accessors/1/byteOffset"}, {"value", 18446744073709551600ull}}},
         "accessor 1 (NORMAL): offset 18446744073709551600"},
        {"accessor of a missing buffer view", {{{"op", "replace"}, {"path", "/accessors/2/bufferView"}, {"value", 99}}},
         "accessor 2 (TEXCOORD_0): buffer view 99 is not in the file (it has 8)"},
        {"buffer view outside its buffer", {{{"op", "replace"}, {"path", "/bufferViews/0/byteOffset"}, {"value", 1u << 30}}},
         "lies outside its buffer of"},
        {"accessor of the wrong type", {{{"op", "replace"}, {"path", "/accessors/0/type"}, {"value", "VEC2"}}},
         "accessor 0 (POSITION): type 2, component type 5126 is not a form the loader reads for POSITION"},
        {"index past the vertices", {{{"op", "replace"}, {"path", "/meshes/1/primitives/0/indices"}, {"value", 3}}},
         "mesh 'Pane' (meshes[1]): Mesh::SetTriangles: index 4 is past the 4 vertices"},
        {"child that is not a node", {{{"op", "replace"}, {"path", "/nodes/0/children/0"}, {"value", 99}}},
         "node 'Rig' (nodes[0]): child 99 is not a node (the file has 4)"},
        {"node with two parents", {{{"op", "add"}, {"path", "/nodes/1/children/-"}, {"value", 3}}},
         "node 'Window' (nodes[3]): has two parents, nodes[0] and nodes[1]"},
        {"image outside the buffer views",
         {{{"op", "add"}, {"path", "/images"}, {"value", {{{"bufferView", 99}, {"mimeType", "image/png"}}}}},
          {{"op", "add"}, {"path", "/textures"}, {"value", {{{"source", 0}}}}},
          {{"op", "add"}, {"path", "/materials/0/pbrMetallicRoughness/baseColorTexture"}, {"value", {{"index", 0}}}}},
         "material 'Red' (materials[0]): texture 0: image 0: buffer view 99 is not in the file"},
        {"shader name as a path", {{{"op", "add"}, {"path", "/materials/0/extras"}, {"value", {{"shader", "../../x"}}}}},
         "extras 'shader' must be a shader name"},
        {"second primitive with a missing accessor",
         {{{"op", "add"}, {"path", "/meshes/0/primitives/-"}, {"value", {{"attributes", {{"POSITION", 99}}}}}}},
         "mesh 'Body' (meshes[0]): primitives[1]: accessor 99 (POSITION) is not in the file"},
        {"primitive that is not a triangle list", {{{"op", "add"}, {"path", "/meshes/0/primitives/0/mode"}, {"value", 1}}},
         "primitive mode 1"},
        {"translation beyond the float range", {{{"op", "replace"}, {"path", "/nodes/0/translation/1"}, {"value", 1e300}}},
         "node 'Rig' (nodes[0]): translation[1] 1e+300 is beyond the float range"},
        {"colour factor beyond the float range",
         {{{"op", "replace"}, {"path", "/materials/0/pbrMetallicRoughness/baseColorFactor/0"}, {"value", -1e40}}},
         "material 'Red' (materials[0]): baseColorFactor[0] -1e+40 is beyond the float range"},
        {"alpha cut-off beyond the float range",
         {{{"op", "add"}, {"path", "/materials/0/alphaMode"}, {"value", "MASK"}},
          {{"op", "add"}, {"path", "/materials/0/alphaCutoff"}, {"value", 1e39}}},
         "material 'Red' (materials[0]): alphaCutoff 1e+39 is beyond the float range"},
        {"field beyond the float range", {{{"op", "replace"}, {"path", "/nodes/0/extras/components/0/tuning/speed"}, {"value", 1e300}}},
         "field 'tuning': field 'speed': expected a number in the float range, got number 1e+300"},
        {"colour field beyond the float range", {{{"op", "replace"}, {"path", "/nodes/0/extras/components/0/color/2"}, {"value", 4e38}}},
         "field 'color': expected a colour [r, g, b(, a)] in the float range, got array [1,0.5,4e+38]"},
        {"flag of another kind", {{{"op", "add"}, {"path", "/nodes/1/extras/lights"}, {"value", 2}}},
         "node 'Body' (nodes[1]): extras 'lights' must be true or false, got 2"},
        {"light the file lacks",
         {{{"op", "add"}, {"path", "/nodes/1/extensions"}, {"value", {{"KHR_lights_punctual", {{"light", 3}}}}}}},
         "node 'Body' (nodes[1]): KHR_lights_punctual: light 3 is not in the file (it has 0)"},
        {"light extension without a light",
         {{{"op", "add"}, {"path", "/nodes/1/extensions"}, {"value", {{"KHR_lights_punctual", {{"light", "Sun"}}}}}}},
         "node 'Body' (nodes[1]): KHR_lights_punctual: \"light\" must be an index, got \"Sun\""},
        {"light of an unknown type",
         {{{"op", "add"}, {"path", "/extensions"}, {"value", {{"KHR_lights_punctual", {{"lights", {{{"type", "area"}}}}}}}}}},
         "KHR_lights_punctual: lights[0]: \"type\" must be directional, point or spot, got \"area\""},
        {"light colour beyond the float range",
         {{{"op", "add"}, {"path", "/extensions"},
           {"value", {{"KHR_lights_punctual", {{"lights", {{{"type", "directional"}, {"color", {1, 1e40, 1}}}}}}}}}}},
         "KHR_lights_punctual: lights[0]: color[1] 1e+40 is beyond the float range"},
        {"camera the file lacks", {{{"op", "add"}, {"path", "/nodes/1/camera"}, {"value", 2}}},
         "node 'Body' (nodes[1]): camera 2 is not in the file (it has 0)"},
        {"texture transform of one number",
         {{{"op", "add"}, {"path", "/textures"}, {"value", {json::object()}}},
          {{"op", "add"}, {"path", "/materials/0/pbrMetallicRoughness/baseColorTexture"},
           {"value", {{"index", 0}, {"extensions", {{"KHR_texture_transform", {{"scale", {2}}}}}}}}}},
         "material 'Red' (materials[0]): base colour texture: KHR_texture_transform: scale needs 2 numbers, got [2]"},
        {"texture transform to another uv set",
         {{{"op", "add"}, {"path", "/textures"}, {"value", {json::object()}}},
          {{"op", "add"}, {"path", "/materials/0/pbrMetallicRoughness/baseColorTexture"},
           {"value", {{"index", 0}, {"extensions", {{"KHR_texture_transform", {{"texCoord", 1}}}}}}}}},
         "KHR_texture_transform: texCoord 1; the loader reads TEXCOORD_0"},
        {"animation sampler out of range", {{{"op", "replace"}, {"path", "/animations/0/channels/1/sampler"}, {"value", 9}}},
         "animation 'Idle' (animations[0]): channels[1]: sampler 9 is not in the animation (it has 3)", true},
        {"animation accessor out of range", {{{"op", "replace"}, {"path", "/animations/1/samplers/0/input"}, {"value", 99}}},
         "animation 'Wave' (animations[1]): channels[0]: samplers[0]: accessor 99 (input) is not in the file (it has 10)", true},
        {"animation output of the wrong type", {{{"op", "replace"}, {"path", "/animations/0/samplers/1/output"}, {"value", 1}}},
         "channels[1]: samplers[1]: accessor 1 (output): type 3, component type 5126 is not a form the loader reads for output", true},
        {"animation output count", {{{"op", "replace"}, {"path", "/accessors/1/count"}, {"value", 1}}},
         "accessor 1 (output) has 1 elements for 2 input times", true},
        {"animation times not increasing", {{{"op", "replace"}, {"path", "/accessors/0/bufferView"}, {"value", 1}}},
         "channels[0]: samplers[0]: input times are not increasing (time 1 is 0 after 0)", true},
        {"negative animation time",
         {{{"op", "replace"}, {"path", "/accessors/0/bufferView"}, {"value", 1}},
          {{"op", "add"}, {"path", "/accessors/0/byteOffset"}, {"value", 20}},
          {{"op", "replace"}, {"path", "/accessors/0/count"}, {"value", 1}}},
         "input time 0 is -4; times are finite and not negative", true},
        {"animated node out of range", {{{"op", "replace"}, {"path", "/animations/0/channels/0/target/node"}, {"value", 7}}},
         "channels[0]: target node 7 is not a node (the file has 3)", true},
        {"unknown animated path", {{{"op", "replace"}, {"path", "/animations/0/channels/2/target/path"}, {"value", "colour"}}},
         "channels[2]: unknown path \"colour\" (translation, rotation or scale)", true},
        {"cubic spline keys", {{{"op", "add"}, {"path", "/animations/0/samplers/0/interpolation"}, {"value", "CUBICSPLINE"}}},
         "channels[0]: samplers[0]: interpolation CUBICSPLINE is not supported", true},
        {"node animated twice", {{{"op", "replace"}, {"path", "/animations/0/channels/1/target/path"}, {"value", "translation"}}},
         "channels[1]: node 'Body' (nodes[1]) has this path animated by an earlier channel too", true},
        {"animated node outside the animator's tree",
         {{{"op", "replace"}, {"path", "/nodes/1/extras/components/0/clip/animation"}, {"value", "Idle"}}},
         "node 'Dancer/Body' (nodes[1]): component 'Animator' (components[0]): field 'clip': animation 'Idle' (animations[0]): "
         "it moves node 'Dancer' (nodes[0]), which is not under this node",
         true},
        {"animated node its path does not find",
         {{{"op", "add"}, {"path", "/nodes/-"}, {"value", {{"name", "Body"}}}},
          {{"op", "add"}, {"path", "/nodes/0/children/0"}, {"value", 3}}},
         "field 'clip': animation 'Idle' (animations[0]): it moves node 'Dancer/Body' (nodes[1]), which its path 'Body' does not find",
         true},
        {"missing animation", {{{"op", "replace"}, {"path", "/nodes/0/extras/components/0/clip/animation"}, {"value", "Run"}}},
         "field 'clip': no animation named 'Run' in the file", true},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The base is parsed again for each row, so no patch sees the effects of another. Patching
        // happens outside Failure's try block: an operation that replaces or removes a path the
        // file no longer has throws json's own exception and fails the test, and can't be taken
        // for a loader error.
        std::string message = Failure(json::parse(c.onDancer ? dancer_ : good_).patch(c.patch).dump());
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test.
        EXPECT_EQ(message.rfind("Assets/Resources/Tests/Bad.gltf: ", 0), 0u) << c.name << ": " << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
        // Level is the one root. A tree built without a parent and then abandoned would make it
        // two.
        EXPECT_EQ(engine_.Roots().size(), 1u) << c.name;
        EXPECT_EQ(level_->ChildCount(), 0u) << c.name;
    }

    // Broken text.
    const std::pair<std::string, const char*> texts[] = {
        {good_.substr(0, good_.size() / 2), "not valid JSON: parse error"},
        {"[1, 2]", "the top level must be a JSON object"},
        {R"({"asset": {"version": "2.0"}, "extras": 88e888})", "not valid JSON: number overflow parsing '88e888'"},
        {R"({"asset": {"version": "2.0"}, "extras": )" + Nested(200) + "}", "JSON nested deeper than 64 levels"},
        {R"({"asset": {"version": "1.0"}, "scenes": []})", "glTF version '1.0'"},
        {R"({"asset": {"version": "2.0"}, "extensionsUsed": ["KHR_draco_mesh_compression"],
             "extensionsRequired": ["KHR_draco_mesh_compression"], "scenes": [{"nodes": []}]})",
         "needs the extension 'KHR_draco_mesh_compression', which the loader lacks"},
    };
    // Damaged binary glTF, around a good JSON chunk.
    const std::string goodJson =
        R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": 8}], "scenes": [{"nodes": []}]})";
    // The 8 bytes of binary data match the byteLength of 8 in the JSON; rows further down break
    // this agreement on purpose.
    const std::string glb = assets_test::GltfBuilder::Binary(goodJson, std::string(8, '\0'));
    // Works on a copy of the good file, so the damage doesn't add up from row to row. The offset
    // must leave room for four bytes, as nothing checks it.
    auto patched = [&glb](std::size_t at, std::uint32_t value) {
        std::string out = glb;
        // Writes the low byte first, the order binary glTF uses: 4000 is 0x0FA0 and becomes A0 0F
        // 00 00. The shift is done before the mask, so each pass keeps one byte. The value
        // 0x004E4942 likewise comes out as 'B', 'I', 'N', 0 where the tag of the JSON chunk stood.
        for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
        return out;
    };
    // The scene in this JSON lists no nodes, so loading may still end in an error about its
    // contents. What matters here is that the container is accepted; if it weren't, the rows below
    // would prove nothing about their own damage.
    ASSERT_EQ(Failure(glb).find("binary glTF"), std::string::npos) << "the good binary file fails: " << Failure(glb);
    // Cutting 4 bytes off the end and adding 4 both leave the length in the header wrong, one too
    // long and one too short, so the loader has to compare for equality. The file of 4 data bytes
    // has a correct container and disagrees just with the byteLength of 8 in its JSON.
    const std::pair<std::string, const char*> binaries[] = {
        {glb.substr(0, 10), "binary glTF: the 12-byte header is cut short (10 bytes)"},
        {patched(4, 1), "binary glTF: version 1; the loader reads 2"},
        {glb.substr(0, glb.size() - 4), "binary glTF: the header gives a length of"},
        {patched(12, 4000), "binary glTF: chunk 0 claims 4000 bytes, past the end of the file"},
        {patched(16, 0x004E4942), "binary glTF: the first chunk is not JSON"},
        {assets_test::GltfBuilder::Binary("    ", std::nullopt), "binary glTF: the JSON chunk is empty"},
        {assets_test::GltfBuilder::Binary(goodJson, std::nullopt),
         "binary glTF: buffer 0 is the BIN chunk, and the file has none"},
        {assets_test::GltfBuilder::Binary(goodJson, std::string(4, '\0')),
         "buffer 0: byteLength 8 is more than the 4 bytes of the binary glTF's BIN chunk"},
        {glb + std::string(4, '\0'), "binary glTF: the header gives a length of"},
    };
    for (const auto& [bytes, expected] : binaries) {
        std::string message = Failure(bytes);
        EXPECT_NE(message.find(expected), std::string::npos) << message;
    }

    // This file is refused for its two root nodes, not for damage: a prefab has to have one.
    const std::string twoRoots = ReadFile(assets_test::TestAssetRoot() / "Scenes" / "TwoRoots.gltf");
    EXPECT_NE(Failure(twoRoots).find("a prefab has one root node; this file has 2"), std::string::npos);
    // The first text is the good file cut in half, so the parse stops in the middle. 88e888 is far
    // above the largest double, about 1.8e308, and has to be an error and not infinity. The 200
    // nested arrays are well past the limit of 64 levels.
    for (const auto& [text, expected] : texts) {
        std::string message = Failure(text);
        EXPECT_NE(message.find(expected), std::string::npos) << message;
        EXPECT_EQ(engine_.Roots().size(), 1u);
    }
}

}  // namespace
