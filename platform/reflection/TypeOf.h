/*
 * Builds the single Type of a C++ type on the first call of TypeOf for it. DescribeType picks a
 * branch at compile time and fills a TypeSettings with names, a kind and small functions that cast
 * void pointers back to the real type. Classes with a Reflect function add their own properties
 * and base through a TypeBuilder. The resulting Type is a function-local static, so its address
 * can stand for the type's identity.
 */
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/reflection/Type.h"
#include "platform/reflection/TypeBuilder.h"
#include "platform/reflection/TypeSettings.h"

namespace engine {
namespace detail {

/// The readable name of a C++ type (from its mangled name).
std::string DemangledName(const std::type_info& type);
/// The part of a full name after its last "::" outside template arguments.
std::string ShortNameOf(const std::string& fullName);

template <class T>
TypeSettings DescribeType() {
    TypeSettings s;
    // An abstract type gets neither function; one without a public default constructor gets only
    // destroy, so CreateInstance throws for it.
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        s.create = []() -> void* { return new T(); };
        s.destroy = [](void* instance) { delete static_cast<T*>(instance); };
    } else if constexpr (!std::is_abstract_v<T>) {
        s.destroy = [](void* instance) { delete static_cast<T*>(instance); };
    }
    const auto scalar = [&s](const char* fullName, const char* shortName, TypeKind kind) {
        s.fullName = fullName;
        s.shortName = shortName;
        s.kind = kind;
    };
    // The order matters: std::string and DateTime must match here before the general class
    // branches below can claim them.
    if constexpr (std::is_same_v<T, bool>) {
        scalar("bool", "bool", TypeKind::Boolean);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        scalar("std::int32_t", "int32_t", TypeKind::Int32);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        scalar("std::int64_t", "int64_t", TypeKind::Int64);
    } else if constexpr (std::is_same_v<T, std::string>) {
        scalar("std::string", "string", TypeKind::String);
    } else if constexpr (std::is_same_v<T, DateTime>) {
        scalar("engine::DateTime", "DateTime", TypeKind::DateTime);
    } else if constexpr (IsVector<T>::value) {
        using E = typename T::value_type;
        // Describes the element type first, so names nest: a vector of vectors of int32 becomes
        // "std::vector<std::vector<std::int32_t>>".
        s.fullName = "std::vector<" + TypeOf<E>().FullName() + ">";
        s.shortName = "vector<" + TypeOf<E>().ShortName() + ">";
        s.kind = TypeKind::Object;
        s.genericDefinition = &GenericListDefinition;
        s.genericArguments = {&TypeOf<E>};
        // Casts without checking; Type::ListAppend has compared both types before it calls this.
        s.listAppend = [](void* list, void* element) {
            static_cast<T*>(list)->push_back(std::move(*static_cast<E*>(element)));
        };
        s.listCount = [](const void* list) { return static_cast<const T*>(list)->size(); };
        // Non-class elements are left out, which also excludes std::vector<bool>, whose
        // emplace_back gives a proxy with no element address to return.
        if constexpr (std::is_class_v<E> && std::is_default_constructible_v<E>)
            s.listEmplace = [](void* list) -> void* { return &static_cast<T*>(list)->emplace_back(); };
    } else if constexpr (Reflected<T>) {
        // Set before Reflect runs, so the demangled names stay unless Reflect calls Name.
        s.fullName = DemangledName(typeid(T));
        s.shortName = ShortNameOf(s.fullName);
        s.kind = TypeKind::Object;
        TypeBuilder<T> builder(s);
        // The builder stores the addresses of TypeOf functions for properties and bases without
        // calling them, so a class with a property of its own type does not re-enter the static
        // still being initialised in TypeOf.
        T::Reflect(builder);
    } else {
        s.fullName = DemangledName(typeid(T));
        s.shortName = ShortNameOf(s.fullName);
        s.kind = std::is_class_v<T> ? TypeKind::Object : TypeKind::Other;
    }
    return s;
}

}  // namespace detail

/// The one Type of T, described on first use: the readable scalars, std::vector<E> (the generic
/// list), classes with a static Reflect(TypeBuilder<T>&), and every other type as Object (classes)
/// or Other.
template <class T>
const Type& TypeOf() {
    // The language runs this initialisation once, even when several threads make the first call
    // together.
    static const Type type(detail::DescribeType<T>());
    return type;
}

}  // namespace engine
