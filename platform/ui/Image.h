#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/ColorF.h"
#include "platform/core/Rect.h"

namespace engine {

template <class C>
class Describer;

/// A solid rectangle of a Canvas, laid out by the RectTransform of its object. Drawn and hit only
/// while active and enabled; a raycast target blocks the pointer even where its colour is clear.
class Image final : public Behaviour {
public:
    ColorF Color() const { return color_; }
    void SetColor(const ColorF& color) { color_ = color; }
    /// Whether a GraphicRaycaster reports hits on it.
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }

    /// Where it is drawn, in screen pixels (RectTransform::ScreenRectOf its object).
    Rect ScreenRect() const;

    static void Describe(Describer<Image>& d);

private:
    ColorF color_ = ColorF::White();
    bool raycastTarget_ = true;
};

}  // namespace engine
