/*
 * Turns a string into textured quads in two steps: Sizes picks a line height that fits the rect,
 * then Layout fills a cached list of quads measured from a pen start at zero. Draw and InkRect
 * both run these steps and then add Origin, so moving the rect without resizing it reuses the
 * cache. The cache members are mutable because the const queries refresh them too.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Describer.h"
#include "platform/core/FieldReader.h"
#include "platform/render/OverlayBatch.h"
#include "platform/ui/RectTransform.h"

template <>
struct engine::EnumNames<engine::TextAlignment> {
    static constexpr std::pair<TextAlignment, std::string_view> kValues[] = {
        {TextAlignment::Left, "Left"}, {TextAlignment::Center, "Center"}, {TextAlignment::Right, "Right"}};
};

namespace engine {

// Leaves both results at 0 when there is nothing to draw, which callers test before Layout
// dereferences font_.
void Text::Sizes(const Rect& rect, int& pixelSizeOut, int& outlineOut) const {
    pixelSizeOut = outlineOut = 0;
    if (!font_ || text_.empty() || rect.height < 1.0f) return;
    const float outline = std::max(0.0f, outlineWidth_);
    const float unitWidth = font_->UnitWidth(text_) + 2.0f * outline;
    float size = std::floor(rect.height);
    // Widths scale with the line height, so one division finds the fit: a unit width of 5 in a 200
    // by 50 rect needs 250 pixels at height 50, so the height drops to 40.
    if (unitWidth * size > rect.width) size = std::floor(rect.width / unitWidth);
    pixelSizeOut = std::max(1, static_cast<int>(size));
    // A positive outline width gives at least one pixel: 0.05 at height 40 gives 2, and 0.01 gives
    // 1 rather than 0.
    outlineOut = outline > 0.0f ? std::max(1, static_cast<int>(std::lround(outline * size))) : 0;
}

int Text::PixelSize() const {
    int size = 0, outline = 0;
    Sizes(RectTransform::ScreenRectOf(GetGameObject()), size, outline);
    return size;
}

void Text::Layout(int pixelSize, int outline) const {
    // Colours and alignment are not compared because they are applied after layout; a new input
    // that affects the quads must be added here.
    if (atlas_ && laidOutFont_ == font_.get() && atlas_->pixelSize == pixelSize && laidOutOutline_ == outline &&
        laidOutText_ == text_)
        return;
    atlas_ = font_->AtlasFor(pixelSize, outline);
    laidOutFont_ = font_.get();
    laidOutOutline_ = outline;
    laidOutText_ = text_;
    quads_.clear();
    float pen = 0.0f;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        const Font::Glyph& glyph = atlas_->Find(text_[i]);
        // Only the drawn position is rounded; pen keeps its fraction, so rounding errors don't add
        // up along the line.
        const float x = std::round(pen);
        const Rect box{x + static_cast<float>(glyph.left), static_cast<float>(glyph.bottom),
                       static_cast<float>(glyph.right - glyph.left), static_cast<float>(glyph.top - glyph.bottom)};
        // A box no wider than outline + 1 pixels on each side gets no quad, but its advance still
        // counts. With outline 2, a box must be at least 7 wide.
        if (glyph.right - glyph.left > 2 * (outline + 1)) {
            if (outline > 0) quads_.push_back({box, glyph.outlineUv, true});
            quads_.push_back({box, glyph.fillUv, false});
        }
        pen += glyph.advance;
        if (i + 1 < text_.size()) pen += font_->UnitKern(text_[i], text_[i + 1]) * static_cast<float>(pixelSize);
    }
    laidOutWidth_ = pen;
    // Every outline under every fill, so a glyph's outline never covers its neighbour.
    std::stable_partition(quads_.begin(), quads_.end(), [](const Quad& q) { return q.outline; });
}

// Reads laidOutWidth_ and atlas_, so Layout must have run first.
Vec2 Text::Origin(const Rect& rect) const {
    float x = rect.x;
    if (alignment_ == TextAlignment::Center) x += (rect.width - laidOutWidth_) * 0.5f;
    if (alignment_ == TextAlignment::Right) x += rect.width - laidOutWidth_;
    const float y = rect.y + (rect.height - static_cast<float>(atlas_->pixelSize)) * 0.5f - atlas_->descent;
    return {std::round(x), std::round(y)};
}

Rect Text::InkRect() const {
    const Rect rect = RectTransform::ScreenRectOf(GetGameObject());
    int size = 0, outline = 0;
    Sizes(rect, size, outline);
    if (size == 0) return {};
    Layout(size, outline);
    if (quads_.empty()) return {};
    const Vec2 origin = Origin(rect);
    // Inverted start bounds let the first quad replace all four; the empty check above keeps them
    // from reaching the result.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Quad& q : quads_) {
        x0 = std::min(x0, q.pixels.x);
        y0 = std::min(y0, q.pixels.y);
        x1 = std::max(x1, q.pixels.x + q.pixels.width);
        y1 = std::max(y1, q.pixels.y + q.pixels.height);
    }
    return {origin.x + x0, origin.y + y0, x1 - x0, y1 - y0};
}

void Text::Draw(OverlayBatch& batch) {
    const Rect rect = RectTransform::ScreenRectOf(GetGameObject());
    int size = 0, outline = 0;
    Sizes(rect, size, outline);
    if (size == 0) return;
    Layout(size, outline);
    const Vec2 origin = Origin(rect);
    ColorF outlineColor = outlineColor_;
    // Fading the text's colour fades its outline with it: alphas of 0.5 and 0.8 give 0.4.
    outlineColor.a *= color_.a;
    for (const Quad& q : quads_)
        batch.AddRect({origin.x + q.pixels.x, origin.y + q.pixels.y, q.pixels.width, q.pixels.height},
                      q.outline ? outlineColor : color_, atlas_->texture, q.uv);
}

void Text::Describe(Describer<Text>& d) {
    d.Setter<bool>("enabled", &Text::SetEnabled)
        .Setter("text", &Text::SetText)
        .Setter("font", &Text::SetFont)
        .Setter("color", &Text::SetColor)
        .Setter("outlineColor", &Text::SetOutlineColor)
        .Setter("outlineWidth", &Text::SetOutlineWidth)
        .Setter("alignment", &Text::SetAlignment);
}

}  // namespace engine
