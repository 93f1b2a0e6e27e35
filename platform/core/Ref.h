/*
 * Pairs a raw pointer with a shared handle taken from the target. Reads go through Get, which
 * consults the handle first, so copies sharing one handle turn empty together.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/core/Object.h"

namespace engine {

/// Weak reference to a scene object or component: empty once the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->Handle() : nullptr), target_(target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    // Tests the handle rather than target_, which keeps its old address after the target is gone.
    T* Get() const { return handle_ && handle_->object ? target_ : nullptr; }
    // Null when empty, so callers test the Ref before using -> or *.
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() {
        handle_.reset();
        target_ = nullptr;
    }

private:
    std::shared_ptr<detail::ObjectHandle> handle_;
    T* target_ = nullptr;
};

}  // namespace engine
