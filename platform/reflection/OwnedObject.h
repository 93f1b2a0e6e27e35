#pragma once

#include "platform/reflection/InstanceRef.h"

namespace engine {

class Type;

/// An instance of a registered type on the heap, together with its type, which frees it.
class OwnedObject {
public:
    OwnedObject() = default;
    /// Takes ownership of object, an instance of exactly type made by its factory.
    OwnedObject(void* object, const Type& type) : object_(object), type_(&type) {}
    OwnedObject(OwnedObject&& other) noexcept : object_(other.object_), type_(other.type_) { other.object_ = nullptr; }
    OwnedObject& operator=(OwnedObject&& other) noexcept;
    OwnedObject(const OwnedObject&) = delete;
    OwnedObject& operator=(const OwnedObject&) = delete;
    ~OwnedObject() { Reset(); }

    void* Get() const { return object_; }
    /// The instance's type; nullptr when empty.
    const Type* GetType() const { return object_ ? type_ : nullptr; }
    explicit operator bool() const { return object_ != nullptr; }
    InstanceRef Instance() const { return {object_, GetType()}; }
    /// Gives up ownership when the instance is exactly of type expected; throws std::bad_cast otherwise.
    void* Release(const Type& expected);

private:
    void Reset();

    void* object_ = nullptr;
    const Type* type_ = nullptr;
};

}  // namespace engine
