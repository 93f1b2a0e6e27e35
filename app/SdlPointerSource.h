#pragma once

#include <map>
#include <memory>

#include "app/PointerFeed.h"
#include "platform/ui/PointerInput.h"

namespace engine {
class Engine;
class SdlPointerInput;
}  // namespace engine

/// The window's mouse and touch as a pointer source: SDL's events gather in a pointer input of its
/// own (the rules of SdlPointerInput and PointerInput: one change between up and down per frame),
/// and each frame hands on what that input shows, so a recording holds exactly what the event
/// system got.
class SdlPointerSource final : public PointerFeed::Source {
public:
    /// Listens to the engine's SdlEvents for as long as the engine lives.
    explicit SdlPointerSource(engine::Engine& engine);
    ~SdlPointerSource() override;

    void Frame(std::int64_t frame, std::vector<PointerFeed::Event>& eventsOut) override;

private:
    /// Shared with the listener, which the engine's SdlEvents keeps.
    std::shared_ptr<engine::PointerInput> gathered_;
    std::shared_ptr<engine::SdlPointerInput> sdl_;
    std::map<int, engine::Vec2> down_;
};
