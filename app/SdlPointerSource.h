#pragma once

#include <memory>

#include "app/PointerInputSource.h"

namespace engine {
class Engine;
class SdlPointerInput;
}  // namespace engine

/// The window's mouse and touch as a pointer source: SDL's events, by the rules of
/// SdlPointerInput, gathered and handed on as PointerInputSource does.
class SdlPointerSource final : public PointerInputSource {
public:
    /// Listens to the engine's SdlEvents for as long as the engine lives.
    explicit SdlPointerSource(engine::Engine& engine);
    ~SdlPointerSource() override;

private:
    std::shared_ptr<engine::SdlPointerInput> sdl_;
};
