/*
 * Feeds the engine's SDL events into the pointer input that the base class gathers, through a
 * listener that shares ownership of its two objects and so doesn't depend on this source's
 * lifetime.
 */
#include "app/SdlPointerSource.h"

#include "platform/core/Engine.h"
#include "platform/render/SdlEvents.h"
#include "platform/ui/SdlPointerInput.h"

SdlPointerSource::SdlPointerSource(engine::Engine& engine)
    : PointerInputSource(std::make_shared<engine::PointerInput>()) {
    engine::SdlEvents& events = engine.Module<engine::SdlEvents>();
    sdl_ = std::make_shared<engine::SdlPointerInput>(events, *Gathered());
    // The listener keeps both: SdlPointerInput refers to the gathered input.
    events.AddListener([sdl = sdl_, gathered = Gathered()](const SDL_Event& event) { sdl->HandleEvent(event); });
}

SdlPointerSource::~SdlPointerSource() = default;
