#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/reflection/InstanceRef.h"
#include "platform/reflection/OwnedObject.h"
#include "platform/reflection/PropertyInfo.h"
#include "platform/reflection/TypeKind.h"
#include "platform/reflection/TypeSettings.h"

namespace engine {

/// Run-time information about one C++ type: kind, factory, base, declared properties, generic
/// arguments and names. Each type has exactly one Type (TypeOf<T>()), so identity is the address.
class Type {
public:
    explicit Type(TypeSettings settings);
    Type(const Type&) = delete;
    Type& operator=(const Type&) = delete;

    /// With namespace: "Brisko::Json::Test0Root", "std::vector<std::int32_t>".
    const std::string& FullName() const { return settings_.fullName; }
    /// Without namespace: "Test0Root".
    const std::string& ShortName() const { return settings_.shortName; }
    TypeKind Kind() const { return settings_.kind; }
    /// The registered base class, or nullptr.
    const Type* BaseType() const { return settings_.baseType ? &settings_.baseType() : nullptr; }
    /// The properties this type declares itself, in declaration order (inherited ones are not listed).
    const std::vector<PropertyInfo>& Properties() const { return settings_.properties; }

    bool IsConstructedGeneric() const { return settings_.genericDefinition != nullptr; }
    /// The open generic type (GenericListDefinition() for std::vector), or nullptr.
    const Type* GenericDefinition() const;
    std::vector<const Type*> GenericArguments() const;

    /// A new default-constructed instance; throws std::logic_error when the type has no public
    /// parameterless constructor.
    OwnedObject CreateInstance() const;
    void Destroy(void* instance) const { settings_.destroy(instance); }

    /// Converts instance, of this type, to a pointer to its target subobject (target is this type or
    /// a base); nullptr when target is neither.
    void* CastTo(const Type& target, void* instance) const {
        // Most casts are to the type itself; only the others walk the bases.
        return this == &target ? instance : CastToBase(target, instance);
    }

    /// Moves element to the end of list, which must be an instance of this list type and element one
    /// of its element type; throws std::invalid_argument otherwise.
    void ListAppend(OwnedObject& list, OwnedObject&& element) const;
    /// A new default-constructed element at the end of list (an instance of this list type), built in
    /// place; std::invalid_argument when list is not one or the element cannot be made so.
    InstanceRef ListEmplace(OwnedObject& list) const;
    /// The number of elements of list, an instance of this list type; std::invalid_argument otherwise.
    std::size_t ListCount(const OwnedObject& list) const;

    /// Stays the same for the life of the process.
    std::uint32_t IdentityHash() const {
        // Types are distinct static objects; the address without its alignment bits spreads them well.
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this) >> 4);
    }

private:
    void* CastToBase(const Type& target, void* instance) const;

    TypeSettings settings_;
};

/// The open generic list type, std::vector<>.
const Type& GenericListDefinition();

}  // namespace engine
