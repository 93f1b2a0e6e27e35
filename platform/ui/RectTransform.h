#pragma once

#include "platform/core/Component.h"
#include "platform/core/Rect.h"
#include "platform/core/Vec2.h"

namespace engine {

template <class C>
class Describer;
class GameObject;

/// Screen-space layout of a UI object, beside its Transform (which overlay layout does not use).
/// The rect lies in its parent rect: the anchors pick a box in the parent rect (0..1 of its size),
/// sizeDelta is how much larger than that box the rect is, and the pivot (0..1 of the rect) sits at
/// anchoredPosition pixels from the box's pivot point. The parent rect is that of the nearest
/// ancestor with a RectTransform or a Canvas; a Canvas's rect is the whole screen; an object
/// without a RectTransform fills its parent rect.
class RectTransform final : public Component {
public:
    Vec2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vec2 value) { anchorMin_ = value; }
    Vec2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vec2 value) { anchorMax_ = value; }
    /// Pixels from the anchor box's pivot point to the rect's pivot.
    Vec2 AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vec2 value) { anchoredPosition_ = value; }
    /// Pixels the rect is larger than its anchor box.
    Vec2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 value) { sizeDelta_ = value; }
    /// Moves the rect: the anchored position stays.
    Vec2 Pivot() const { return pivot_; }
    void SetPivot(Vec2 value) { pivot_ = value; }
    /// Lower-left corner relative to the anchor box's lower-left corner, in pixels.
    Vec2 OffsetMin() const;
    /// Keeps OffsetMax.
    void SetOffsetMin(Vec2 value);
    /// Upper-right corner relative to the anchor box's upper-right corner, in pixels.
    Vec2 OffsetMax() const;
    /// Keeps OffsetMin.
    void SetOffsetMax(Vec2 value);

    /// The rect in screen pixels, origin bottom-left.
    Rect ScreenRect() const;
    /// The screen rect of any object: its RectTransform's, a Canvas's (the screen), or its parent's.
    static Rect ScreenRectOf(const GameObject& object);

    static void Describe(Describer<RectTransform>& d);

private:
    /// This rect inside the given parent rect.
    Rect RectIn(const Rect& parent) const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100.0f, 100.0f};
    Vec2 pivot_{0.5f, 0.5f};
};

}  // namespace engine
