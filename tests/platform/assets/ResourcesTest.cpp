/*
 * Checks how resource paths are turned into files, and the exact errors when that fails. Each test
 * builds a throwaway asset tree on disk, creates a Resources over it with the limits or overlay it
 * needs, then loads by path and compares the contents, the reported file name or the message.
 * Failure turns an expected AssetError into text, so error wording is part of what these tests
 * fix. Files are written before the Resources that should see them is made.
 */
#include "platform/assets/Resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "platform/assets/AssetError.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Prefab.h"
#include "platform/core/Engine.h"
#include "platform/render/Texture2D.h"
#include "tests/platform/assets/GltfBuilder.h"
#include "tests/platform/assets/TestComponents.h"

namespace {

namespace fs = std::filesystem;

// An asset folder of its own, removed afterwards.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A random suffix keeps test runs going on at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("quillo-resources-" + std::to_string(std::random_device{}()));
        root_ = dir_ / "Assets";
        // A committed asset is copied in as a real prefab. Read gives an empty string when the
        // source cannot be opened, so a wrong path shows up later as a load error.
        Write("Game/Resources/Levels/Level0.gltf", Read(assets_test::TestAssetRoot() / "Resources/Tests/Segment.gltf"));
        Write("Game/Resources/Texts/hello.txt", "hello");
        Write("Brisko/Json/Resources/Brisko/JsonTest/test0.json", "{\"a\": 1}");
        // Two folders hold the same resource name with different extensions, which makes "Twice"
        // ambiguous for LoadText.
        Write("A/Resources/Twice.json", "1");
        Write("B/Resources/Twice.txt", "2");
        // Fits the default limit but not the 1000 bytes that one test sets.
        Write("Game/Resources/Big.bytes", std::string(2000, 'x'));
    }
    // Removes the symlinks some tests create without following them, so their targets stay
    // untouched.
    void TearDown() override { fs::remove_all(dir_); }

    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Writes below the asset root unless another base is given, creating folders as needed.
    void Write(const std::string& relative, const std::string& text, const fs::path& base = {}) {
        const fs::path file = (base.empty() ? root_ : base) / relative;
        fs::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed when this statement ends
        // and can be loaded straight away.
        std::ofstream(file, std::ios::binary) << text;
    }
    // Returns a fresh Resources with nothing loaded yet. The default limit is 64 << 20, or
    // 67108864 bytes, and an empty overlay path means no overlay.
    engine::Resources Make(std::uintmax_t maxFileBytes = std::uintmax_t{64} << 20, const fs::path& overlay = {}) {
        engine::ResourcesSettings settings;
        settings.assetRoot = root_;
        settings.overlayRoot = overlay;
        settings.maxFileBytes = maxFileBytes;
        return engine::Resources(settings);
    }
    // Only AssetError is caught; another exception type escapes and fails the test. "no error"
    // contains none of the expected messages, so a load that wrongly succeeds is reported too.
    static std::string Failure(const std::function<void()>& load) {
        try {
            load();
        } catch (const engine::AssetError& e) {
            return e.what();
        }
        return "no error";
    }

    // Parent of the asset root, which leaves room for an overlay folder beside it.
    fs::path dir_;
    fs::path root_;
};

TEST_F(ResourcesTest, PathsResolveInEveryResourcesFolder) {
    engine::Resources resources = Make();
    // The expected path is made canonical as well, since the system's temporary folder may itself
    // be reached through a symlink.
    EXPECT_EQ(resources.Resolve("Levels/Level0", {".gltf"}),
              fs::canonical(root_ / "Game/Resources/Levels/Level0.gltf"));
    EXPECT_EQ(resources.LoadText("Texts/hello"), "hello");
    // A path starts after the folder named Resources, wherever that lies, so the leading
    // Brisko/Json is not part of it.
    EXPECT_EQ(resources.LoadText("Brisko/JsonTest/test0"), "{\"a\": 1}");
    auto level = resources.LoadPrefab("Levels/Level0");
    // File names are reported from the asset folder's own name onwards, so messages do not depend
    // on where the folder sits.
    EXPECT_EQ(level->File(), "Assets/Game/Resources/Levels/Level0.gltf");
    EXPECT_EQ(level, resources.LoadPrefab("Levels/Level0"));
}

TEST_F(ResourcesTest, BadPathsMissingAmbiguousAndOversizedFilesFailWithTheirNames) {
    engine::Resources resources = Make(1000);
    // The link lies inside a Resources folder but its target does not, and the target is what must
    // decide.
    fs::create_symlink("/etc/hostname", root_ / "Game/Resources/Texts/escape.txt");
    // Each pair is a path and a part of the message it must produce. The last entries cover parent
    // steps, a leading slash, an empty name, a dot, a backslash and an empty path.
    const std::pair<std::string, const char*> cases[] = {
        {"Levels/Level9", "no resource 'Levels/Level9' (.json, .txt, .bytes) in the Resources folders of Assets"},
        {"Twice", "resource 'Twice' is ambiguous: Assets/A/Resources/Twice.json and Assets/B/Resources/Twice.txt"},
        {"Big", "Assets/Game/Resources/Big.bytes: 2000 bytes, over the limit of 1000"},
        {"Texts/escape", "Assets/Game/Resources/Texts/escape.txt: outside the asset folder"},
        {"../Game/Resources/Texts/hello",
         "resource path '../Game/Resources/Texts/hello' is not names separated by '/'"},
        {"/Texts/hello", "is not names separated by '/'"},
        {"Texts//hello", "is not names separated by '/'"},
        {"Texts/./hello", "is not names separated by '/'"},
        {"Texts\\hello", "is not names separated by '/'"},
        {"", "is not names separated by '/'"},
    };
    for (const auto& [path, message] : cases) {
        // The init capture is needed because a lambda cannot capture a structured binding by name
        // before C++20.
        std::string got = Failure([&, &path = path] { resources.LoadText(path); });
        EXPECT_NE(got.find(message), std::string::npos) << path << ": " << got;
    }
    EXPECT_NE(Failure([&] { resources.LoadScene("Nope"); }).find("Assets/Scenes/Nope.gltf: no such file"),
              std::string::npos);
}

TEST_F(ResourcesTest, BuffersBesideTheFileLoadAndTheSizeLimitCoversThem) {
    assets_test::GltfBuilder gltf;
    int position = gltf.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3, true);
    gltf.doc["meshes"].push_back({{"primitives", {{{"attributes", {{"POSITION", position}}}}}}});
    gltf.doc["nodes"].push_back({{"name", "Tri"}, {"mesh", 0}});
    // Nine floats take 36 bytes, so the buffer is now 4036 bytes long, the size named in the error
    // below.
    gltf.Pad(4000);
    // The uri is percent-encoded and relative to the glTF file, while the file on disk has a plain
    // space in its name.
    Write("Game/Resources/Split.gltf", gltf.Text("data/Tri%20Data.bin"));
    Write("Game/Resources/data/Tri Data.bin", std::string(gltf.Bytes().begin(), gltf.Bytes().end()));

    // This Resources is gone after the statement; the shared pointer alone keeps the prefab alive
    // for the checks.
    auto split = Make().LoadPrefab("Split");
    ASSERT_EQ(split->Meshes().size(), 1u);
    EXPECT_EQ(split->Meshes()[0]->Vertices(), (std::vector<engine::Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    // The limit applies to each file read: the glTF text stays under 2000 bytes, so the message
    // must blame the buffer and name both files.
    const std::string tooBig = Failure([&] { Make(2000).LoadPrefab("Split"); });
    EXPECT_NE(tooBig.find("Assets/Game/Resources/Split.gltf: buffer 0: Assets/Game/Resources/data/Tri Data.bin: 4036 "
                          "bytes, over the limit"),
              std::string::npos)
        << tooBig;
}

TEST_F(ResourcesTest, TexturesLoadFromPngsOnceAndFieldsNameThem) {
    // Four different pixels, one with partial alpha, so swapped rows, columns or channels and a
    // lost alpha would all show.
    const std::vector<engine::Rgba8> pixels{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}};
    const std::vector<std::uint8_t> png = engine::Texture2D(2, 2, pixels).EncodeToPng();
    Write("Game/Resources/UI/Dot.png", std::string(png.begin(), png.end()));
    // The right extension with the wrong contents must be refused as an image, not reported as
    // missing.
    Write("Game/Resources/UI/Fake.png", "not a png");
    engine::Resources resources = Make();
    auto dot = resources.LoadTexture("UI/Dot");
    EXPECT_EQ(dot->GetPixels(), pixels);
    EXPECT_EQ(dot->Wrap(), engine::TextureWrapMode::Clamp);
    EXPECT_EQ(dot, resources.LoadTexture("UI/Dot"));
    const std::pair<std::string, const char*> cases[] = {
        {"UI/Nope", "no resource 'UI/Nope' (.png) in the Resources folders of Assets"},
        {"UI/Fake", "Assets/Game/Resources/UI/Fake.png: not a PNG or JPEG image"},
        {"../UI/Dot", "resource path '../UI/Dot' is not names separated by '/'"},
    };
    for (const auto& [path, message] : cases) {
        std::string got = Failure([&, &path = path] { resources.LoadTexture(path); });
        EXPECT_NE(got.find(message), std::string::npos) << path << ": " << got;
    }

    assets_test::RegisterTestComponents();
    // Must exist before Instantiate, which is handed neither an engine nor a parent here.
    engine::Engine engine;
    assets_test::GltfBuilder gltf;
    // No accessor adds data in this document, and glTF requires a buffer of at least one byte.
    gltf.Pad(4);
    gltf.doc["nodes"].push_back(
        {{"name", "Panel"},
         {"extras", {{"components", {{{"type", "Holder"}, {"texture", {{"texture", "UI/Dot"}}}}}}}}});
    // Neither this file nor Bad.gltf is ever written; the path passed in only tells the parser
    // which file the text stands for.
    auto prefab = resources.ParsePrefab(gltf.Text(), root_ / "Game/Resources/Panel.gltf");
    engine::GameObject* panel = engine::Instantiate(*prefab, nullptr);
    EXPECT_EQ(panel->GetComponent<assets_test::Holder>()->texture, dot);
    // Text works on a copy of the document, so the prefab already parsed is unaffected by this
    // edit.
    gltf.doc["nodes"][0]["extras"]["components"][0]["texture"]["texture"] = "UI/Nope";
    auto bad = resources.ParsePrefab(gltf.Text(), root_ / "Game/Resources/Bad.gltf");
    // Parsing the bad reference succeeded above, so the missing texture is reported only on
    // instantiation, with the file, node, component and field that lead to it.
    EXPECT_NE(Failure([&] { engine::Instantiate(*bad, nullptr); })
                  .find("Assets/Game/Resources/Bad.gltf: node 'Panel' (nodes[0]): component 'Holder' (components[0]): "
                        "field 'texture': no resource 'UI/Nope' (.png)"),
              std::string::npos);
}

TEST_F(ResourcesTest, BinaryGltfResolvesLikeTextAndNeverBesideItsTextTwin) {
    assets_test::GltfBuilder gltf;
    const int position = gltf.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3, true);
    gltf.doc["meshes"].push_back({{"primitives", {{{"attributes", {{"POSITION", position}}}}}}});
    gltf.doc["nodes"].push_back({{"name", "Tri"}, {"mesh", 0}});
    Write("Game/Resources/Models/Tri.glb", gltf.Glb());
    Write("Scenes/Binary.glb", gltf.Glb());
    engine::Resources resources = Make();

    auto tri = resources.LoadPrefab("Models/Tri");
    EXPECT_EQ(tri->File(), "Assets/Game/Resources/Models/Tri.glb");
    EXPECT_EQ(tri->Meshes().at(0)->Vertices().size(), 3u);
    EXPECT_EQ(resources.LoadScene("Binary")->File(), "Assets/Scenes/Binary.glb");

    Write("Game/Resources/Models/Tri.gltf", gltf.Text());
    Write("Scenes/Binary.gltf", gltf.Text());
    // A new instance is used because the first has already loaded Models/Tri and could answer from
    // its cache.
    engine::Resources both = Make();
    EXPECT_NE(Failure([&] { both.LoadPrefab("Models/Tri"); }).find("resource 'Models/Tri' is ambiguous"),
              std::string::npos);
    EXPECT_NE(Failure([&] {
                  both.LoadScene("Binary");
              }).find("scene 'Binary' is ambiguous: Assets/Scenes/Binary.gltf and Assets/Scenes/Binary.glb"),
              std::string::npos);
}

TEST_F(ResourcesTest, AnOverlayWinsForItsPathsAndKeepsEveryRuleOfItsOwn) {
    const fs::path overlay = dir_ / "Mods";
    Write("Resources/Texts/hello.txt", "overlaid", overlay);
    Write("Resources/Levels/Level0.gltf", Read(assets_test::TestAssetRoot() / "Resources/Tests/Tree.gltf"), overlay);
    Write("Resources/Twice.txt", "only here", overlay);
    Write("A/Resources/Double.txt", "1", overlay);
    Write("B/Resources/Double.json", "2", overlay);
    // The asset folder's Big.bytes would fit the limit of 10000, but the overlay's match must fail
    // instead of falling back to it.
    Write("Resources/Big.txt", std::string(20000, 'y'), overlay);
    // The target is a valid asset, yet it lies outside the overlay, so the link is refused.
    fs::create_symlink(root_ / "Game/Resources/Texts/hello.txt", overlay / "Resources/Texts/escape.txt");
    assets_test::GltfBuilder gltf;
    gltf.doc["nodes"].push_back({{"name", "Far"}});
    gltf.Pad(4);
    // Two steps up from Mods/Resources reach the folder holding both trees, so this uri names an
    // existing asset file. A buffer may still not cross from the overlay into the asset folder.
    Write("Resources/Far.gltf", gltf.Text("../../Assets/Game/Resources/Big.bytes"), overlay);
    engine::Resources resources = Make(10000, overlay);

    EXPECT_EQ(resources.LoadText("Texts/hello"), "overlaid");
    EXPECT_EQ(resources.LoadPrefab("Levels/Level0")->File(), "Mods/Resources/Levels/Level0.gltf");
    // The overlay's one match settles the path, though the asset folder alone would be ambiguous.
    EXPECT_EQ(resources.LoadText("Twice"), "only here");
    // The overlay has no such path, so the lookup goes on to the asset folder.
    EXPECT_EQ(resources.LoadText("Brisko/JsonTest/test0"), "{\"a\": 1}");
    EXPECT_EQ(resources.AssetRoot(), fs::canonical(root_));
    const std::pair<std::string, const char*> cases[] = {
        {"Double", "resource 'Double' is ambiguous: Mods/A/Resources/Double.txt and Mods/B/Resources/Double.json"},
        {"Big", "Mods/Resources/Big.txt: 20000 bytes, over the limit of 10000"},
        {"Texts/escape", "Mods/Resources/Texts/escape.txt: outside the asset folder"},
        {"Nope", "no resource 'Nope' (.json, .txt, .bytes) in the Resources folders of Mods and Assets"},
        {"../Texts/hello", "is not names separated by '/'"},
    };
    for (const auto& [path, message] : cases) {
        std::string got = Failure([&, &path = path] { resources.LoadText(path); });
        EXPECT_NE(got.find(message), std::string::npos) << path << ": " << got;
    }
    const std::string far = Failure([&] { resources.LoadPrefab("Far"); });
    EXPECT_NE(far.find("leaves the asset folder"), std::string::npos) << far;

    // An overlay inside the asset folder is one tree, not a second match of its own files.
    Write("Game/Resources/Texts/inner.txt", "asset", root_);
    Write("Tests/Resources/Texts/inner.txt", "overlay", root_);
    EXPECT_EQ(Make(1000, root_ / "Tests").LoadText("Texts/inner"), "overlay");
    // Without the overlay both inner.txt files belong to the one asset tree, and the path becomes
    // ambiguous.
    EXPECT_THROW(Make().LoadText("Texts/inner"), engine::AssetError);
}

}  // namespace
