#pragma once

#include <memory>

namespace engine {

class Object;

namespace detail {
/// Shared between an object and every Ref to it; emptied when the object goes away.
struct ObjectHandle {
    Object* object = nullptr;
};
}  // namespace detail

/// Base of everything in the scene that Ref<T> can point to.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// True until the end of the frame in which the object was destroyed.
    bool IsAlive() const { return handle_->object != nullptr; }
    /// True once Destroy was asked for, before it takes effect.
    bool IsDestroyRequested() const { return destroyRequested_; }
    const std::shared_ptr<detail::ObjectHandle>& Handle() const { return handle_; }

private:
    friend class Engine;
    friend class GameObject;
    void Invalidate() { handle_->object = nullptr; }

    std::shared_ptr<detail::ObjectHandle> handle_;
    bool destroyRequested_ = false;
};

}  // namespace engine
