/*
 * Answers a component's queries through its owning object. The accessors need an owner; only the
 * two enabled-state methods accept none.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine {

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }

Engine& Component::GetEngine() const { return gameObject_->GetEngine(); }

const std::string& Component::Name() const { return gameObject_->Name(); }

// Without an owner a component counts as inactive.
bool Component::IsActiveAndEnabled() const { return gameObject_ && gameObject_->ActiveInHierarchy() && EnabledFlag(); }

void Component::RefreshEnabledState() {
    if (gameObject_) gameObject_->NotifyComponent(*this);
}

}  // namespace engine
