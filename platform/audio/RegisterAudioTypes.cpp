/*
 * Pairs the two audio component types with their string names in the global ComponentRegistry.
 */
#include "platform/audio/RegisterAudioTypes.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"

namespace engine {

void RegisterAudioTypes() {
    ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Register<AudioSource>("AudioSource");
    registry.Register<AudioListener>("AudioListener");
}

}  // namespace engine
