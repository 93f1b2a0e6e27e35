#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/ColorF.h"
#include "platform/core/Rect.h"
#include "platform/core/Vec2.h"
#include "platform/render/Font.h"
#include "platform/ui/Graphic.h"

namespace engine {

template <class C>
class Describer;

enum class TextAlignment { Left, Center, Right };

/// One line of text in the rect of its object's RectTransform, drawn by its Canvas from the font's
/// glyph atlas at the size it shows, so it is crisp on any screen: the line (ascent to descent) is
/// as high as the rect, smaller when the text would not fit its width, centred vertically. An
/// outline (outlineWidth × the line height, in outlineColor) keeps it readable on any background.
/// Glyph quads sit on whole pixels; the layout is kept until the text, size or font changes.
class Text final : public Graphic {
public:
    const std::string& Value() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    const std::shared_ptr<Font>& GetFont() const { return font_; }
    void SetFont(std::shared_ptr<Font> font) { font_ = std::move(font); }
    ColorF Color() const { return color_; }
    void SetColor(const ColorF& color) { color_ = color; }
    ColorF OutlineColor() const { return outlineColor_; }
    void SetOutlineColor(const ColorF& color) { outlineColor_ = color; }
    /// Fraction of the line height; 0 draws no outline.
    float OutlineWidth() const { return outlineWidth_; }
    void SetOutlineWidth(float value) { outlineWidth_ = value; }
    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment value) { alignment_ = value; }

    /// The line height in pixels this text draws at in its rect now (0 without a font or text).
    int PixelSize() const;
    /// Where the drawn glyphs' boxes (outline included) lie on the screen now; empty without any.
    Rect InkRect() const;

    void Draw(OverlayBatch& batch) override;

    /// Editor-set fields; "font" is {"font": resource path} of a TrueType file.
    static void Describe(Describer<Text>& d);

private:
    struct Quad {
        Rect pixels;
        Rect uv;
        bool outline;
    };
    /// Line height and outline width in pixels for this rect.
    void Sizes(const Rect& rect, int& pixelSizeOut, int& outlineOut) const;
    /// Lays the line out (quads relative to the pen's start on the baseline) unless it already is.
    void Layout(int pixelSize, int outline) const;
    /// Pen start on the baseline of the laid-out line in rect, on a whole pixel.
    Vec2 Origin(const Rect& rect) const;

    std::string text_;
    std::shared_ptr<Font> font_;
    ColorF color_ = ColorF::White();
    ColorF outlineColor_{0, 0, 0, 1};
    float outlineWidth_ = 0.0f;
    TextAlignment alignment_ = TextAlignment::Center;

    mutable std::string laidOutText_;
    mutable const Font* laidOutFont_ = nullptr;
    mutable int laidOutOutline_ = -1;
    mutable float laidOutWidth_ = 0.0f;
    mutable std::shared_ptr<const Font::Atlas> atlas_;
    mutable std::vector<Quad> quads_;
};

}  // namespace engine
