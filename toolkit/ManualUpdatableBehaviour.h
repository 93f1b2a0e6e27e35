#pragma once

#include "platform/core/Quat.h"
#include "platform/core/Script.h"
#include "platform/core/Vec3.h"

/// Base of the game components that their owners tick by hand, in a fixed order, instead of the
/// engine. Derived classes may add their own ManualStart / ManualUpdate overloads with arguments;
/// those are called directly by their owners.
class ManualUpdatableBehaviour : public engine::Script {
public:
    virtual void ManualStart() {}
    /// A declared hook; nothing calls it yet.
    virtual void ManualFixedUpdate(float deltaTime) { (void)deltaTime; }
    virtual void ManualUpdate(float deltaTime) { (void)deltaTime; }

    /// World position of the owning object.
    engine::Vec3 Position() const;
    /// World rotation of the owning object.
    engine::Quat Rotation() const;
};
