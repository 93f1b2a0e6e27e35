/*
 * Checks on-screen text from font baking to finished pixels. The drawing tests build a camera,
 * canvas and text objects on a headless driver, step one frame and measure the non-black pixels
 * against numbers worked out from the 240 by 120 screen. The font tests skip the scene and look at
 * atlases directly: their caching, glyph boxes, outline coverage and the refusal of malformed
 * bytes.
 */
#include "platform/ui/Text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/assets/AssetError.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/HeadlessDriver.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace engine::test {
namespace {

std::shared_ptr<Font> ShippedFont() { return Resources::Default().LoadFont("Fonts/Hud"); }

// Text drawn for real on the headless GL context over a black clear colour.
class TextTest : public ::testing::Test {
protected:
    // Every pixel number in the drawing tests follows from this 240 by 120 size, so changing it
    // means recomputing them.
    TextTest() : driver_(engine_, HeadlessDriverSettings{240, 120, 1.0f / 60.0f}) {
        CameraSettings s;
        s.backgroundColor = {0, 0, 0, 1};
        engine_.CreateGameObject("Camera")->AddComponent<Camera>(s);
        canvas_ = engine_.CreateGameObject("Canvas");
        canvas_->AddComponent<Canvas>();
    }
    // The screen size is static state that outlives the fixture, so it is set here for whichever
    // test runs next in the process.
    ~TextTest() override { Screen::SetSize(1080, 1920); }

    // Anchors are fractions of the screen and the zero size delta adds nothing to them, so {0.1,
    // 0.3} to {0.9, 0.7} spans x 24 to 216 and y 36 to 84.
    Text* AddText(Vec2 anchorMin, Vec2 anchorMax, const std::string& value) {
        GameObject* go = engine_.CreateGameObject("Text", canvas_);
        auto* rect = go->AddComponent<RectTransform>();
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
        rect->SetSizeDelta({0, 0});
        auto* text = go->AddComponent<Text>();
        text->SetFont(ShippedFont());
        text->SetText(value);
        return text;
    }
    /// Pixels that are not the black background, and their bounding box.
    struct Ink {
        int count = 0;
        // The box starts inverted so that the first inked pixel sets all four sides. With a count
        // of 0 it stays inverted, which is why callers assert the count before reading it.
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    };
    // Steps the engine by one frame before capturing, so text must be fully set up before the
    // call.
    Ink DrawnInk() {
        driver_.Step();
        const auto shot = driver_.CaptureScreen();
        Ink ink;
        for (int y = 0; y < shot->Height(); ++y)
            for (int x = 0; x < shot->Width(); ++x) {
                const Rgba8 p = shot->GetPixel(x, y);
                // One non-zero channel is enough, so faint antialiased edges and the pure red
                // outline count as ink too.
                if (p.r == 0 && p.g == 0 && p.b == 0) continue;
                ++ink.count;
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x);
                ink.y1 = std::max(ink.y1, y);
            }
        return ink;
    }

    // Must be declared before driver_, which is constructed from it and has to be destroyed first.
    Engine engine_;
    HeadlessDriver driver_;
    GameObject* canvas_ = nullptr;
};

struct AlignmentCase {
    TextAlignment alignment;
    const char* name;
};

class TextAlignmentTest : public TextTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(TextAlignmentTest, GlyphsDrawInsideTheInkRectAtTheRectsHeightAndAlignedInIt) {
    // The rect is 48 pixels high and 192 wide: "Level 12" fits at its full height.
    Text* text = AddText({0.1f, 0.3f}, {0.9f, 0.7f}, "Level 12");
    text->SetAlignment(GetParam().alignment);
    text->SetOutlineWidth(0.1f);
    text->SetOutlineColor({1, 0, 0, 1});
    EXPECT_EQ(text->PixelSize(), 48);
    const Rect inkRect = text->InkRect();
    const Ink ink = DrawnInk();
    ASSERT_GT(ink.count, 0);
    EXPECT_GE(ink.x0, inkRect.x);
    EXPECT_GE(ink.y0, inkRect.y);
    // The rect's far edges are exclusive while x1 and y1 are the last inked pixels, hence the
    // strict comparison.
    EXPECT_LT(ink.x1, inkRect.x + inkRect.width);
    EXPECT_LT(ink.y1, inkRect.y + inkRect.height);
    EXPECT_GT(ink.count, inkRect.width * inkRect.height / 5) << "glyphs with their outline fill a good share";
    // The line is centred in the rect's height; the ink lies within it.
    EXPECT_GE(ink.y0, 36 - 2);
    EXPECT_LE(ink.y1, 84 + 2);
    // Gaps between the ink and the rect's sides at 24 and 216. The 1 is taken off because x1 is
    // inclusive: ink from 24 to 215 leaves 0 on both sides.
    const int left = ink.x0 - 24, right = 216 - 1 - ink.x1;
    switch (GetParam().alignment) {
        case TextAlignment::Left: EXPECT_LE(left, 8); break;
        case TextAlignment::Right: EXPECT_LE(right, 8); break;
        case TextAlignment::Center: EXPECT_LE(std::abs(left - right), 3); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignmentTest,
                         ::testing::Values(AlignmentCase{TextAlignment::Left, "Left"},
                                           AlignmentCase{TextAlignment::Center, "Center"},
                                           AlignmentCase{TextAlignment::Right, "Right"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TextTest, AWideTextShrinksToFitItsRectsWidth) {
    Text* text = AddText({0.25f, 0.1f}, {0.75f, 0.9f}, "Hold and slide to steer");
    text->SetOutlineWidth(0.12f);
    // 96 is the rect's full height, 0.8 of 120, so a smaller size shows that the width was the
    // limit.
    EXPECT_LT(text->PixelSize(), 96);
    EXPECT_GT(text->PixelSize(), 8);
    const Ink ink = DrawnInk();
    ASSERT_GT(ink.count, 0);
    // The rect's sides are 0.25 and 0.75 of 240.
    EXPECT_GE(ink.x0, 60);
    EXPECT_LE(ink.x1, 180);
}

TEST_F(TextTest, NoFontOrNoTextDrawsNothing) {
    AddText({0, 0}, {1, 1}, "");
    // Replaces the font AddText has just set, leaving a text with a value but no font beside one
    // with a font but no value.
    AddText({0, 0}, {1, 1}, "Level 1")->SetFont(nullptr);
    EXPECT_EQ(DrawnInk().count, 0);
}

TEST(FontTest, AtlasesAreBakedOncePerSizeAndTheLeastRecentlyUsedGoesFirst) {
    std::ifstream in(Resources::Default().Resolve("Fonts/Hud", {".ttf"}), std::ios::binary);
    // A Font of its own rather than the shared one, so that the bake count starts from zero.
    Font font(std::string(std::istreambuf_iterator<char>(in), {}));
    const auto first = font.AtlasFor(40, 4);
    EXPECT_EQ(font.AtlasFor(40, 4), first);
    EXPECT_EQ(font.BakeCount(), 1u);
    EXPECT_EQ(first->pixelSize, 40);
    EXPECT_FLOAT_EQ(first->ascent - first->descent, 40.0f);
    EXPECT_NE(font.AtlasFor(40, 0), first) << "the outline is part of the key";
    // Fill the cache, touching the first again, then one more: the oldest untouched one goes.
    for (int size = 10; font.BakeCount() < Font::kMaxAtlases; ++size) font.AtlasFor(size, 0);
    // This makes (40, 4) the most recently used, leaving (40, 0) as the oldest entry for the next
    // bake to push out.
    font.AtlasFor(40, 4);
    font.AtlasFor(99, 0);
    EXPECT_EQ(font.AtlasFor(40, 4), first);
    // Read just before the request, so a rise of exactly one means (40, 0) had to be baked again.
    const std::uint64_t baked = font.BakeCount();
    font.AtlasFor(40, 0);
    EXPECT_EQ(font.BakeCount(), baked + 1) << "the least recently used atlas was dropped";
    // The glyph box of 'H' stands on the baseline and reaches about the cap height.
    const Font::Glyph& h = first->Find('H');
    // The box includes the outline of 4, which therefore reaches at least 4 below the baseline.
    EXPECT_LE(h.bottom, -4);
    EXPECT_GT(h.top, 20);
    // Comparing addresses shows that a character without a glyph shares the very entry of '?'.
    EXPECT_EQ(&first->Find('\n'), &first->Find('?'));
}

TEST(FontTest, TheOutlineIsTheGlyphGrownByItsWidthOnEverySide) {
    Font& font = *ShippedFont();
    const int outline = 6;
    const auto atlas = font.AtlasFor(80, outline);
    const Font::Glyph& bar = atlas->Find('l');  // a plain upright stroke
    const Texture2D& texture = *atlas->texture;
    // Covered texels (alpha at least half) across the cell's middle row and down its middle column.
    const auto covered = [&](const Rect& uv, bool across) {
        // Rounded rather than truncated, since a product such as 11.9999 would otherwise land one
        // texel early.
        const int x0 = static_cast<int>(std::lround(uv.x * static_cast<float>(texture.Width())));
        const int y0 = static_cast<int>(std::lround(uv.y * static_cast<float>(texture.Height())));
        const int w = bar.right - bar.left, h = bar.top - bar.bottom;
        int count = 0;
        for (int i = 0; i < (across ? w : h); ++i)
            count += texture.GetPixel(across ? x0 + i : x0 + w / 2, across ? y0 + h / 2 : y0 + i).a >= 128;
        return count;
    };
    const int fillWidth = covered(bar.fillUv, true), outlineWidth = covered(bar.outlineUv, true);
    EXPECT_GT(fillWidth, 4);
    // The outline adds 6 texels on both sides, so a stroke 10 wide becomes 22. One texel of slack
    // covers the half-alpha cut at soft edges.
    EXPECT_NEAR(outlineWidth, fillWidth + 2 * outline, 1);
    EXPECT_NEAR(covered(bar.outlineUv, false), covered(bar.fillUv, false) + 2 * outline, 1);
}

TEST(FontTest, BytesThatAreNotATrueTypeFontAreRefusedNamingTheFile) {
    // Table directories that run past the end, a collection, too short: each refused before
    // stb_truetype reads past the bytes.
    std::string ttf("\0\1\0\0\0\1", 6);  // one table
    // A 12-byte header and one 16-byte table record, with no table data behind them.
    ttf.resize(12 + 16, '\0');
    // The record's offset field is big-endian in bytes 8 to 11, so a 1 in byte 10 reads as 256 in
    // a string of 28 bytes.
    ttf[12 + 10] = 1;  // its offset is 256, far past the end
    for (const std::string& bytes : {std::string("not a font at all"), std::string(ttf.data(), 20), ttf,
                                     std::string("ttcf\0\1\0\0\0\0\0\1", 12), std::string("true")})
        EXPECT_THROW(Font{bytes}, std::runtime_error) << bytes.size() << " bytes";
    // The process id keeps test processes running at the same time out of each other's directory.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("quillo-font-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Resources" / "Fonts");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // LoadFont reads them.
    std::ofstream(root / "Resources" / "Fonts" / "Bad.ttf") << "OTTO but nothing else";
    ResourcesSettings settings;
    settings.assetRoot = root;
    Resources resources(settings);
    try {
        resources.LoadFont("Fonts/Bad");
        ADD_FAILURE() << "a broken font loaded";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("Bad.ttf: not a TrueType font"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Resources::Default().LoadFont("Fonts/Hud"), Resources::Default().LoadFont("Fonts/Hud"))
        << "read once per Resources";
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace engine::test
