#pragma once

#include <string_view>
#include <vector>

namespace engine {

class Engine;
class GameObject;
class Prefab;
class Resources;

/// Builds a fresh tree from a prefab with one root node, under parent (nullptr: a scene root of the
/// current engine), and returns its root. keepLocal keeps the root's placement from the file as its
/// local placement under parent; otherwise that placement is taken as a world placement. References
/// inside the tree point into the new tree. Awake runs once the whole tree is in place (if parent
/// is active). Throws AssetError naming the file and the problem; nothing is then left in the scene.
GameObject* Instantiate(const Prefab& prefab, GameObject* parent, bool keepLocal = true);

/// Builds every root node of a scene as a scene root of engine, in file order; Awake and OnEnable
/// run once all roots exist, Start before the next Update. Throws as Instantiate does.
std::vector<GameObject*> InstantiateScene(const Prefab& scene, Engine& engine);

/// Resources::LoadScene(name), then InstantiateScene.
std::vector<GameObject*> LoadScene(Engine& engine, std::string_view name, Resources& resources);

}  // namespace engine
