/*
 * Turns the bytes of a TrueType font into measurements and glyph textures. The constructor checks
 * the bytes before stb_truetype parses them and keeps the parsed state for the object's lifetime.
 * Widths and kerning are computed for a line one pixel high, so a caller scales them by its own
 * size. Atlases are baked on demand for a pair of pixel size and outline and kept in a small cache
 * that drops the least recently used one. Measuring and glyph lookup replace characters outside
 * the baked range in the same way, so they agree on what is shown.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/Rgba8.h"
#include "platform/render/Texture2D.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {

char Printable(char c) { return c >= Font::kFirstChar && c <= Font::kLastChar ? c : '?'; }

// The caller must ensure that at + bytes lies within data, and bytes is at most 4. The bytes 0x01
// 0x02 give 0x0102, or 258. Without the unsigned cast, a byte of 0x80 or more could sign-extend
// and overwrite the higher bits.
std::uint32_t BigEndian(const std::string& data, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | static_cast<unsigned char>(data[at + static_cast<std::size_t>(i)]);
    return value;
}

/// stb_truetype finds its tables through the file's table directory without checking it against
/// the file's size: every record must lie inside the bytes before it looks.
void CheckTableDirectory(const std::string& data) {
    if (data.size() < 12) throw std::runtime_error("not a TrueType font: shorter than its header");
    const std::size_t tables = BigEndian(data, 4, 2);
    // The header takes 12 bytes and each table record 16, so 10 tables need at least 172 bytes.
    // This must hold before the loop reads any record.
    if (data.size() < 12 + 16 * tables)
        throw std::runtime_error("not a TrueType font: its table directory runs past the end");
    for (std::size_t i = 0; i < tables; ++i) {
        // The sum is taken in 64 bits because two 32-bit values could wrap: 0xFFFFFFF0 + 0x20
        // would become 0x10 and pass the check.
        const std::uint64_t offset = BigEndian(data, 12 + 16 * i + 8, 4), length = BigEndian(data, 12 + 16 * i + 12, 4);
        if (offset + length > data.size()) throw std::runtime_error("not a TrueType font: a table runs past the end");
    }
}

/// Each pixel takes the largest coverage within radius pixels of it (a disc), so the outline is
/// the glyph grown by radius with the glyph's own soft edge. The disc is rows of half-widths
/// span(dy); rowMax[w] holds each row's largest value within w pixels either side, built from
/// rowMax[w - 1] (three lookups a pixel), so a pixel costs one lookup per row of the disc.
std::vector<std::uint8_t> Dilate(const std::vector<std::uint8_t>& source, int width, int height, int radius) {
    const auto at = [width](int x, int y) { return static_cast<std::size_t>(y * width + x); };
    std::vector<std::vector<std::uint8_t>> rowMax(static_cast<std::size_t>(radius + 1));
    rowMax[0] = source;
    for (int w = 1; w <= radius; ++w) {
        const std::vector<std::uint8_t>& narrower = rowMax[static_cast<std::size_t>(w - 1)];
        std::vector<std::uint8_t>& wider = rowMax[static_cast<std::size_t>(w)];
        wider.resize(source.size());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Three windows of w - 1 centred on x - 1, x and x + 1 together cover x - w to x +
                // w. Neighbours beyond the row's ends are left out.
                std::uint8_t best = narrower[at(x, y)];
                if (x > 0) best = std::max(best, narrower[at(x - 1, y)]);
                if (x + 1 < width) best = std::max(best, narrower[at(x + 1, y)]);
                wider[at(x, y)] = best;
            }
    }
    std::vector<std::uint8_t> out(source.size(), 0);
    for (int dy = -radius; dy <= radius; ++dy) {
        // For radius 2 the spans are 0, 2, 2, 2, 0 for dy from -2 to 2, giving rows of 1, 5, 5, 5
        // and 1 pixels. The span never exceeds radius, so it is a valid index into rowMax.
        const int span = static_cast<int>(std::floor(std::sqrt(static_cast<float>(radius * radius - dy * dy)) + 0.5f));
        const std::vector<std::uint8_t>& row = rowMax[static_cast<std::size_t>(span)];
        // The bounds keep y + dy inside the image for negative and positive dy alike.
        for (int y = std::max(0, -dy); y < std::min(height, height - dy); ++y)
            for (int x = 0; x < width; ++x) out[at(x, y)] = std::max(out[at(x, y)], row[at(x, y + dy)]);
    }
    return out;
}

}  // namespace

// info keeps pointing into the bytes of data, so data must stay unchanged for as long as info is
// used. ascent and descent are in font units; unitScale converts such units to a line height of
// one pixel.
struct Font::State {
    std::string data;
    stbtt_fontinfo info{};
    int ascent = 0;
    int descent = 0;
    float unitScale = 0.0f;
};

// Relies on Bake adding one glyph per character in order from kFirstChar.
const Font::Glyph& Font::Atlas::Find(char c) const {
    return glyphs[static_cast<std::size_t>(Printable(c) - kFirstChar)];
}

Font::Font(std::string data) : state_(std::make_unique<State>()) {
    state_->data = std::move(data);
    // Taken after the move, since moving a short string can change where its characters are
    // stored.
    const auto* bytes = reinterpret_cast<const unsigned char*>(state_->data.data());
    // 16 bytes: what the offset lookup reads of a font collection, which is refused.
    if (state_->data.size() < 16 || stbtt_GetFontOffsetForIndex(bytes, 0) != 0)
        throw std::runtime_error("not a TrueType font");
    CheckTableDirectory(state_->data);
    if (!stbtt_InitFont(&state_->info, bytes, 0)) throw std::runtime_error("not a TrueType font");
    int lineGap = 0;
    stbtt_GetFontVMetrics(&state_->info, &state_->ascent, &state_->descent, &lineGap);
    // The scale functions divide by this height, so it has to be positive before the first scale
    // is computed.
    if (state_->ascent - state_->descent <= 0) throw std::runtime_error("not a TrueType font: its line height is 0");
    state_->unitScale = stbtt_ScaleForPixelHeight(&state_->info, 1.0f);
}

Font::~Font() = default;

float Font::UnitKern(char a, char b) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&state_->info, Printable(a), Printable(b))) *
           state_->unitScale;
}

// Sums the unrounded advances plus the kerning between neighbours: two characters give two
// advances and one kern. Empty text gives 0.
float Font::UnitWidth(std::string_view text) const {
    float width = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&state_->info, Printable(text[i]), &advance, &bearing);
        width += static_cast<float>(advance) * state_->unitScale;
        if (i + 1 < text.size()) width += UnitKern(text[i], text[i + 1]);
    }
    return width;
}

std::shared_ptr<const Font::Atlas> Font::AtlasFor(int pixelSize, int outline) {
    // Clamping comes before the search, so sizes 0 and 1 share one cached atlas.
    pixelSize = std::max(1, pixelSize);
    outline = std::max(0, outline);
    ++uses_;
    for (Cached& cached : atlases_)
        if (cached.atlas->pixelSize == pixelSize && cached.atlas->outline == outline) {
            cached.lastUse = uses_;
            return cached.atlas;
        }
    // Each call stamps its entry with a new count, so the smallest lastUse marks the entry unused
    // for longest. A caller still holding the evicted atlas keeps it alive through its shared_ptr.
    if (atlases_.size() >= kMaxAtlases)
        atlases_.erase(std::min_element(atlases_.begin(), atlases_.end(),
                                        [](const Cached& a, const Cached& b) { return a.lastUse < b.lastUse; }));
    atlases_.push_back({Bake(pixelSize, outline), uses_});
    ++bakeCount_;
    return atlases_.back().atlas;
}

// Works in two passes: the first measures and places every cell, as the atlas height is known only
// after the last one, and the second draws them.
std::shared_ptr<Font::Atlas> Font::Bake(int pixelSize, int outline) const {
    const stbtt_fontinfo& info = state_->info;
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
    auto atlas = std::make_shared<Atlas>();
    atlas->pixelSize = pixelSize;
    atlas->outline = outline;
    atlas->ascent = static_cast<float>(state_->ascent) * scale;
    atlas->descent = static_cast<float>(state_->descent) * scale;

    // Each glyph is a cell of its box padded by the outline and a clear pixel, the fill and the
    // outline side by side, packed in shelves; the atlas is as wide as about 16 lines are high.
    struct Cell {
        // x0 and y0 are the unpadded box's corner relative to the baseline origin, with y growing
        // downwards; width and height include the padding.
        int x0, y0, width, height, atlasX, atlasY;
        float advance;
    };
    // With outline 2 the padding is 3, so a 10 by 12 box becomes a 16 by 18 cell and takes 32
    // pixels of its shelf for fill and outline.
    const int pad = outline + 1;
    const int slots = outline > 0 ? 2 : 1;
    const int atlasWidth = std::max(64, 16 * (pixelSize + 2 * pad));
    std::vector<Cell> cells;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    for (char c = kFirstChar;; ++c) {
        int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointHMetrics(&info, c, &advance, &bearing);
        stbtt_GetCodepointBitmapBox(&info, c, scale, scale, &x0, &y0, &x1, &y1);
        Cell cell{x0, y0, std::max(0, x1 - x0) + 2 * pad,     std::max(0, y1 - y0) + 2 * pad,
                  0,  0,  static_cast<float>(advance) * scale};
        if (shelfX + slots * cell.width > atlasWidth) {
            shelfY += shelfHeight;
            shelfX = shelfHeight = 0;
        }
        cell.atlasX = shelfX;
        cell.atlasY = shelfY;
        shelfX += slots * cell.width;
        shelfHeight = std::max(shelfHeight, cell.height);
        cells.push_back(cell);
        if (c == kLastChar) break;
    }
    const int atlasHeight = std::max(1, shelfY + shelfHeight);

    // Rows top first while baking; the texture wants them bottom first.
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(atlasWidth) * static_cast<std::size_t>(atlasHeight), 0);
    const auto put = [&](const std::vector<std::uint8_t>& bitmap, const Cell& cell, int atX) {
        for (int y = 0; y < cell.height; ++y)
            std::copy_n(bitmap.begin() + y * cell.width, cell.width,
                        alpha.begin() + (cell.atlasY + y) * atlasWidth + atX);
    };
    // Flips v to a bottom origin: in an atlas 100 high, a cell at row 10 with height 20 starts at
    // v = 0.7 and ends at 0.9.
    const auto uv = [&](int atX, const Cell& cell) {
        return Rect{static_cast<float>(atX) / static_cast<float>(atlasWidth),
                    static_cast<float>(atlasHeight - cell.atlasY - cell.height) / static_cast<float>(atlasHeight),
                    static_cast<float>(cell.width) / static_cast<float>(atlasWidth),
                    static_cast<float>(cell.height) / static_cast<float>(atlasHeight)};
    };
    char c = kFirstChar;
    for (const Cell& cell : cells) {
        std::vector<std::uint8_t> bitmap(static_cast<std::size_t>(cell.width * cell.height), 0);
        const int inkWidth = cell.width - 2 * pad, inkHeight = cell.height - 2 * pad;
        // A glyph without ink, such as a space, keeps a clear bitmap but still gets its entry and
        // advance. The others are drawn pad pixels in from both edges, with the cell's width as
        // the row stride.
        if (inkWidth > 0 && inkHeight > 0)
            stbtt_MakeCodepointBitmap(&info, bitmap.data() + pad * cell.width + pad, inkWidth, inkHeight, cell.width,
                                      scale, scale, c);
        put(bitmap, cell, cell.atlasX);
        Glyph glyph;
        glyph.left = cell.x0 - pad;
        glyph.right = glyph.left + cell.width;
        // Switches to y upwards from the baseline: y0 = -10, a box 12 high and pad 1 give top 11
        // and, with a cell 14 high, bottom -3.
        glyph.top = -cell.y0 + pad;
        glyph.bottom = glyph.top - cell.height;
        glyph.fillUv = uv(cell.atlasX, cell);
        glyph.advance = cell.advance;
        if (outline > 0) {
            put(Dilate(bitmap, cell.width, cell.height, outline), cell, cell.atlasX + cell.width);
            glyph.outlineUv = uv(cell.atlasX + cell.width, cell);
        }
        atlas->glyphs.push_back(glyph);
        ++c;
    }

    // Reverses the row order to match the flipped v above. Coverage goes into alpha alone; the
    // colour is white everywhere.
    std::vector<Rgba8> pixels(alpha.size());
    for (int y = 0; y < atlasHeight; ++y)
        for (int x = 0; x < atlasWidth; ++x)
            pixels[static_cast<std::size_t>((atlasHeight - 1 - y) * atlasWidth + x)] =
                Rgba8{255, 255, 255, alpha[static_cast<std::size_t>(y * atlasWidth + x)]};
    atlas->texture = std::make_shared<Texture2D>(atlasWidth, atlasHeight, std::move(pixels));
    atlas->texture->SetFilter(FilterMode::Point);
    atlas->texture->SetWrap(TextureWrapMode::Clamp);
    return atlas;
}

}  // namespace engine
