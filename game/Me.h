#pragma once

#include <deque>

#include "game/CrayonColor.h"
#include "game/CrayonColorDefinition.h"
#include "platform/core/ColorF.h"
#include "platform/core/Describer.h"
#include "platform/core/Quat.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "road/DynamicRoad.h"
#include "toolkit/ManualUpdatableBehaviour.h"

namespace engine {
class BoxCollider;
class Collider;
class Rigidbody;
}  // namespace engine
class CrayonItem;
class CrayonModel;
class CrayonSegment;
class Surfer;

/// The rider's body: a rigid body with a box collider that carries the crayon. It pushes itself
/// along the road, steers from the pointer, rolls the crayon into the turn, faces its velocity,
/// collects crayon items, crosses the goal line and decides when the run is lost.
class Me : public ManualUpdatableBehaviour {
public:
    /// Rider tuning, shared by every level.
    struct Settings {
        /// Per-frame pointer delta (normalised screen units) to target sideways speed.
        float xSensitivity = 0.0f;
        /// Target speed along the road, units per second.
        float zSpeed = 0.0f;
        /// Per second: how hard the sideways speed is pulled toward its target.
        float xDamp = 0.0f;
        /// Per second: how hard the speed along the road is pulled toward zSpeed.
        float zDamp = 0.0f;
        /// Crayon length used per world unit travelled on the floor.
        float shorteningSpeed = 0.0f;
        /// Per second: decay of the crayon's roll.
        float rollRecovery = 0.0f;
        /// Degrees of roll per unit of sideways acceleration command.
        float roll = 0.0f;
        /// Seconds of a collected item's flight and of the figure's climb.
        float itemGetAnimationDuration = 0.0f;

        static void Describe(engine::Describer<Settings>& d);
    };

    /// A collected item still flying onto the crayon, and the hidden segment it becomes.
    struct GettingItem {
        GettingItem(CrayonItem& collectedItem, CrayonSegment& hiddenSegment);
        engine::Ref<CrayonItem> item;
        engine::Ref<CrayonSegment> segment;
    };

    static void Describe(engine::Describer<Me>& d);

    /// Once, by the level: gives the crayon its first segment (firstSegmentColor, Length 1).
    using ManualUpdatableBehaviour::ManualStart;
    using ManualUpdatableBehaviour::ManualUpdate;
    void ManualStart(const Settings& settings, const CrayonColorDefinition& crayonColorDefinition, Surfer& surfer);
    /// Every tick, by the level, with the road place found at the end of the previous tick.
    void ManualUpdate(float deltaTime, const engine::Vec2& inputDelta, const DynamicRoad::PointInfo& pointInfo);
    /// The driver's report of the world distance the crayon ground along the floor.
    void ShortenCrayon(float distance);
    /// The rider drives the figure through a run (nothing without one): it starts its climb onto each
    /// collected item, throws it off as a ragdoll at the death, and here poses it again on the
    /// crayon's top as the level starts (the figure's object active)...
    void StartFigure();
    /// ...and stands it there every frame, once the crayon is worn for the frame.
    void UpdateFigure(float deltaTime);
    engine::Vec3 CalcCrayonTop() const;
    void OnTriggerEnter(engine::Collider& other) override;

    const ::CrayonModel& CrayonModel() const { return *crayonModel; }
    ::CrayonModel& CrayonModel() { return *crayonModel; }
    float CrayonLength() const;
    engine::Quat LocalRotation() const;
    engine::Quat CrayonLocalRotation() const;
    engine::ColorF TipColor() const;
    bool Dead() const { return dead_; }
    bool BeyondGoalLine() const { return beyondGoalLine_; }
    /// Crayon items collected since the start.
    int CollectedItems() const { return collectedItems_; }
    engine::Vec3 Velocity() const;

    // Editor-set fields.
    CrayonColor firstSegmentColor = CrayonColor::Red;
    engine::Ref<engine::Rigidbody> myRigidbody;
    engine::Ref<engine::BoxCollider> myCollider;
    engine::Ref<::CrayonModel> crayonModel;

private:
    bool dead_ = false;
    bool beyondGoalLine_ = false;
    Settings settings_;
    CrayonColorDefinition crayonColorDefinition_;
    engine::Ref<Surfer> surfer_;
    float crayonRoll_ = 0.0f;
    int collectedItems_ = 0;
    std::deque<GettingItem> gettingItems_;
};
