#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/Vec2.h"

union SDL_Event;

namespace engine {

class Engine;

/// The engine's SDL event feed: the window driver hands every event it pumps to Dispatch before
/// the frame runs, and each listener gets it in the order the listeners were added. Input sources
/// (mouse, touch) listen here; tests may Dispatch synthetic events. Get it with
/// engine.Module<SdlEvents>().
class SdlEvents final : public EngineModule {
public:
    using Listener = std::function<void(const SDL_Event&)>;
    using ListenerId = std::uint64_t;

    explicit SdlEvents(Engine& engine) { (void)engine; }

    /// Returns the id that removes it.
    ListenerId AddListener(Listener listener);
    /// Unknown ids are ignored; safe from inside a listener.
    void RemoveListener(ListenerId id);
    void Dispatch(const SDL_Event& event);

    /// Mouse coordinates of SDL (window points, origin top-left) to screen pixels (origin
    /// bottom-left, y up), through the window size the driver reports; 1:1 until it does.
    Vec2 WindowToScreen(float x, float y) const;
    /// Touch coordinates of SDL (0..1, origin top-left) to screen pixels.
    static Vec2 NormalizedToScreen(float x, float y);
    /// Window driver use: the window's size in points (differs from the drawable size on high-DPI).
    void SetWindowSize(int width, int height);

private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
};

}  // namespace engine
