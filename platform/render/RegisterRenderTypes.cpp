/*
 * Enters the render component types in the global ComponentRegistry.
 */
#include "platform/render/RegisterRenderTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/FieldReader.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace engine {

void RegisterRenderTypes() {
    ComponentRegistry& registry = ComponentRegistry::Global();
    // The string is the lookup key and is independent of the C++ name, so renaming a class leaves
    // the key as it is unless it is edited here too.
    registry.Register<MeshFilter>("MeshFilter");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<Camera>("Camera");
    registry.Register<ParticleSystem>("ParticleSystem");
    registry.Register<Animator>("Animator");
    registry.Register<Light>("Light");
}

}  // namespace engine
