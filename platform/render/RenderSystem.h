#pragma once

#include <memory>

#include "platform/core/ColorF.h"
#include "platform/core/EngineModule.h"
#include "platform/core/Vec3.h"

namespace engine {

class Component;
class Engine;
class RenderTexture;
class Texture2D;

/// The one directional light of the "Lit" shader, plus ambient light: what a scene without an active
/// and enabled Light is lit by.
struct LightingSettings {
    /// The direction the light travels, in world space.
    Vec3 direction{0.3f, -1.0f, 0.45f};
    ColorF color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorF ambient{0.45f, 0.45f, 0.5f, 1.0f};
};

/// Draws the scene at step 7 of every frame: cameras with a target texture first, then screen
/// cameras by depth, then the overlay drawers. It keeps lists of the active and enabled cameras,
/// renderers, particle systems, lights and overlay drawers, told of by the engine as they come and go. Screen cameras
/// draw into ScreenTarget(), which is copied to the window when there is one. Add it with
/// engine.Module<RenderSystem>(); with no GL context in the process it draws nothing.
class RenderSystem final : public EngineModule {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;

    void Render() override;
    void ComponentEnabled(Component& component) override;
    void ComponentDisabled(Component& component) override;

    /// The light of frames whose scene has no active and enabled Light.
    const LightingSettings& Lighting() const { return lighting_; }
    void SetLighting(const LightingSettings& lighting) { lighting_ = lighting; }

    /// The Screen::Width() x Screen::Height() target of the screen cameras and the overlay; remade
    /// when the screen size changes. Needs a GL context.
    std::shared_ptr<RenderTexture> ScreenTarget();
    /// The last frame drawn to the screen, as a new texture (the screenshot path). Throws
    /// std::runtime_error without a GL context.
    std::shared_ptr<Texture2D> CaptureScreen();
    /// Draw calls issued by the last Render.
    int DrawCallCount() const { return drawCalls_; }

private:
    class Impl;
    struct Registry;
    Engine& engine_;
    std::unique_ptr<Registry> registry_;
    LightingSettings lighting_;
    std::unique_ptr<Impl> impl_;
    unsigned implGeneration_ = 0;
    int drawCalls_ = 0;
};

}  // namespace engine
