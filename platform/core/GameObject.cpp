/*
 * Keeps the scene tree: which object owns which, what components sit on each, and whether it is
 * active. The owning pointer lies in the parent's child list or, without a parent, in the engine's
 * root list, and a move hands it from one list to another. Adding a component, switching the own
 * flag and changing the parent can all lead to NotifyComponent, which works out the hooks a
 * component is due.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/Script.h"
#include "platform/core/Transform.h"
#include "platform/core/TreeWalk.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine),
      serial_(engine.nextSerial_++),
      name_(std::move(name)) {
    // The object does not count as active yet, so the Transform's Awake waits for a later refresh
    // of the active state.
    transform_ = AddComponent<Transform>();
}

GameObject::~GameObject() {
    // Children go before components, and components go last-added first, an order that clear() on
    // the vector would not promise.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

GameObject& GameObject::Child(std::size_t index) const {
    if (index >= children_.size()) throw std::out_of_range("GameObject::Child: index out of range");
    return *children_[index];
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/a//b" finds the same object as "a/b", and an empty path
        // gives this object itself.
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (const auto& child : current->children_)
            if (child->name_ == part) {
                // Only the first child of that name is followed: with two children "a", a "b"
                // under the second is not found.
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<GameObject*>(current);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Below an inactive parent the combined state stays false, so no hook is sent.
    RefreshActive();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("GameObject::SetLayer: layer must be 0..31");
    layer_ = layer;
}

std::size_t GameObject::SiblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : engine_->roots_;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    QUILLO_ASSERT(false, "object missing from its parent's children");
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A parent taken from this object's own subtree would close a loop cut off from the roots. All
    // checks come before the detach, so a refused move leaves the tree as it was.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) throw std::invalid_argument("GameObject::SetParent: '" + name_ + "' cannot go below itself");
    if (newParent && &newParent->GetEngine() != engine_)
        throw std::invalid_argument("GameObject::SetParent: the parent belongs to another engine");
    engine_->CheckMove(*this, "GameObject::SetParent");
    engine_->CheckGrow(newParent, "GameObject::SetParent");

    // Read while the old parent chain still stands, since the relink below changes what these are
    // computed from.
    Vec3 worldPos = transform_->Position();
    Quat worldRot = transform_->Rotation();
    Vec3 worldScale = transform_->LossyScale();

    std::unique_ptr<GameObject> self = DetachFromParent();
    parent_ = newParent;
    (newParent ? newParent->children_ : engine_->roots_).push_back(std::move(self));
    engine_->NoteTreeChange();
    transform_->MarkWorldStale();

    if (worldPositionStays) {
        transform_->SetPosition(worldPos);
        transform_->SetRotation(worldRot);
        Vec3 ps = newParent ? newParent->GetTransform().LossyScale() : Vec3::One();
        // Local scale is world scale over the parent's: 6 under a parent of 2 gives 3. An axis
        // where the parent's scale is 0 takes the world value undivided.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        transform_->SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    // Comes last so that hooks see the new parent and the final placement.
    RefreshActive();
}

std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    auto& siblings = parent_ ? parent_->children_ : engine_->roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
    QUILLO_ASSERT(it != siblings.end(), "object missing from its parent's children");
    // The pointer is moved out before the erase, which would otherwise delete this object. The
    // caller must store it in another list to keep the object alive.
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(it);
    return self;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    AttachComponent(std::move(component));
    return raw;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    engine_->CheckGrow(this, "GameObject::AddComponent");
    Component& c = *component;
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    if (auto* script = dynamic_cast<Script*>(&c)) engine_->RegisterScript(*script);
    // The caller gets the component back: its hooks must not take its object away.
    TreeWalk walk(*engine_, this, "adding a component to");
    NotifyComponent(c);
}

void GameObject::NotifyComponent(Component& c) {
    if (c.IsDestroyRequested()) return;
    if (activeInHierarchy_ && !c.awoken_) {
        // Set before the call, so a nested notification from inside Awake does not send it twice.
        // Awake needs only an active object; a disabled component gets it too.
        c.awoken_ = true;
        engine_->Guarded("Awake", this, [&] { c.Awake(); });
    }
    // Computed after Awake, which may itself have switched the component or the object.
    bool enabled = c.awoken_ && activeInHierarchy_ && c.EnabledFlag();
    if (enabled != c.enabledNotified_) engine_->SendEnabled(c, enabled);
}

void GameObject::RefreshActive() {
    if (ShouldBeActive() == activeInHierarchy_) return;
    TreeWalk walk(*engine_, this, "changing the active state of", TreeWalk::kMove,
                  "move it from Update or a coroutine, after the hooks");
    UpdateActive();
}

void GameObject::UpdateActive() {
    bool active = ShouldBeActive();
    bool changed = active != activeInHierarchy_;
    // Stored before the children are visited, because their ShouldBeActive reads it.
    activeInHierarchy_ = active;
    // Children depend only on this state and their own flag, so an unchanged object ends the
    // descent. A child switched off by itself stays inactive when its parent turns on, and its
    // subtree is not walked.
    if (!changed) return;
    // Hooks may add components or children; walk by index and re-read the size.
    for (std::size_t i = 0; i < components_.size(); ++i) NotifyComponent(*components_[i]);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActive();
}

}  // namespace engine
