#pragma once

namespace engine {

class Component;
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
    /// A component became active and enabled (sent before its OnEnable), so a module can keep
    /// a list of what it serves instead of searching the tree.
    virtual void ComponentEnabled(Component& component) { (void)component; }
    /// It stopped being active and enabled, or goes away (sent before its OnDisable).
    virtual void ComponentDisabled(Component& component) { (void)component; }
    /// The engine was paused (Engine::SetPaused): no frame runs until it resumes, so what runs
    /// on its own (held pointers, playing sounds) lets go or falls silent here.
    virtual void OnPause() {}
    /// The engine resumed; its next Step runs a frame again.
    virtual void OnResume() {}
};

}  // namespace engine
