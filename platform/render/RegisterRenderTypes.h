#pragma once

namespace engine {

/// Registers MeshFilter, MeshRenderer, Camera, ParticleSystem, Animator and Light with the
/// ComponentRegistry under their class names; calling it again is harmless.
void RegisterRenderTypes();

}  // namespace engine
