/*
 * Drives two particle systems as one effect: Play colours and starts both, ManualUpdate then moves
 * and recolours them, and Stop ends both. Pausing touches the first system alone, and Grinding
 * reads that same system.
 */
#include "game/CrayonGrindEffect.h"

#include "platform/core/Describer.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"

void CrayonGrindEffect::Describe(engine::Describer<CrayonGrindEffect>& d) {
    d.Field("myParticleSystem", &CrayonGrindEffect::myParticleSystem)
        .Field("myParticleSystem2", &CrayonGrindEffect::myParticleSystem2);
}

void CrayonGrindEffect::Play(const engine::ColorF& initialColor) {
    for (engine::ParticleSystem* system : {&*myParticleSystem, &*myParticleSystem2}) {
        // Colour before start, so the first particles already have it.
        system->SetStartColor(initialColor);
        system->Play();
    }
}

void CrayonGrindEffect::Stop() {
    for (engine::ParticleSystem* system : {&*myParticleSystem, &*myParticleSystem2}) {
        system->Stop();
        system->Clear();
    }
}

// An unset first system counts as not grinding.
bool CrayonGrindEffect::Grinding() const { return myParticleSystem && myParticleSystem->IsPlaying(); }

void CrayonGrindEffect::ManualUpdate(float, const engine::ColorF& color, const engine::Vec3& position,
                                     const engine::Quat& rotation, bool paused) {
    GetTransform().SetPositionAndRotation(position, rotation);
    myParticleSystem->SetStartColor(color);
    myParticleSystem2->SetStartColor(color);
    engine::ParticleSystem& first = *myParticleSystem;
    // Acts only on a change, so repeating the same paused value every tick neither pauses nor
    // restarts the system again.
    if (!first.IsPaused() && paused)
        first.Pause();
    else if (first.IsPaused() && !paused)
        first.Play();
}
