#pragma once

#include <memory>

namespace engine {

class Engine;
class RenderSystem;
class Texture2D;

/// Plain settings of the headless driver.
struct HeadlessDriverSettings {
    /// Screen size in pixels.
    int width = 540;
    int height = 960;
    /// Game seconds per frame.
    float deltaTime = 1.0f / 60.0f;
};

/// Runs an engine with no window: the process's EGL surfaceless context, a fixed time step, and the
/// screen drawn into the render system's off-screen screen target. Deterministic with a seeded engine.
class HeadlessDriver {
public:
    /// Makes the GL context (throws std::runtime_error when it cannot), sets Screen's size and adds
    /// the RenderSystem to the engine, which must outlive the driver.
    explicit HeadlessDriver(Engine& engine, const HeadlessDriverSettings& settings = {});

    /// One frame of deltaTime.
    void Step();
    /// frames frames.
    void Run(int frames);
    /// The last frame as a texture; SavePng writes it.
    std::shared_ptr<Texture2D> CaptureScreen();
    RenderSystem& Renderer() { return renderer_; }

private:
    Engine& engine_;
    HeadlessDriverSettings settings_;
    RenderSystem& renderer_;
};

}  // namespace engine
