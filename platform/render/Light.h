#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/ColorF.h"

namespace engine {

template <class C>
class Describer;

/// A directional light shining along its object's +z, with the scene's ambient light. While active
/// and enabled it lights the "Lit" shader in place of RenderSystem::Lighting(); of several, the first
/// in scene order wins (roots in order, each object before its children).
class Light final : public Behaviour {
public:
    /// White at intensity 1, with the renderer's default ambient.
    Light();

    ColorF Color() const { return color_; }
    void SetColor(const ColorF& color) { color_ = color; }
    /// Scales the colour; 1 is the colour as given.
    float Intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    /// Added to every lit surface whichever way it faces.
    ColorF AmbientColor() const { return ambientColor_; }
    void SetAmbientColor(const ColorF& color) { ambientColor_ = color; }

    static void Describe(Describer<Light>& d);

private:
    ColorF color_ = ColorF::White();
    float intensity_ = 1.0f;
    ColorF ambientColor_;
};

}  // namespace engine
