/*
 * Translates SDL events into pointer calls on a PointerInput. Attach registers a listener that
 * passes events to HandleEvent, which works out the pointer id and position and goes through
 * Press, Move or Release. Those three share down_, the record of pressed pointers, so a move or
 * release without a press is dropped. fingers_ keeps each finger's pointer id from touch down to
 * touch up.
 */
#include "platform/ui/SdlPointerInput.h"

#include <SDL.h>

#include <memory>
#include <set>

#include "platform/core/Engine.h"
#include "platform/render/SdlEvents.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerInput.h"

namespace engine {

namespace {
// Finger ids start at 0, so the mouse can never share an id with a finger.
constexpr int kMousePointerId = -1;
}  // namespace

void SdlPointerInput::Attach(Engine& engine) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SdlEvents& events = engine.Module<SdlEvents>();
    // Kept by the listener, which lives in SdlEvents as long as the engine.
    auto source = std::make_shared<SdlPointerInput>(events, engine.Module<EventSystem>().Input());
    events.AddListener([source](const SDL_Event& event) { source->HandleEvent(event); });
}

void SdlPointerInput::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
            const Vec2 p = events_.WindowToScreen(static_cast<float>(event.button.x) + 0.5f,
                                                  static_cast<float>(event.button.y) + 0.5f);
            if (event.type == SDL_MOUSEBUTTONDOWN)
                Press(kMousePointerId, p);
            else
                Release(kMousePointerId, p);
            return;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            Move(kMousePointerId, events_.WindowToScreen(static_cast<float>(event.motion.x) + 0.5f,
                                                         static_cast<float>(event.motion.y) + 0.5f));
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            const FingerKey finger{event.tfinger.touchId, event.tfinger.fingerId};
            const Vec2 p = SdlEvents::NormalizedToScreen(event.tfinger.x, event.tfinger.y);
            if (event.type == SDL_FINGERDOWN) {
                Press(FingerPointer(finger), p);
                return;
            }
            auto it = fingers_.find(finger);
            if (it == fingers_.end()) return;  // went down before we listened
            if (event.type == SDL_FINGERMOTION) {
                Move(it->second, p);
            } else {
                Release(it->second, p);
                // Erased after Release, which still reads the id through the iterator; from here
                // on the id is free for another finger.
                fingers_.erase(it);
            }
            return;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return;
            // The focus event carries no position, so the last stored one is used. This calls
            // input_ directly because Release would erase from down_ while the loop walks it.
            for (const auto& [id, position] : down_) input_.Release(id, position);
            down_.clear();
            fingers_.clear();
            return;
        default: return;
    }
}

void SdlPointerInput::Press(int pointerId, Vec2 position) {
    down_[pointerId] = position;
    input_.Press(pointerId, position);
}

void SdlPointerInput::Move(int pointerId, Vec2 position) {
    auto it = down_.find(pointerId);
    // Mouse motion also arrives with no button held; hovering stops here.
    if (it == down_.end()) return;
    it->second = position;
    input_.Move(pointerId, position);
}

void SdlPointerInput::Release(int pointerId, Vec2 position) {
    // A button-up that arrives after focus loss finds no entry, so the pointer is not released
    // twice.
    if (down_.erase(pointerId) == 0) return;
    input_.Release(pointerId, position);
}

int SdlPointerInput::FingerPointer(const FingerKey& finger) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    std::set<int> used;
    for (const auto& entry : fingers_) used.insert(entry.second);
    // With ids 0 and 1 in use, lifting the finger on 0 gives the next new finger 0, while the
    // other keeps 1.
    int id = 0;
    while (used.contains(id)) ++id;
    fingers_.emplace(finger, id);
    return id;
}

}  // namespace engine
