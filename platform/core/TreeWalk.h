#pragma once

#include <cstddef>

namespace engine {

class Engine;
class GameObject;

/// Marks a walk of the scene tree that runs other code (hooks, handlers, drawers) while it holds
/// objects of the tree: those below root (the whole scene when root is nullptr) that exist when
/// the walk begins. While it lives, the engine refuses with std::logic_error, naming the walk and
/// the way out:
///   always:  DestroyImmediate of a held object or of one above it (Engine::Destroy waits for the
///            end of the frame and is always allowed);
///   kMove:   SetParent of a held object;
///   kGrow:   a new child (created or moved in) or component anywhere below root.
/// Objects made during the walk are not held, so a tree built and taken back meanwhile (the asset
/// loader's staging tree) is free. Walks nest and end in reverse order.
class TreeWalk {
public:
    static constexpr unsigned kMove = 1;
    static constexpr unsigned kGrow = 2;

    /// doing reads after "while the engine is" ("drawing the scene"); a subtree walk adds the
    /// root's name. instead is the way out for refused moves and growth.
    TreeWalk(Engine& engine, const GameObject* root, const char* doing, unsigned refused = 0,
             const char* instead = nullptr);
    ~TreeWalk();
    TreeWalk(const TreeWalk&) = delete;
    TreeWalk& operator=(const TreeWalk&) = delete;

private:
    Engine& engine_;
    std::size_t index_;
};

}  // namespace engine
