#pragma once

#include "platform/core/ColorF.h"
#include "platform/core/Quat.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec3.h"
#include "toolkit/ManualUpdatableBehaviour.h"

namespace engine {
class ParticleSystem;
template <class C>
class Describer;
}  // namespace engine

/// The particles at the crayon's tip while it grinds on the road: two particle systems that the
/// driver moves, colours with the tip colour and pauses whenever no trail point is laid. Every
/// start, stop, clear and pause includes the systems' child systems.
class CrayonGrindEffect : public ManualUpdatableBehaviour {
public:
    /// Editor-set. The one that is paused while no trail point is laid.
    engine::Ref<engine::ParticleSystem> myParticleSystem;
    /// Editor-set. Only Play and Stop change its state.
    engine::Ref<engine::ParticleSystem> myParticleSystem2;

    /// Sets the start colour of each system and starts it, the first system first.
    void Play(const engine::ColorF& initialColor);
    /// Stops each system and removes its live particles, the first system first.
    void Stop();
    using ManualUpdatableBehaviour::ManualUpdate;
    /// Moves the effect to position and rotation (world), gives both systems the start colour color,
    /// and pauses the first system when paused (unless it already is) or resumes it when not paused
    /// (if it was). deltaTime is not used.
    void ManualUpdate(float deltaTime, const engine::ColorF& color, const engine::Vec3& position,
                      const engine::Quat& rotation, bool paused);

    /// The first system plays: the tip lays colour on the road (not stopped, not paused).
    bool Grinding() const;

    static void Describe(engine::Describer<CrayonGrindEffect>& d);
};
