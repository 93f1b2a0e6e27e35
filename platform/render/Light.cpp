/*
 * Gives a light its starting ambient colour and exposes its fields by name to the describer.
 */
#include "platform/render/Light.h"

#include "platform/core/Describer.h"
#include "platform/core/FieldReader.h"
#include "platform/render/RenderSystem.h"

namespace engine {

// Taken from LightingSettings, so the default is kept in one place.
Light::Light() : ambientColor_(LightingSettings{}.ambient) {}

void Light::Describe(Describer<Light>& d) {
    d.Setter<bool>("enabled", &Light::SetEnabled)
        .Setter("color", &Light::SetColor)
        .Setter("intensity", &Light::SetIntensity)
        .Setter("ambientColor", &Light::SetAmbientColor);
}

}  // namespace engine
