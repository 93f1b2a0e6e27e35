/*
 * Turns a parsed prefab or scene into live objects through a TreeBuilder used in two steps: Build
 * makes the objects, then Release hands them over to the parent or scene. LoadScene first gets the
 * description from Resources.
 */
#include "platform/assets/Instantiate.h"

#include <string>

#include "platform/assets/AssetError.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/assets/detail/TreeBuilder.h"
#include "platform/core/Engine.h"

namespace engine {

GameObject* Instantiate(const Prefab& prefab, GameObject* parent, bool keepLocal) {
    // Checked before anything is built, so that front() below has exactly one root to return.
    if (prefab.Roots().size() != 1)
        throw AssetError(prefab.File() + ": a prefab has one root node; this file has " +
                         std::to_string(prefab.Roots().size()));
    TreeBuilder builder(prefab, parent ? parent->GetEngine() : Engine::Current(), false);
    GameObject* root = builder.Build().front();
    builder.Release(parent, keepLocal);
    return root;
}

std::vector<GameObject*> InstantiateScene(const Prefab& scene, Engine& engine) {
    TreeBuilder builder(scene, engine, true);
    std::vector<GameObject*> roots = builder.Build();
    builder.Release(nullptr, true);
    return roots;
}

std::vector<GameObject*> LoadScene(Engine& engine, std::string_view name, Resources& resources) {
    return InstantiateScene(*resources.LoadScene(name), engine);
}

}  // namespace engine
