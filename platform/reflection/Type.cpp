/*
 * Performs run-time operations on instances seen only as void pointers: creating and destroying
 * them, casting to a base and growing lists. Type does no type-specific work itself; it calls the
 * functions held in its TypeSettings. OwnedObject pairs a pointer with its Type, so Release and
 * the list methods can compare Type addresses before they touch the instance.
 */
#include "platform/reflection/Type.h"

#include <cstdint>
#include <stdexcept>
#include <typeinfo>
#include <utility>

namespace engine {

OwnedObject& OwnedObject::operator=(OwnedObject&& other) noexcept {
    if (this != &other) {
        // The old instance goes first, while type_ still describes it; Destroy would otherwise run
        // for the wrong type.
        Reset();
        object_ = std::exchange(other.object_, nullptr);
        type_ = other.type_;
    }
    return *this;
}

void OwnedObject::Reset() {
    if (object_) type_->Destroy(object_);
    object_ = nullptr;
}

// Needs the exact type, not a base of it; on success the caller must destroy the instance.
void* OwnedObject::Release(const Type& expected) {
    if (!object_ || type_ != &expected) throw std::bad_cast();
    return std::exchange(object_, nullptr);
}

Type::Type(TypeSettings settings) : settings_(std::move(settings)) {}

const Type* Type::GenericDefinition() const {
    return settings_.genericDefinition ? &settings_.genericDefinition() : nullptr;
}

std::vector<const Type*> Type::GenericArguments() const {
    std::vector<const Type*> out;
    out.reserve(settings_.genericArguments.size());
    for (auto argument : settings_.genericArguments) out.push_back(&argument());
    return out;
}

OwnedObject Type::CreateInstance() const {
    if (!settings_.create)
        throw std::logic_error("cannot create " + FullName() + ": no public parameterless constructor");
    return OwnedObject(settings_.create(), *this);
}

void* Type::CastToBase(const Type& target, void* instance) const {
    const Type* type = this;
    while (type != &target) {
        if (!type->settings_.baseType) return nullptr;
        // toBase belongs to the current type, so the pointer is adjusted before type advances. For
        // C derived from B derived from A, a cast to A applies C's toBase, then B's.
        instance = type->settings_.toBase(instance);
        type = &type->settings_.baseType();
    }
    return instance;
}

void Type::ListAppend(OwnedObject& list, OwnedObject&& element) const {
    if (!settings_.listAppend || list.GetType() != this || settings_.genericArguments.size() != 1 ||
        element.GetType() != &settings_.genericArguments[0]())
        throw std::invalid_argument("cannot append to " + FullName() + ": not a list of this element type");
    // All checks are done by now, so a refused element is still whole in the caller's hands.
    void* raw = element.Get();
    settings_.listAppend(list.Get(), raw);
    // The element's value now lives in the list; free the moved-from shell.
    element = OwnedObject();
}

std::size_t Type::ListCount(const OwnedObject& list) const {
    if (!settings_.listCount || list.GetType() != this)
        throw std::invalid_argument(FullName() + " is not this list type");
    return settings_.listCount(list.Get());
}

// The result points into the list's own storage, so a later append that reallocates the vector
// leaves it dangling.
InstanceRef Type::ListEmplace(OwnedObject& list) const {
    if (!settings_.listEmplace || list.GetType() != this)
        throw std::invalid_argument("cannot add an element to " + FullName() + " in place");
    return {settings_.listEmplace(list.Get()), &settings_.genericArguments[0]()};
}

// Has no create function, so CreateInstance on it throws; it serves to be compared by address.
const Type& GenericListDefinition() {
    static const Type definition([] {
        TypeSettings s;
        s.fullName = "std::vector<>";
        s.shortName = "vector<>";
        s.kind = TypeKind::Object;
        return s;
    }());
    return definition;
}

}  // namespace engine
