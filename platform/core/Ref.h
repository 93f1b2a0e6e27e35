#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Assert.h"
#include "platform/core/Object.h"

namespace engine {

namespace detail {
/// "dereferenced an empty Ref<T>", T taken from the signature of a function template of T: both
/// compilers write "T = NAME" there, ended by ';' (g++) or ']'. T may be incomplete.
inline std::string EmptyRefText(std::string_view signature) {
    const std::size_t from = signature.find("T = ") + 4;
    std::string text = "dereferenced an empty Ref<";
    text += signature.substr(from, signature.find_first_of(";]", from) - from);
    text += ">";
    return text;
}

template <class T>
const char* EmptyRefMessage() {
    static const std::string message = EmptyRefText(__PRETTY_FUNCTION__);
    return message.c_str();
}
}  // namespace detail

/// Weak reference to a scene object or component: empty once the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->Handle() : nullptr), target_(target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return handle_ && handle_->object ? target_ : nullptr; }
    /// The target; an empty reference here is a broken invariant (QUILLO_ASSERT), never a null.
    T* operator->() const {
        T* target = Get();
        QUILLO_ASSERT(target, detail::EmptyRefMessage<T>());
        return target;
    }
    T& operator*() const { return *operator->(); }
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
