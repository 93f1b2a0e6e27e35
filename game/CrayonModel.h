#pragma once

#include <memory>
#include <vector>

#include "game/CrayonColor.h"
#include "game/CrayonColorDefinition.h"
#include "platform/core/ColorF.h"
#include "platform/core/Quat.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec3.h"
#include "toolkit/ManualUpdatableBehaviour.h"

namespace engine {
class Prefab;
template <class C>
class Describer;
}  // namespace engine

class CrayonSegment;

/// A crayon drawn as a stack of segments along its local +y: the tip (index 0) at y = 0 is worn
/// down, every segment above it is one unit long, and the stack reaches Length. Segments are
/// children of the crayon's object; its transform places, rotates and scales the whole crayon.
class CrayonModel : public ManualUpdatableBehaviour {
public:
    /// Editor-set: a template whose root carries a CrayonSegment.
    std::shared_ptr<engine::Prefab> segmentPrefab;

    /// Keeps the colour table and starts with no segments; Length is left as it is.
    void ManualStart(const CrayonColorDefinition& colorDefinition);
    using ManualUpdatableBehaviour::ManualStart;
    /// Ticks every segment, tip first.
    void ManualUpdate(float deltaTime) override;

    /// Instantiates segmentPrefab as a child (keeping the template's local placement), starts it at
    /// (0, Length, 0) and puts it on top; Length grows by one. Throws std::runtime_error when the
    /// template is missing or has no CrayonSegment on its root.
    CrayonSegment& AddSegment(CrayonColor color, bool visible);
    /// Wears the crayon down by ammount units, dropping the tip once it is used up, and lays the
    /// stack out again. Never below 0. Throws std::logic_error without segments and
    /// std::invalid_argument for a non-finite ammount.
    void Shorten(float ammount);
    /// Sets the local rotation to zAngleDegree about the local z axis (not added to the last roll).
    void Roll(float zAngleDegree);
    /// Becomes a copy of src: its world position and rotation, its local scale, one visible segment
    /// per segment of src in the same colours, and its Length. The segments this model had are
    /// destroyed (at the end of the frame). The stack is laid out by the next Shorten.
    void Reset(const CrayonModel& src);

    /// World position of the crayon-local point (0, Length, 0).
    engine::Vec3 CalcTopPosition() const;
    /// In crayon units (segments); 0 for a new model.
    float Length() const { return length_; }
    /// The colour table's colour of the tip. Throws std::logic_error without segments.
    engine::ColorF TipColor() const;
    /// Throws std::logic_error without segments.
    CrayonColor TipColorName() const;
    engine::Quat LocalRotation() const;
    /// Tip first.
    const std::vector<engine::Ref<CrayonSegment>>& Segments() const { return segments_; }

    static void Describe(engine::Describer<CrayonModel>& d);

private:
    const CrayonSegment& Tip(const char* operation) const;

    float length_ = 0.0f;
    std::vector<engine::Ref<CrayonSegment>> segments_;
    CrayonColorDefinition colorDefinition_;
};
