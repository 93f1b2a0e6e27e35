#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describer.h"
#include "platform/core/Ref.h"

namespace engine {
class AudioSource;
}
class Main;

/// The game's sounds, kept beside its rules: just before each frame's mix it reads what the driver
/// exposes (the frame tick's outcome among it) and starts or steers its sources, so every sound begins in the frame of
/// its event. The grind loop follows the crayon's particles (on while the tip lays colour on the road) with pitch and
/// volume rising with the rider's speed, silent in the air and at rest; one-shots for an item collected, the run lost
/// (a fall or the crayon used up), the goal line and the level-complete panel; the scribble loop sounds while the
/// finish's stroke grows.
class GameSounds : public engine::Behaviour {
public:
    static void Describe(engine::Describer<GameSounds>& d);

    void OnEnable() override;
    void OnDisable() override;

    // Editor-set fields. Each source's own volume is the loudest it is played at.
    engine::Ref<Main> main;
    engine::Ref<engine::AudioSource> grind;
    engine::Ref<engine::AudioSource> pickup;
    engine::Ref<engine::AudioSource> fall;
    engine::Ref<engine::AudioSource> goal;
    engine::Ref<engine::AudioSource> levelComplete;
    engine::Ref<engine::AudioSource> scribble;
    /// Rider speed (units per second) at which the grind plays at its full volume and its clip's own
    /// pitch; slower is quieter and lower, down to grindLowestPitch at rest.
    float grindFullSpeed = 9.0f;
    float grindLowestPitch = 0.6f;

private:
    void BeforeMix();

    int hook_ = 0;
    float grindVolume_ = 1.0f;
    float scribbleVolume_ = 1.0f;
    bool panelShown_ = false;
    int strokePoints_ = 0;
};
