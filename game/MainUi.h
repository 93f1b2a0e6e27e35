#pragma once

#include "game/Hints.h"
#include "game/Hud.h"
#include "game/LevelComplete.h"
#include "game/LossFeedback.h"
#include "game/LossReason.h"
#include "platform/core/Describer.h"
#include "platform/core/Ref.h"
#include "toolkit/ManualUpdatableBehaviour.h"

/// The game's UI root: the level-complete panel, and beside it the HUD, the hints and the loss
/// message, which it ticks and tells of the level's start and loss.
class MainUi : public ManualUpdatableBehaviour {
public:
    static void Describe(engine::Describer<MainUi>& d) {
        d.Field("levelComplete", &MainUi::levelComplete)
            .Field("hud", &MainUi::hud)
            .Field("hints", &MainUi::hints)
            .Field("lossFeedback", &MainUi::lossFeedback);
    }

    /// The level-complete picture is on screen.
    bool LevelCompleteShown() const { return levelComplete->Shown(); }
    void ShowLevelComplete() { levelComplete->Show(); }
    void OnLevelStart() {
        levelComplete->Hide();
        lossFeedback->Hide();
    }
    /// The driver saw the rider dead, in that frame: the loss message shows until the next level start.
    void OnLevelLost(LossReason reason) { lossFeedback->Show(reason); }

    using ManualUpdatableBehaviour::ManualUpdate;
    void ManualUpdate(float deltaTime) override {
        hud->ManualUpdate(deltaTime);
        hints->ManualUpdate(deltaTime);
    }

    engine::Ref<Brisko::HyperCasual::LevelComplete> levelComplete;
    engine::Ref<Hud> hud;
    engine::Ref<Hints> hints;
    engine::Ref<LossFeedback> lossFeedback;
};
