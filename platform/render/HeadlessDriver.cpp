/*
 * Drives an engine frame by frame with a fixed time step, after preparing a windowless GL context
 * and the screen size.
 */
#include "platform/render/HeadlessDriver.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/RenderSystem.h"

namespace engine {

namespace {
// The context must exist before the render system is asked for.
Engine& WithContext(Engine& engine, const HeadlessDriverSettings& settings) {
    GraphicsContext::CreateHeadless();
    Screen::SetSize(settings.width, settings.height);
    return engine;
}
}  // namespace

// Members initialize in declaration order, so WithContext, run for engine_, finishes before
// renderer_ requests the module.
HeadlessDriver::HeadlessDriver(Engine& engine, const HeadlessDriverSettings& settings)
    : engine_(WithContext(engine, settings)),
      settings_(settings),
      renderer_(engine.Module<RenderSystem>()) {}

void HeadlessDriver::Step() { engine_.Step(settings_.deltaTime); }

void HeadlessDriver::Run(int frames) {
    // A count of zero or less runs no frame.
    for (int i = 0; i < frames; ++i) Step();
}

std::shared_ptr<Texture2D> HeadlessDriver::CaptureScreen() { return renderer_.CaptureScreen(); }

}  // namespace engine
