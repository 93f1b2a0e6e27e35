#pragma once

#include "platform/core/Behaviour.h"

namespace engine {

template <class C>
class Describer;

/// The ear of the scene, on the camera. Sounds are not placed in space (a casual game whose sounds
/// all come from the rider): the listener only scales the whole mix. Without an active and enabled
/// one the mix is silent; of several, the first to be enabled is heard. Fields: "enabled", "volume".
class AudioListener final : public Behaviour {
public:
    static void Describe(Describer<AudioListener>& d);

    float Volume() const { return volume_; }
    /// 0 and above.
    void SetVolume(float volume);

    void OnEnable() override;
    void OnDisable() override;

private:
    float volume_ = 1.0f;
};

}  // namespace engine
