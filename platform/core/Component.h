#pragma once

#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

/// Something attached to a GameObject. Engine components (colliders, renderers) and game scripts
/// share the lifecycle hooks below; the owner calls them, never user code.
class Component : public Object {
public:
    GameObject& GetGameObject() const { return *gameObject_; }
    Transform& GetTransform() const;
    Engine& GetEngine() const;
    /// The name of the owning object.
    const std::string& Name() const;

    /// Active in the hierarchy and, for a Behaviour, enabled.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    /// Once, when the owner is first active in the hierarchy (before OnEnable).
    virtual void Awake() {}
    /// Each time the component becomes active and enabled.
    virtual void OnEnable() {}
    /// Each time it stops being active and enabled, and before OnDestroy.
    virtual void OnDisable() {}
    /// When the component or its object is destroyed (only if it was awoken).
    virtual void OnDestroy() {}

protected:
    Component() = default;
    /// Called by Behaviour when its enabled flag changes.
    void RefreshEnabledState();

private:
    friend class GameObject;
    friend class Engine;
    virtual bool EnabledFlag() const { return true; }

    GameObject* gameObject_ = nullptr;
    bool awoken_ = false;
    bool enabledNotified_ = false;
};

}  // namespace engine

// The member templates need GameObject; they are defined there.
#include "platform/core/GameObject.h"
