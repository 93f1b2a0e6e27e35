#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FieldContext.h"

namespace engine {

class Component;
class Engine;
class FieldTable;
class GameObject;
class Prefab;

/// Builds the scene objects of a prefab under an inactive staging object, adds and configures their
/// components and resolves references once the whole tree exists; Release then moves the roots to
/// their place. Nothing is awoken before Release, and a failed build leaves nothing behind.
class TreeBuilder final : public FieldContext {
public:
    /// scene: a leading '/' in node paths starts above the roots ("/Main/Camera") rather than at
    /// the one root of a prefab.
    TreeBuilder(const Prefab& prefab, Engine& engine, bool scene);
    ~TreeBuilder() override;
    TreeBuilder(const TreeBuilder&) = delete;
    TreeBuilder& operator=(const TreeBuilder&) = delete;

    /// The roots, built under the staging object. Throws AssetError naming the file, the node and,
    /// where there is one, the component.
    const std::vector<GameObject*>& Build();
    /// Moves the roots under parent (nullptr: scene roots), keeping their local placement when
    /// keepLocal, else their placement as a world placement; then activates them in file order.
    void Release(GameObject* parent, bool keepLocal);

    GameObject& Self() override { return *self_; }
    GameObject* FindNode(GameObject& from, std::string_view path) override;
    std::shared_ptr<Prefab> LoadPrefab(std::string_view path) override;
    std::shared_ptr<Texture2D> LoadTexture(std::string_view path) override;
    std::shared_ptr<const AudioClip> LoadAudioClip(std::string_view path) override;
    std::shared_ptr<Font> LoadFont(std::string_view path) override;
    std::shared_ptr<Material> FindMaterial(const nlohmann::json& reference) override;
    std::shared_ptr<Mesh> FindMesh(const nlohmann::json& reference) override;
    /// The animation's tracks get paths from Self(); a moved node outside Self()'s tree, or one its
    /// path would not find, is a FieldError naming the animation and the node.
    std::shared_ptr<AnimationClip> FindAnimation(const nlohmann::json& reference) override;
    void Defer(std::function<void()> work) override;

private:
    /// Where a failure is reported: a node and, when there is one, the index of its component.
    struct Site {
        std::size_t node = 0;
        std::optional<std::size_t> component;
    };
    struct Deferred {
        Site site;
        std::function<void()> work;
    };
    struct Configured {
        Site site;
        const Component* component;
        const FieldTable* fields;
    };

    void BuildNodes();
    void AddComponents(std::size_t node);
    /// Once every reference is resolved: a reference field a component needs and the file left
    /// unset fails the build, before anything of the tree runs.
    void CheckReferences();
    /// The child path from Self() to the node of the file's nodes[fileIndex].
    std::string PathFromSelf(std::size_t fileIndex) const;
    /// Formatted only for a failure: paths of deep trees are long.
    std::string Where(const Site& site) const;

    const Prefab& prefab_;
    Engine& engine_;
    bool scene_;
    GameObject* staging_ = nullptr;
    GameObject* top_ = nullptr;
    GameObject* self_ = nullptr;
    std::size_t selfNode_ = 0;
    std::vector<GameObject*> objects_;
    std::vector<int> parents_;
    std::vector<GameObject*> roots_;
    std::vector<Deferred> deferred_;
    std::vector<Configured> configured_;
    std::optional<Site> site_;
};

}  // namespace engine
