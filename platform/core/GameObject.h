#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {

class Engine;
class Transform;

/// A node of the scene tree. It owns its children and components and always has one Transform.
/// Create objects through Engine::CreateGameObject; destroy them through Engine::Destroy.
class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Engine& GetEngine() const { return *engine_; }
    Transform& GetTransform() const { return *transform_; }

    /// Own active flag.
    bool ActiveSelf() const { return activeSelf_; }
    /// Active and every ancestor active.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// Changes the own flag; components get Awake / OnEnable / OnDisable as the tree's state changes.
    void SetActive(bool active);

    /// Render and physics layer, 0..31.
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    GameObject* Parent() const { return parent_; }
    std::size_t ChildCount() const { return children_.size(); }
    GameObject& Child(std::size_t index) const;
    /// Child by a '/'-separated path of names, or nullptr.
    GameObject* Find(std::string_view path) const;
    /// Moves this object under newParent (nullptr: a scene root), keeping its world placement
    /// when worldPositionStays, else its local placement. Refused (std::logic_error) while a
    /// TreeWalk that refuses moves holds the object.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    /// Index among its siblings.
    std::size_t SiblingIndex() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }
    /// Adds an already constructed component (used by the component registry).
    Component* AddComponent(std::unique_ptr<Component> component);

    /// First component of type T, or nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// Components of type T on this object and below, depth-first in child order, this object first;
    /// objects inactive in the hierarchy are skipped unless includeInactive.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Engine;
    friend class Component;
    GameObject(Engine& engine, std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
    }

    void AttachComponent(std::unique_ptr<Component> component);
    /// Recomputes activeInHierarchy below this object and sends the lifecycle hooks; the hooks
    /// may add children and components, not move or destroy what the walk holds.
    void RefreshActive();
    void UpdateActive();
    bool ShouldBeActive() const { return activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : true); }
    void NotifyComponent(Component& c);
    std::unique_ptr<GameObject> DetachFromParent();

    Engine* engine_;
    std::uint64_t serial_;  // creation order within the engine (TreeWalk)
    std::string name_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    int layer_ = 0;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
