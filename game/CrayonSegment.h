#pragma once

#include "game/CrayonColor.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec3.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "toolkit/ManualUpdatableBehaviour.h"

namespace engine {
class MeshRenderer;
template <class C>
class Describer;
}  // namespace engine

struct CrayonColorDefinition;

/// One piece of a crayon's stack: a renderer coloured from the colour table, drawn only while
/// visible and longer than zero. The template is one unit long along +y with its pivot at its bottom,
/// so local position (0, y, 0) and scale (1, l, 1) cover y to y + l of the crayon.
class CrayonSegment : public ManualUpdatableBehaviour {
public:
    /// Editor-set on the template; may be absent (the segment is then never coloured or drawn).
    engine::Ref<engine::MeshRenderer> myRenderer;

    using ManualUpdatableBehaviour::ManualStart;
    void ManualStart(CrayonColor colorName, const CrayonColorDefinition& crayonColorDefinition,
                     const engine::Vec3& localPosition, bool startVisible);
    /// Turns the renderer on exactly while visible and the local scale's y is above 0.
    void ManualUpdate(float deltaTime) override;
    /// Local scale (1, max(length, 0), 1) and local position (0, y, 0).
    void SetLengthAndPositionY(float length, float y);
    /// From now on the segment may be drawn: the rider shows a collected item's segment once the
    /// item has landed on it.
    void Show() { visible_ = true; }
    /// Whether the segment may be drawn; set only at the start and by Show.
    bool Visible() const { return visible_; }
    CrayonColor ColorName() const { return colorName_; }

    static void Describe(engine::Describer<CrayonSegment>& d);

private:
    void UpdateColor(const CrayonColorDefinition& crayonColorDefinition);

    engine::MaterialPropertyBlock materialPropertyBlock_;
    CrayonColor colorName_ = CrayonColor::Red;
    bool visible_ = false;
};
