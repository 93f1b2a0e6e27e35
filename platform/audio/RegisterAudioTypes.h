#pragma once

namespace engine {

/// Registers AudioSource and AudioListener with the ComponentRegistry under their class names;
/// calling it again is harmless.
void RegisterAudioTypes();

}  // namespace engine
