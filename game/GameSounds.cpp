/*
 * Turns game state into sound by polling: while the component is enabled, a callback registered
 * with the audio system reads the driver before the mix and decides what to play. One-shots start
 * on the event flags of the last tick or on a change since the previous mix. The two loops are
 * handed a fresh volume and pitch each time instead of being started and stopped.
 */
#include "game/GameSounds.h"

#include <algorithm>

#include "drawing/PathRenderer.h"
#include "game/CrayonGrindEffect.h"
#include "game/FillingGame.h"
#include "game/Level.h"
#include "game/Main.h"
#include "game/MainUi.h"
#include "game/Me.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace {

/// A loop that keeps running while silent, so it picks up where it was.
void Steer(engine::AudioSource& source, float volume, float pitch) {
    // Play is needed for the first audible request, or after the source has stopped; a quiet
    // moment just sets the volume to 0.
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
    // The lambda captures this, so the hook must not outlive the component; the handle is what
    // OnDisable unregisters it with.
    hook_ = GetEngine().Module<engine::AudioSystem>().AddBeforeMix([this] { BeforeMix(); });
}

void GameSounds::OnDisable() { GetEngine().Module<engine::AudioSystem>().RemoveBeforeMix(hook_); }

void GameSounds::BeforeMix() {
    const Main& driver = *main;
    const Level* level = driver.CurrentLevel();

    float grindLevel = 0.0f;
    float grindPitch = grindLowestPitch;
    if (level) {
        if (driver.GrindEffect().Grinding() && grindFullSpeed > 0.0f) {
            // With a full speed of 9 and a lowest pitch of 0.6, speed 4.5 gives volume 0.5 and
            // pitch 0.8. Speed 18 is capped at ratio 1.5: volume 1, pitch 1.2.
            const float speed = std::min(level->Me().Velocity().Length() / grindFullSpeed, 1.5f);
            grindLevel = std::min(speed, 1.0f);
            grindPitch = grindLowestPitch + (1.0f - grindLowestPitch) * speed;
        }
        const TickOutcome& tick = driver.LastTick();
        if (tick.collectedItems > 0) pickup->Play();
        // Past the goal line the run is won whatever happens to the rider while the finish plays.
        if (tick.died && !tick.beyondGoalLine) fall->Play();
        if (tick.crossedGoal) goal->Play();
    }
    Steer(*grind, grindVolume_ * grindLevel, grindPitch);

    const bool panelShown = driver.Ui().LevelCompleteShown();
    // Compared with the previous mix, so the sound plays once per appearance, not throughout it.
    if (panelShown && !panelShown_) levelComplete->Play();
    panelShown_ = panelShown;

    const FillingGame& finish = driver.Finish();
    const int points = finish.Stroke().PointCount();
    const bool drawing =
        driver.CurrentState() == Main::State::WholeView && finish.FillReady() && points > strokePoints_;
    // Stored even when nothing is drawn, so a cleared stroke counts as growing again from its new,
    // smaller count.
    strokePoints_ = points;
    Steer(*scribble, drawing ? scribbleVolume_ : 0.0f, 1.0f);
}
