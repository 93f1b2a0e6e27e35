/*
 * Passes level start and level completion on to a single panel, hiding it for the first and
 * showing it for the second; while no panel is set, both calls do nothing.
 */
#pragma once

#include "game/LevelComplete.h"
#include "game/ManualUpdatableBehaviour.h"
#include "platform/core/Describer.h"
#include "platform/core/Ref.h"

/// The game's UI root.
class MainUi : public ManualUpdatableBehaviour {
public:
    static void Describe(engine::Describer<MainUi>& d) { d.Field("levelComplete", &MainUi::levelComplete); }

    void ShowLevelComplete() {
        if (levelComplete) levelComplete->Show();
    }
    void OnLevelStart() {
        if (levelComplete) levelComplete->Hide();
    }

    engine::Ref<Brisko::HyperCasual::LevelComplete> levelComplete;
};
