/*
 * Runs one level: the start gathers and checks the parts of the template, and each tick moves them
 * and reports what changed. The rider is steered by the road place found at the end of the
 * previous tick, so that place is looked up once at start and again after each move. Events are
 * found by comparing the rider's state with values kept from the tick before.
 */
#include "game/Level.h"

#include <stdexcept>
#include <string>

#include "game/CrayonItem.h"
#include "game/Goal.h"
#include "platform/core/GameObject.h"

void Level::Describe(engine::Describer<Level>& d) {
    d.Field("crayonItemPrefab", &Level::crayonItemPrefab).Field("crayonItemRoot", &Level::crayonItemRoot).Optional();
}

void Level::ManualStart(const Me::Settings& meSettings, const CrayonColorDefinition& crayonColorDefinition,
                        Surfer& surfer) {
    // Emptied first, so a repeated start does not list the items twice.
    crayonItems_.clear();
    for (CrayonItem* item : GetComponentsInChildren<CrayonItem>()) {
        crayonItems_.emplace_back(item);
        item->ManualStart(crayonColorDefinition);
    }

    const std::vector<::Me*> riders = GetComponentsInChildren<::Me>();
    if (riders.size() != 1) {
        throw std::runtime_error("レベル:" + GetGameObject().Name() + " にMeが" + std::to_string(riders.size()) +
                                 "個ある直せ。");
    }
    me_ = riders.front();
    me_->ManualStart(meSettings, crayonColorDefinition, surfer);

    InitRoad();

    currentRoadPointInfo_ = {};
    // Needs the road generated by InitRoad and gives the first tick a place to steer by.
    dynamicRoad_->GetRoadPointInfo(me_->Position(), currentRoadPointInfo_);

    // The baseline for the first tick, which then reports just what that tick brings.
    collectedAtLastTick_ = me_->CollectedItems();
    beyondGoalLineAtLastTick_ = me_->BeyondGoalLine();

    goal_ = GetGameObject().GetComponentInChildren<Goal>();
    // Without a goal the run could never be won.
    if (!goal_) throw std::runtime_error("Level.ManualStart: '" + GetGameObject().Name() + "' has no active Goal");
    // Hidden after the lookup, since an inactive goal would not be found by it.
    goal_->GetGameObject().SetActive(false);
}

void Level::InitRoad() {
    const std::vector<DynamicRoad*> roads = GetComponentsInChildren<DynamicRoad>();
    if (roads.size() != 1) {
        throw std::runtime_error("レベル:" + GetGameObject().Name() + " にDynamicRoadが" +
                                 std::to_string(roads.size()) + "個ある直せ。");
    }
    dynamicRoad_ = roads.front();
    dynamicRoad_->Generate(true);
}

TickOutcome Level::ManualUpdate(float deltaTime, const engine::Vec2& inputDelta) {
    // Read before the rider moves, so that died is set on the one tick in which the rider goes
    // from alive to dead.
    const bool wasDead = me_->Dead();
    time_ += deltaTime;
    for (const auto& item : crayonItems_) {
        if (item) item->ManualUpdate(deltaTime);
    }
    me_->ManualUpdate(deltaTime, inputDelta, currentRoadPointInfo_);
    // Repeats on every tick while the rider is dead, so the items' OnDie is called more than once.
    if (me_->Dead()) {
        for (const auto& item : crayonItems_) {
            if (item) item->OnDie();
        }
    }
    // Looked up after the move, so the camera and the progress bar read the place of the new
    // position.
    dynamicRoad_->GetRoadPointInfo(me_->Position(), currentRoadPointInfo_);
    // Game time sums a hair short of round figures in float steps.
    if (goal_ && time_ >= 2.0f - 1e-5f && !goal_->GetGameObject().ActiveSelf()) goal_->GetGameObject().SetActive(true);

    TickOutcome outcome;
    outcome.dead = me_->Dead();
    outcome.beyondGoalLine = me_->BeyondGoalLine();
    if (outcome.dead && !wasDead) outcome.died = LossReasonOf(me_->CrayonLength());
    outcome.crossedGoal = outcome.beyondGoalLine && !beyondGoalLineAtLastTick_;
    // A difference of counts: going from 3 to 5 in one tick reports 2.
    outcome.collectedItems = me_->CollectedItems() - collectedAtLastTick_;
    beyondGoalLineAtLastTick_ = outcome.beyondGoalLine;
    collectedAtLastTick_ = me_->CollectedItems();
    return outcome;
}

std::span<const std::shared_ptr<Brisko::QuadraticBSpline3>> Level::GetRouteCurves() const {
    return dynamicRoad_->GetCurves();
}

std::vector<engine::Vec3> Level::GetRoutePoints() const { return dynamicRoad_->GetRoutePoints(); }
