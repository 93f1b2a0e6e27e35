#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Rect.h"

namespace engine {

class Texture2D;

/// A TrueType font and the glyph atlases baked from it with stb_truetype, one per pixel size and
/// outline width, each baked on first use and kept while it is in use (at most kMaxAtlases; the
/// least recently asked for goes first). Printable ASCII only: other bytes draw as '?'. The bytes
/// are trusted (the game's own asset); stb_truetype does not defend against a hostile file.
class Font {
public:
    static constexpr char kFirstChar = ' ';
    static constexpr char kLastChar = '~';
    static constexpr std::size_t kMaxAtlases = 8;

    /// A glyph's box relative to the pen on the baseline, in whole pixels, y up, padded by the
    /// atlas's outline width plus one pixel; the fill and the outline share it.
    struct Glyph {
        int left = 0;
        int bottom = 0;
        int right = 0;
        int top = 0;
        Rect fillUv;
        /// The fill grown by the outline width (empty without an outline).
        Rect outlineUv;
        /// Pen advance in pixels.
        float advance = 0.0f;
    };
    /// White glyphs whose alpha is their coverage, in one texture (point-sampled: drawn 1:1).
    struct Atlas {
        int pixelSize = 0;
        int outline = 0;
        std::shared_ptr<Texture2D> texture;
        /// Baseline to the line's top and bottom (descent negative), pixels; ascent − descent is pixelSize.
        float ascent = 0.0f;
        float descent = 0.0f;
        /// kFirstChar to kLastChar.
        std::vector<Glyph> glyphs;
        const Glyph& Find(char c) const;
    };

    /// Takes the bytes of a TrueType file. Throws std::runtime_error when they are not one.
    explicit Font(std::string data);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The atlas for lines pixelSize pixels high (ascent to descent) with outlines outline pixels
    /// wide (0: none). Sizes below 1 count as 1, outlines below 0 as 0.
    std::shared_ptr<const Atlas> AtlasFor(int pixelSize, int outline);
    /// Width of text in pixels at a line height of one pixel (advances and kerning): text at
    /// pixel size s is s times this wide.
    float UnitWidth(std::string_view text) const;
    /// Kerning between a and b in pixels for pixel size 1.
    float UnitKern(char a, char b) const;
    /// Atlases baked so far (the cache's work, for tests and benchmarks).
    std::uint64_t BakeCount() const { return bakeCount_; }

private:
    struct State;
    std::shared_ptr<Atlas> Bake(int pixelSize, int outline) const;

    std::unique_ptr<State> state_;
    struct Cached {
        std::shared_ptr<const Atlas> atlas;
        std::uint64_t lastUse;
    };
    std::vector<Cached> atlases_;
    std::uint64_t uses_ = 0;
    std::uint64_t bakeCount_ = 0;
};

}  // namespace engine
