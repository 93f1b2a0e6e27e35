#pragma once

#include <memory>
#include <span>
#include <vector>

#include "game/CrayonColorDefinition.h"
#include "game/Me.h"
#include "game/TickOutcome.h"
#include "platform/core/Describer.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "road/DynamicRoad.h"
#include "toolkit/ManualUpdatableBehaviour.h"

namespace engine {
class GameObject;
class Prefab;
}  // namespace engine
class CrayonItem;
class Goal;
class Surfer;

/// The root of one level template: its rider, its road, its crayon items and its goal. Checks the
/// template, starts its parts, ticks the items and the rider, keeps the rider's road place current
/// and reveals the goal after 2 s.
class Level : public ManualUpdatableBehaviour {
public:
    static void Describe(engine::Describer<Level>& d);

    /// Starts items, rider and road, in that order, and hides the goal. Throws std::runtime_error
    /// naming the level when the template does not hold exactly one active rider, exactly one
    /// active road, and an active goal.
    using ManualUpdatableBehaviour::ManualStart;
    using ManualUpdatableBehaviour::ManualUpdate;
    void ManualStart(const Me::Settings& meSettings, const CrayonColorDefinition& crayonColorDefinition,
                     Surfer& surfer);
    /// The one tick of the level's parts, every frame, in this order: items, the rider (with last
    /// tick's road place; its crayon with it), the dead rider's items, the road place, the goal.
    /// Returns what happened: the death and its reason, the goal line, the items collected.
    TickOutcome ManualUpdate(float deltaTime, const engine::Vec2& inputDelta);

    /// The road's route curves, not copied.
    std::span<const std::shared_ptr<Brisko::QuadraticBSpline3>> GetRouteCurves() const;
    std::vector<engine::Vec3> GetRoutePoints() const;
    /// The level's crayon items, found at start, in the tree's order; a destroyed one is empty.
    std::span<const engine::Ref<CrayonItem>> Items() const { return crayonItems_; }
    const ::Me& Me() const { return *me_; }
    ::Me& Me() { return *me_; }
    const DynamicRoad::PointInfo& CurrentRoadPointInfo() const { return currentRoadPointInfo_; }
    const DynamicRoad& Road() const { return *dynamicRoad_; }
    DynamicRoad& Road() { return *dynamicRoad_; }
    /// Seconds of play since the level started.
    float Time() const { return time_; }

    // Editor-set; no operation of the game reads them.
    std::shared_ptr<engine::Prefab> crayonItemPrefab;
    engine::Ref<engine::GameObject> crayonItemRoot;

private:
    void InitRoad();

    engine::Ref<::Me> me_;
    DynamicRoad::PointInfo currentRoadPointInfo_;
    std::vector<engine::Ref<CrayonItem>> crayonItems_;
    engine::Ref<DynamicRoad> dynamicRoad_;
    engine::Ref<Goal> goal_;
    float time_ = 0.0f;
    /// The rider's counts at the end of the last tick, to tell what the next one brings.
    int collectedAtLastTick_ = 0;
    bool beyondGoalLineAtLastTick_ = false;
};
