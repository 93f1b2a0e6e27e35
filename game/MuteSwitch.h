#pragma once

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Describer.h"
#include "platform/core/Ref.h"
#include "platform/ui/IPointerClickHandler.h"

namespace engine {
class Image;
class Texture2D;
}  // namespace engine

/// The sound switch in a corner of the screen: a tap mutes or unmutes the game's audio and stores
/// the choice. It starts muted when the stored setting says so, or when the audio already is (the
/// app's --mute, which is not stored); its image shows the state.
class MuteSwitch : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    /// The stored setting: 1 muted, 0 (or none) sound on.
    static constexpr const char* kMutedKey = "Quillo_Muted";

    static void Describe(engine::Describer<MuteSwitch>& d);

    void OnEnable() override;
    void OnPointerClick(const engine::PointerEventData& eventData) override;
    bool Muted() const;

    // Editor-set fields.
    engine::Ref<engine::Image> image;
    std::shared_ptr<engine::Texture2D> soundOnTexture;
    std::shared_ptr<engine::Texture2D> soundOffTexture;

private:
    void Apply(bool muted);
};
