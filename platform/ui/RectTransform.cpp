/*
 * Computes UI rects in pixels from anchors, position, size and pivot. ScreenRectOf climbs to the
 * nearest canvas or the scene root, starts there with the whole screen, and lets RectIn narrow the
 * rect at each level on the way back down.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Describer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"

namespace engine {

namespace {
Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
Rect WholeScreen() { return {0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}; }
}  // namespace

Vec2 RectTransform::OffsetMin() const { return anchoredPosition_ - Scale(sizeDelta_, pivot_); }

Vec2 RectTransform::OffsetMax() const { return anchoredPosition_ + Scale(sizeDelta_, Vec2{1, 1} - pivot_); }

void RectTransform::SetOffsetMin(Vec2 value) {
    // Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, size
    // 100 and position 0, setting -30 gives a change of 20, size 80 and position 10, so the edges
    // are -30 and 50.
    const Vec2 change = value - OffsetMin();
    sizeDelta_ -= change;
    anchoredPosition_ += Scale(change, Vec2{1, 1} - pivot_);
}

void RectTransform::SetOffsetMax(Vec2 value) {
    const Vec2 change = value - OffsetMax();
    sizeDelta_ += change;
    anchoredPosition_ += Scale(change, pivot_);
}

Rect RectTransform::RectIn(const Rect& parent) const {
    const Vec2 origin{parent.x, parent.y};
    const Vec2 size{parent.width, parent.height};
    // In a parent 1000 wide at 0, anchors 0.1 and 0.9 with zero offsets give 100 to 900.
    const Vec2 min = origin + Scale(size, anchorMin_) + OffsetMin();
    const Vec2 max = origin + Scale(size, anchorMax_) + OffsetMax();
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

Rect RectTransform::ScreenRect() const { return ScreenRectOf(GetGameObject()); }

Rect RectTransform::ScreenRectOf(const GameObject& object) {
    // Ends the climb, so a canvas fills the screen whatever its parents or its own RectTransform
    // say.
    if (object.GetComponent<Canvas>()) return WholeScreen();
    const GameObject* parent = object.Parent();
    const Rect parentRect = parent ? ScreenRectOf(*parent) : WholeScreen();
    if (const auto* rect = object.GetComponent<RectTransform>()) return rect->RectIn(parentRect);
    // An object without a RectTransform passes its parent's rect on unchanged.
    return parentRect;
}

void RectTransform::Describe(Describer<RectTransform>& d) {
    d.Setter("anchorMin", &RectTransform::SetAnchorMin)
        .Setter("anchorMax", &RectTransform::SetAnchorMax)
        .Setter("anchoredPosition", &RectTransform::SetAnchoredPosition)
        .Setter("sizeDelta", &RectTransform::SetSizeDelta)
        .Setter("pivot", &RectTransform::SetPivot);
}

}  // namespace engine
