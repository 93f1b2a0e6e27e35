#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/reflection/PropertyInfo.h"
#include "platform/reflection/TypeKind.h"

namespace engine {

class Type;

/// Everything a Type is built from. TypeOf<T>() fills one for each C++ type.
struct TypeSettings {
    std::string fullName;
    std::string shortName;
    TypeKind kind = TypeKind::Other;
    /// A new default-constructed instance; nullptr when the type has no public parameterless
    /// constructor.
    void* (*create)() = nullptr;
    void (*destroy)(void*) = nullptr;
    const Type& (*baseType)() = nullptr;
    /// Converts a pointer to an instance into a pointer to its base subobject.
    void* (*toBase)(void*) = nullptr;
    std::vector<PropertyInfo> properties;
    const Type& (*genericDefinition)() = nullptr;
    std::vector<const Type& (*)()> genericArguments;
    /// For a list type: moves element (an instance of the element type) to the end of list.
    void (*listAppend)(void* list, void* element) = nullptr;
    /// For a list type: a new default-constructed element at the end of list; nullptr when the element
    /// type has no public parameterless constructor.
    void* (*listEmplace)(void* list) = nullptr;
    /// For a list type: the number of elements.
    std::size_t (*listCount)(const void* list) = nullptr;
};

}  // namespace engine
