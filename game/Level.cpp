#include "game/Level.h"

#include <stdexcept>
#include <string>

#include "game/CrayonItem.h"
#include "game/Goal.h"
#include "platform/core/GameObject.h"

void Level::Describe(engine::Describer<Level>& d) {
    d.Field("crayonItemPrefab", &Level::crayonItemPrefab).Field("crayonItemRoot", &Level::crayonItemRoot);
}

void Level::ManualStart(const Me::Settings& meSettings, const CrayonColorDefinition& crayonColorDefinition,
                        Surfer& surfer) {
    crayonItems.clear();
    for (CrayonItem* item : GetComponentsInChildren<CrayonItem>()) {
        crayonItems.emplace_back(item);
        item->ManualStart(crayonColorDefinition);
    }

    const std::vector<::Me*> riders = GetComponentsInChildren<::Me>();
    if (riders.size() != 1) {
        throw std::runtime_error("レベル:" + GetGameObject().Name() + " にMeが" + std::to_string(riders.size()) + "個ある直せ。");
    }
    me = riders.front();
    me->ManualStart(meSettings, crayonColorDefinition, surfer);

    InitRoad();

    currentRoadPointInfo = {};
    dynamicRoad->GetRoadPointInfo(me->Position(), currentRoadPointInfo);

    goal = GetGameObject().GetComponentInChildren<Goal>();
    // Without a goal the run could never be won.
    if (!goal) throw std::runtime_error("Level.ManualStart: '" + GetGameObject().Name() + "' has no active Goal");
    goal->GetGameObject().SetActive(false);
}

void Level::InitRoad() {
    const std::vector<DynamicRoad*> roads = GetComponentsInChildren<DynamicRoad>();
    if (roads.size() != 1) {
        throw std::runtime_error("レベル:" + GetGameObject().Name() + " にDynamicRoadが" + std::to_string(roads.size()) +
                                 "個ある直せ。");
    }
    dynamicRoad = roads.front();
    dynamicRoad->Generate(true);
}

void Level::ManualUpdate(float deltaTime, const engine::Vec2& inputDelta) {
    time += deltaTime;
    for (const auto& item : crayonItems) {
        if (item) item->ManualUpdate(deltaTime);
    }
    me->ManualUpdate(deltaTime, inputDelta, currentRoadPointInfo);
    if (me->Dead()) {
        for (const auto& item : crayonItems) {
            if (item) item->OnDie();
        }
    }
    dynamicRoad->GetRoadPointInfo(me->Position(), currentRoadPointInfo);
    // Game time sums a hair short of round figures in float steps.
    if (goal && time >= 2.0f - 1e-5f && !goal->GetGameObject().ActiveSelf()) goal->GetGameObject().SetActive(true);
}

std::span<const std::shared_ptr<Brisko::QuadraticBSpline3>> Level::GetRouteCurves() const {
    return dynamicRoad->GetCurves();
}

std::vector<engine::Vec3> Level::GetRoutePoints() const { return dynamicRoad->GetRoutePoints(); }
