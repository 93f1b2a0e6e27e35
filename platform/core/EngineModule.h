#pragma once

namespace engine {

class Engine;

/// A subsystem plugged into the frame loop (physics, UI events, rendering). Each phase hook is
/// called for every module in the order the modules were added.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    /// Step 2: one fixed step of dt seconds (called as many times as are due).
    virtual void FixedStep(float dt) { (void)dt; }
    /// Step 4: input and UI events.
    virtual void ProcessEvents() {}
    /// Step 7: drawing.
    virtual void Render() {}
};

}  // namespace engine
