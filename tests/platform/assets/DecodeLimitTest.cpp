#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetError.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "tests/platform/assets/GltfBuilder.h"
#include "tests/platform/assets/TestComponents.h"

namespace {

using nlohmann::json;

constexpr int kSide = 64;
constexpr std::uintmax_t kPixelBytes = kSide * kSide * 4;

/// A 64 × 64 PNG of one colour: a few hundred bytes that decode to 16 KiB.
std::vector<unsigned char> Png(std::uint8_t red) {
    engine::Texture2D picture(kSide, kSide, std::vector<engine::Rgba8>(kSide * kSide, {red, 0, 0, 255}));
    std::vector<std::uint8_t> png = picture.EncodeToPng();
    return {png.begin(), png.end()};
}

std::string DataUri(const std::vector<unsigned char>& png) {
    return "data:image/png;base64," + assets_test::GltfBuilder::Base64(png);
}

/// A triangle whose material `material` is drawn; the caller adds images, textures and materials.
assets_test::GltfBuilder Triangle() {
    assets_test::GltfBuilder gltf;
    int position = gltf.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3, true);
    gltf.doc["meshes"].push_back({{"primitives", {{{"attributes", {{"POSITION", position}}}, {"material", 0}}}}});
    gltf.doc["nodes"].push_back({{"name", "Painted"}, {"mesh", 0}});
    return gltf;
}

/// Materials 0..count-1, each with its own texture i.
void MaterialsOverTextures(json& doc, int count) {
    doc["materials"] = json::array();
    for (int i = 0; i < count; ++i)
        doc["materials"].push_back({{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", i}}}}}});
}

class DecodeLimitTest : public ::testing::Test {
protected:
    /// Reads text as Assets/Resources/Tests/Hostile.gltf with the given limit.
    static std::shared_ptr<engine::Prefab> Parse(const std::string& text, std::uintmax_t maxDecodedBytes) {
        engine::ResourcesSettings settings;
        settings.assetRoot = assets_test::TestAssetRoot();
        settings.maxDecodedBytes = maxDecodedBytes;
        engine::Resources resources(settings);
        return resources.ParsePrefab(text, resources.AssetRoot() / "Resources" / "Tests" / "Hostile.gltf");
    }
    static std::string Failure(const std::string& text, std::uintmax_t maxDecodedBytes) {
        try {
            Parse(text, maxDecodedBytes);
        } catch (const engine::AssetError& e) {
            return e.what();
        }
        return "no error";
    }
};

// The limit leaves room for two decodes (two samplings of one image) and the small buffer: a
// thousand decodes would need a thousand times the pixels.
TEST_F(DecodeLimitTest, AnImageUnderAThousandTexturesIsDecodedOnceAndShared) {
    const std::string uri = DataUri(Png(200));
    struct Case {
        const char* name;
        json images;
        int (*sourceOf)(int texture);
    };
    json oneImage = json::array({{{"uri", uri}}});
    json thousandImagesOfOneUri = json::array();
    for (int i = 0; i < 1000; ++i) thousandImagesOfOneUri.push_back({{"uri", uri}});
    const Case cases[] = {
        {"one image under every texture", oneImage, [](int) { return 0; }},
        {"a thousand images naming the same bytes", thousandImagesOfOneUri, [](int t) { return t; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assets_test::GltfBuilder gltf = Triangle();
        gltf.doc["images"] = c.images;
        gltf.doc["samplers"] = {{{"magFilter", 9728}, {"wrapS", 33071}}};
        gltf.doc["textures"] = json::array();
        // Every other texture samples with nearest and clamp.
        for (int t = 0; t < 1000; ++t) {
            json texture = {{"source", c.sourceOf(t)}};
            if (t % 2) texture["sampler"] = 0;
            gltf.doc["textures"].push_back(texture);
        }
        MaterialsOverTextures(gltf.doc, 1000);

        auto prefab = Parse(gltf.Text(), 2 * kPixelBytes + 4096);
        const auto& materials = prefab->Materials();
        ASSERT_EQ(materials.size(), 1000u);
        const auto& plain = materials[0]->MainTexture();
        const auto& nearest = materials[1]->MainTexture();
        ASSERT_TRUE(plain && nearest);
        EXPECT_NE(plain, nearest);
        EXPECT_EQ(plain->Filter(), engine::FilterMode::Bilinear);
        EXPECT_EQ(nearest->Filter(), engine::FilterMode::Point);
        EXPECT_EQ(nearest->Wrap(), engine::TextureWrapMode::Clamp);
        EXPECT_EQ(nearest->GetPixels(), plain->GetPixels());
        for (std::size_t i = 0; i < materials.size(); ++i)
            ASSERT_EQ(materials[i]->MainTexture(), i % 2 ? nearest : plain) << "material " << i;
    }
}

// Buffers naming one base64 URI decode it once; each keeps its own copy, which counts. A picture in
// the buffer, read through one view by many images, decodes once as well.
TEST_F(DecodeLimitTest, ABase64BufferNamedManyTimesIsDecodedOnce) {
    const std::vector<unsigned char> png = Png(90);
    assets_test::GltfBuilder gltf = Triangle();
    const std::size_t triangleBytes = gltf.Bytes().size();
    gltf.doc["bufferViews"].push_back({{"buffer", 1}, {"byteLength", png.size()}});
    gltf.doc["images"] = json::array();
    gltf.doc["textures"] = json::array();
    for (int i = 0; i < 500; ++i) {
        gltf.doc["images"].push_back({{"bufferView", 1}, {"mimeType", "image/png"}});
        gltf.doc["textures"].push_back({{"source", i}});
    }
    MaterialsOverTextures(gltf.doc, 500);
    json doc = json::parse(gltf.Text());
    const json pictureBuffer = {
        {"byteLength", png.size()},
        {"uri", "data:application/octet-stream;base64," + assets_test::GltfBuilder::Base64(png)}};
    constexpr int kBuffers = 200;
    for (int i = 1; i <= kBuffers; ++i) doc["buffers"].push_back(pictureBuffer);
    // The two sources once each, every buffer's copy, the pixels once.
    const std::uintmax_t needed = 2 * triangleBytes + (kBuffers + 1) * png.size() + kPixelBytes;

    auto prefab = Parse(doc.dump(), needed);
    const auto& materials = prefab->Materials();
    ASSERT_EQ(materials.size(), 500u);
    EXPECT_EQ(materials[0]->MainTexture()->GetPixel(3, 3), (engine::Rgba8{90, 0, 0, 255}));
    EXPECT_EQ(materials[499]->MainTexture(), materials[0]->MainTexture());

    EXPECT_THAT(Failure(doc.dump(), needed - 1),
                testing::HasSubstr("more than " + std::to_string(needed - 1) + " bytes"));
}

TEST_F(DecodeLimitTest, AFileDecodingToMoreThanItsLimitFailsNamingTheFileAndTheLimit) {
    // Two different pictures, or one picture behind two views of the same bytes: two decodes.
    const std::vector<unsigned char> red = Png(255), dark = Png(10);
    assets_test::GltfBuilder twoPictures = Triangle();
    twoPictures.doc["images"] = {{{"uri", DataUri(red)}}, {{"uri", DataUri(dark)}}};
    twoPictures.doc["textures"] = {{{"source", 0}}, {{"source", 1}}};
    MaterialsOverTextures(twoPictures.doc, 2);

    const std::uintmax_t limit = kPixelBytes + 4096;
    ASSERT_EQ(Failure(twoPictures.Text(), 2 * limit), "no error");
    EXPECT_EQ(Failure(twoPictures.Text(), limit),
              "Assets/Resources/Tests/Hostile.gltf: material 'Material 1' (materials[1]): texture 1: image 1: its "
              "buffers and images come to more than " +
                  std::to_string(limit) + " bytes once read and decoded, the limit per file (maxDecodedBytes)");
}

}  // namespace
