#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Co.h"

namespace engine {

class Collider;

/// Base of the components the engine ticks every frame.
class Script : public Behaviour {
public:
    /// Before the first Update of this script, once.
    virtual void Start() {}
    /// Every frame while active and enabled.
    virtual void Update() {}
    /// A trigger collider on this object, or one this object's body entered, began to overlap.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }

    /// Runs the sequence at once up to its first wait; it then steps every frame until it ends or
    /// this script is destroyed.
    void StartCoroutine(Co co);

private:
    friend class Engine;
    bool started_ = false;
};

}  // namespace engine
