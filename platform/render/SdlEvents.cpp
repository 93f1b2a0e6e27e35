/*
 * Passes SDL events to registered callbacks and converts SDL's top-left coordinates to bottom-left
 * screen pixels. Removal and dispatch work together: one empties an entry, the other sweeps it
 * out.
 */
#include "platform/render/SdlEvents.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Screen.h"

namespace engine {

SdlEvents::ListenerId SdlEvents::AddListener(Listener listener) {
    const ListenerId id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void SdlEvents::RemoveListener(ListenerId id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; });
    // The entry is emptied, not erased, so indices stay valid for a Dispatch that may be running;
    // its final sweep drops it.
    if (it != listeners_.end()) it->listener = nullptr;
}

void SdlEvents::Dispatch(const SDL_Event& event) {
    // Listeners may add or remove listeners: call a copy, by index; added ones get the next event.
    const std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!listeners_[i].listener) continue;
        // The copy keeps the callable alive if the listener removes itself or an addition
        // reallocates the vector.
        Listener call = listeners_[i].listener;
        call(event);
    }
    std::erase_if(listeners_, [](const Entry& e) { return !e.listener; });
}

Vec2 SdlEvents::WindowToScreen(float x, float y) const {
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    const float sx = windowWidth_ > 0 ? w / static_cast<float>(windowWidth_) : 1.0f;
    const float sy = windowHeight_ > 0 ? h / static_cast<float>(windowHeight_) : 1.0f;
    // With an 800 x 600 window and a 1600 x 1200 screen, (100, 50) becomes (200, 1100).
    return {x * sx, h - y * sy};
}

Vec2 SdlEvents::NormalizedToScreen(float x, float y) {
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    return {x * w, (1.0f - y) * h};
}

void SdlEvents::SetWindowSize(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
}

}  // namespace engine
