/*
 * Shows the level number and the rider's progress while a run is on. The route's lengths and the
 * goal's distance along it are measured once per level, and each later tick merely places the
 * rider on that scale and stretches the bar.
 */
#include "game/Hud.h"

#include <algorithm>
#include <string>

#include "game/Goal.h"
#include "game/Level.h"
#include "game/LevelCounter.h"
#include "game/Main.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void Hud::Describe(engine::Describer<Hud>& d) {
    d.Field("main", &Hud::main)
        .Field("panel", &Hud::panel)
        .Field("levelText", &Hud::levelText)
        .Field("progressFill", &Hud::progressFill);
}

void Hud::OnLevel(const Level& level) {
    levelText->SetText("Level " + std::to_string(LevelCounter::LevelNumber(engine::Engine::Current().Prefs())));
    const DynamicRoad& road = level.Road();
    route_ = RouteLengths(road);
    // The start of the last curve stands in for the goal line unless a goal is found and placed on
    // the road below.
    goalAlong_ = route_.CurveCount() > 0 ? route_.CurveStart(route_.CurveCount() - 1) : 0.0f;
    // The goal stays hidden for the run's first seconds: look among inactive objects too.
    const std::vector<Goal*> goals = level.GetComponentsInChildren<Goal>(true);
    DynamicRoad::PointInfo place;
    if (!goals.empty() && road.GetRoadPointInfo(goals.front()->GetGameObject().GetTransform().Position(), place))
        goalAlong_ = route_.Along(place);
}

void Hud::ManualUpdate(float) {
    const Level* level = main->CurrentLevel();
    const bool running = level && main->CurrentState() == Main::State::Running;
    if (panel->ActiveSelf() != running) panel->SetActive(running);
    if (!running) return;
    // A new level is noticed here, on the first running tick that sees it, before its route is
    // used.
    if (level != level_.Get()) {
        level_ = level;
        OnLevel(*level);
    }
    const float along = route_.Along(level->CurrentRoadPointInfo());
    // A rider 20 along a route whose goal is at 80 gives 0.25; past the goal stays 1, and a goal
    // distance of 0 gives 0 without dividing.
    progress_ = goalAlong_ > 0.0f ? std::clamp(along / goalAlong_, 0.0f, 1.0f) : 0.0f;
    progressFill->SetAnchorMax({progress_, progressFill->AnchorMax().y});
}
