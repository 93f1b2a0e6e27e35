#include "game/GameSounds.h"

#include <algorithm>

#include "drawing/PathRenderer.h"
#include "game/CrayonGrindEffect.h"
#include "game/CrayonItem.h"
#include "game/FillingGame.h"
#include "game/Level.h"
#include "game/LevelComplete.h"
#include "game/Main.h"
#include "game/MainUi.h"
#include "game/Me.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"

namespace {

/// A loop that keeps running while silent, so it picks up where it was.
void Steer(engine::AudioSource& source, float volume, float pitch) {
    if (volume > 0.0f && !source.IsPlaying()) source.Play();
    source.SetVolume(volume);
    source.SetPitch(pitch);
}

}  // namespace

void GameSounds::Describe(engine::Describer<GameSounds>& d) {
    d.Field("main", &GameSounds::main)
        .Field("grind", &GameSounds::grind)
        .Field("pickup", &GameSounds::pickup)
        .Field("fall", &GameSounds::fall)
        .Field("goal", &GameSounds::goal)
        .Field("levelComplete", &GameSounds::levelComplete)
        .Field("scribble", &GameSounds::scribble)
        .Field("grindFullSpeed", &GameSounds::grindFullSpeed)
        .Field("grindLowestPitch", &GameSounds::grindLowestPitch);
}

void GameSounds::OnEnable() {
    // References are resolved once the whole tree exists, before any object is enabled.
    grindVolume_ = grind->Volume();
    scribbleVolume_ = scribble->Volume();
    hook_ = GetEngine().Module<engine::AudioSystem>().AddBeforeMix([this] { BeforeMix(); });
}

void GameSounds::OnDisable() { GetEngine().Module<engine::AudioSystem>().RemoveBeforeMix(hook_); }

void GameSounds::FollowLevel(Level* level) {
    level_ = level;
    items_.clear();
    if (level)
        for (CrayonItem* item : level->GetGameObject().GetComponentsInChildren<CrayonItem>()) items_.emplace_back(item);
    collected_ = CollectedItems();
    dead_ = false;
    beyondGoalLine_ = false;
}

int GameSounds::CollectedItems() const {
    // Collecting switches an item's collider off for good (a lying item's turns solid at a loss).
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const engine::Ref<CrayonItem>& item) {
        return item && !item->myCollider->Enabled();
    }));
}

void GameSounds::BeforeMix() {
    const Main& driver = *main;
    Level* level = driver.CurrentLevel();
    if (level != level_.Get()) FollowLevel(level);

    float grindLevel = 0.0f;
    float grindPitch = grindLowestPitch;
    if (level) {
        const Me& me = level->Me();
        const bool grinding = driver.crayonGrindEffect->myParticleSystem->IsPlaying();
        if (grinding && grindFullSpeed > 0.0f) {
            const float speed = std::min(me.myRigidbody->Velocity().Length() / grindFullSpeed, 1.5f);
            grindLevel = std::min(speed, 1.0f);
            grindPitch = grindLowestPitch + (1.0f - grindLowestPitch) * speed;
        }
        const int collected = CollectedItems();
        if (collected > collected_) pickup->Play();
        collected_ = collected;
        // Past the goal line the run is won whatever happens to the rider while the finish plays.
        if (me.Dead() && !dead_ && !me.BeyondGoalLine()) fall->Play();
        dead_ = me.Dead();
        if (me.BeyondGoalLine() && !beyondGoalLine_) goal->Play();
        beyondGoalLine_ = me.BeyondGoalLine();
    }
    Steer(*grind, grindVolume_ * grindLevel, grindPitch);

    const bool panelShown = driver.mainUi->levelComplete->image->IsActiveAndEnabled();
    if (panelShown && !panelShown_) levelComplete->Play();
    panelShown_ = panelShown;

    const FillingGame& finish = *driver.fillingGame;
    const int points = finish.line->PointCount();
    const bool drawing =
        driver.CurrentState() == Main::State::WholeView && finish.FillReady() && points > strokePoints_;
    strokePoints_ = points;
    Steer(*scribble, drawing ? scribbleVolume_ : 0.0f, 1.0f);
}
