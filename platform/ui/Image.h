#pragma once

#include <memory>

#include "platform/core/ColorF.h"
#include "platform/core/Rect.h"
#include "platform/ui/Graphic.h"

namespace engine {

class Texture2D;
template <class C>
class Describer;

/// A rectangle of a Canvas, laid out by the RectTransform of its object: its texture times its
/// colour, or the colour alone without a texture. Drawn and hit only while active and enabled; a
/// raycast target blocks the pointer over its whole rect, even where it is clear.
class Image final : public Graphic {
public:
    ColorF Color() const { return color_; }
    void SetColor(const ColorF& color) { color_ = color; }
    /// None: a solid rectangle of the colour.
    const std::shared_ptr<Texture2D>& Texture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture2D> texture) { texture_ = std::move(texture); }
    /// Whether a texture keeps its width to height: drawn as large as fits inside the rect, centred.
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool value) { preserveAspect_ = value; }
    /// Whether a GraphicRaycaster reports hits on it.
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }

    /// Its rect in screen pixels (RectTransform::ScreenRectOf its object); hits land here.
    Rect ScreenRect() const;
    /// Where it is drawn: the screen rect, or the part of it that keeps the texture's aspect.
    Rect DrawRect() const;

    void Draw(OverlayBatch& batch) override;

    /// Editor-set fields; "texture" is {"texture": resource path} of a PNG.
    static void Describe(Describer<Image>& d);

private:
    ColorF color_ = ColorF::White();
    std::shared_ptr<Texture2D> texture_;
    bool preserveAspect_ = false;
    bool raycastTarget_ = true;
};

}  // namespace engine
