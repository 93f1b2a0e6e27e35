#pragma once

#include "game/CrayonColor.h"
#include "game/Tracking3PointAnimaion.h"
#include "platform/core/Describer.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec3.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "toolkit/ManualUpdatableBehaviour.h"

namespace engine {
class Collider;
class MeshRenderer;
class Transform;
}  // namespace engine

struct CrayonColorDefinition;

/// A crayon lying on the road, waiting as a trigger for the rider. Collected, it flies onto the top
/// of the rider's crayon and hides; once the rider is dead, a lying item turns solid so the falling
/// body and figure land on it.
class CrayonItem : public ManualUpdatableBehaviour {
public:
    static void Describe(engine::Describer<CrayonItem>& d);

    CrayonColor Color() const { return color; }
    /// Still lying on the road: its collider is on (collecting switches it off for good).
    bool Collectable() const;
    /// The flight onto the crayon has reached its end.
    bool GetAnimationComplete() const { return getAnimation_.Complete(); }

    using ManualUpdatableBehaviour::ManualStart;
    /// Lying again: collider on as a trigger, renderer on, no flight, coloured from the table.
    void ManualStart(const CrayonColorDefinition& crayonColorDefinition);
    /// Moves the flight on; once it is complete the item hides (every tick, while the hidden item
    /// keeps following the end point).
    void ManualUpdate(float deltaTime) override;
    /// Starts the flight from here to endPoint through midPoint, both in trackingTransform's frame,
    /// and switches the collider off at once so the item cannot be collected twice.
    void PlayGetAnimation(float duration, const engine::Vec3& midPoint, const engine::Vec3& endPoint,
                          engine::Transform& trackingTransform);
    /// Renderer and collider off.
    void Hide();
    /// The collider turns solid (no longer a trigger); a collected item's stays off.
    void OnDie();

    // Editor-set fields.
    CrayonColor color = CrayonColor::Red;
    engine::Ref<engine::Collider> myCollider;
    /// May be absent: the item is then collectable but not coloured.
    engine::Ref<engine::MeshRenderer> myRenderer;

private:
    void UpdateColor(const CrayonColorDefinition& crayonColorDefinition);

    engine::MaterialPropertyBlock materialPropertyBlock_;
    Tracking3PointAnimaion getAnimation_;
};
