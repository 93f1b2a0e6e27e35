#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/reflection/AnyValue.h"
#include "platform/reflection/JsonConverter.h"
#include "platform/reflection/PropertyInfo.h"
#include "platform/reflection/Type.h"
#include "platform/reflection/TypeSettings.h"

namespace engine {

template <class T>
const Type& TypeOf();
template <class C>
class TypeBuilder;

/// A type registered through a static Reflect(engine::TypeBuilder<T>&).
template <class T>
concept Reflected = requires(TypeBuilder<T>& builder) {
    T::Reflect(builder);
};

/// The general library's view of a registered instance; base properties first, then the type's own.
void WriteReflectedJson(const Type& type, const void* object, nlohmann::ordered_json& out);
/// Sets the annotated, writable properties whose JSON names the object in carries; others keep
/// their values. Throws std::invalid_argument when in is not an object.
void ReadReflectedJson(const Type& type, void* object, const nlohmann::json& in);

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsUniquePtr : std::false_type {};
template <class T>
struct IsUniquePtr<std::unique_ptr<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class V, class Variant>
struct IsAlternative;
template <class V, class... A>
struct IsAlternative<V, std::variant<A...>> : std::bool_constant<(std::is_same_v<V, A> || ...)> {};

template <class V>
struct Declared {
    using type = V;
};
template <class X>
struct Declared<std::optional<X>> : Declared<X> {};
template <class X>
struct Declared<std::unique_ptr<X>> {
    using type = X;
};

/// Moves the instance object owns into out, for a property that holds it by pointer or by value
/// (or an optional of either); false when object is not an instance of the type V declares.
template <class V>
bool TakeObject(OwnedObject& object, V& out) {
    if constexpr (IsOptional<V>::value) {
        typename V::value_type inner{};
        if (!TakeObject(object, inner)) return false;
        out = std::move(inner);
        return true;
    } else if constexpr (IsUniquePtr<V>::value) {
        using X = typename V::element_type;
        if (object.GetType() != &TypeOf<X>()) return false;
        out.reset(static_cast<X*>(object.Release(TypeOf<X>())));
        return true;
    } else if constexpr (std::is_class_v<V> && !IsAlternative<V, AnyValue>::value) {
        if (object.GetType() != &TypeOf<V>()) return false;
        out = std::move(*static_cast<V*>(object.Get()));
        return true;
    } else {
        return false;
    }
}

/// Moves value into out; false when a property of type V cannot take it. Null gives the empty
/// optional, the null pointer, or a value-initialised V.
template <class V>
bool TakeValue(AnyValue&& value, V& out) {
    if (std::holds_alternative<std::monostate>(value)) {
        out = V{};
        return true;
    }
    if (auto* object = std::get_if<OwnedObject>(&value)) return TakeObject(*object, out);
    using Held = typename Declared<V>::type;
    if constexpr (IsAlternative<Held, AnyValue>::value && (std::is_same_v<V, Held> || IsOptional<V>::value)) {
        auto* held = std::get_if<Held>(&value);
        if (!held) return false;
        out = std::move(*held);
        return true;
    } else {
        return false;
    }
}

/// A copy of a scalar property value, for a converter.
template <class V>
AnyValue MakeAny(const V& value) {
    if constexpr (IsOptional<V>::value) {
        return value ? MakeAny(*value) : AnyValue();
    } else {
        static_assert(IsAlternative<V, AnyValue>::value, "a converter can only see scalar properties");
        return AnyValue(value);
    }
}

template <class V>
void WriteJsonValue(nlohmann::ordered_json& out, const V& value) {
    if constexpr (IsOptional<V>::value || IsUniquePtr<V>::value || std::is_pointer_v<V>) {
        if (value)
            WriteJsonValue(out, *value);
        else
            out = nullptr;
    } else if constexpr (IsVector<V>::value) {
        out = nlohmann::ordered_json::array();
        for (const typename V::value_type& element : value) WriteJsonValue(out.emplace_back(), element);
    } else if constexpr (std::is_same_v<V, DateTime>) {
        out = value.ToString();
    } else if constexpr (Reflected<V>) {
        WriteReflectedJson(TypeOf<V>(), &value, out);
    } else {
        out = value;
    }
}

DateTime ParseIsoDateTime(const std::string& text);
/// The general library's readings of scalars, as lenient as its usual configuration: a boolean
/// also from an integer (non-zero) or the texts true and false; an integer also from a decimal text
/// (std::out_of_range outside [min, max]); a string also from a number or a boolean.
bool ReadJsonBoolean(const nlohmann::json& in);
std::int64_t ReadJsonInteger(const nlohmann::json& in, std::int64_t min, std::int64_t max);
std::string ReadJsonString(const nlohmann::json& in);
/// A JSON number of magnitude at most max (a float's or a double's largest value).
double ReadJsonFloat(const nlohmann::json& in, double max);

template <class V>
void ReadJsonValue(const nlohmann::json& in, V& out) {
    if constexpr (IsOptional<V>::value) {
        if (in.is_null()) {
            out.reset();
        } else {
            typename V::value_type inner{};
            ReadJsonValue(in, inner);
            out = std::move(inner);
        }
    } else if constexpr (IsUniquePtr<V>::value) {
        if (in.is_null()) {
            out.reset();
        } else {
            auto inner = std::make_unique<typename V::element_type>();
            ReadJsonValue(in, *inner);
            out = std::move(inner);
        }
    } else if constexpr (IsVector<V>::value) {
        const auto& array = in.get_ref<const nlohmann::json::array_t&>();
        V list;
        list.reserve(array.size());
        for (const auto& element : array) {
            typename V::value_type item{};
            ReadJsonValue(element, item);
            list.push_back(std::move(item));
        }
        out = std::move(list);
    } else if constexpr (std::is_same_v<V, DateTime>) {
        out = ParseIsoDateTime(in.get<std::string>());
    } else if constexpr (Reflected<V>) {
        ReadReflectedJson(TypeOf<V>(), &out, in);
    } else if constexpr (std::is_same_v<V, bool>) {
        out = ReadJsonBoolean(in);
    } else if constexpr (std::is_same_v<V, std::int32_t> || std::is_same_v<V, std::int64_t>) {
        out = static_cast<V>(ReadJsonInteger(in, std::numeric_limits<V>::min(), std::numeric_limits<V>::max()));
    } else if constexpr (std::is_same_v<V, std::string>) {
        out = ReadJsonString(in);
    } else if constexpr (std::is_floating_point_v<V>) {
        out = static_cast<V>(ReadJsonFloat(in, static_cast<double>(std::numeric_limits<V>::max())));
    } else {
        out = in.get<V>();
    }
}

template <class F>
struct GetterTraits;
template <class C, class R>
struct GetterTraits<R (C::*)() const> {
    using Value = std::remove_cvref_t<R>;
};
template <class F>
struct SetterTraits;
template <class C, class A>
struct SetterTraits<void (C::*)(A)> {
    using Value = std::remove_cvref_t<A>;
};

[[noreturn]] void ThrowCannotTake(const Type& owner, const std::string& property);

}  // namespace detail

/// Annotates the property just declared with TypeBuilder::Property; use it in the same statement.
template <class C, class Getter, class Setter>
class PropertyBuilder {
public:
    PropertyBuilder(PropertyInfo& info, Getter getter, Setter setter) : info_(info), getter_(getter), setter_(setter) {}

    /// The property's name in JSON text, for the deserializer and the general library alike.
    PropertyBuilder& JsonName(std::string name) {
        info_.jsonName = std::move(name);
        return *this;
    }

    /// The general library reads and writes the property through converter.
    template <class Converter>
    PropertyBuilder& JsonConverter() {
        using Value = typename detail::GetterTraits<Getter>::Value;
        auto converter = std::make_shared<const Converter>();
        info_.converter = converter;
        info_.writeJson = [getter = getter_, converter](const void* target, nlohmann::ordered_json& out) {
            converter->WriteJson(out, detail::MakeAny<Value>((static_cast<const C*>(target)->*getter)()));
        };
        if constexpr (!std::is_same_v<Setter, std::nullptr_t>) {
            using Stored = typename detail::SetterTraits<Setter>::Value;
            info_.readJson = [getter = getter_, setter = setter_, converter, name = info_.name](
                                 void* target, const nlohmann::json& in) {
                C& object = *static_cast<C*>(target);
                AnyValue read = converter->ReadJson(in, TypeOf<typename detail::Declared<Stored>::type>(),
                                                    detail::MakeAny<Value>((object.*getter)()));
                Stored value{};
                if (!detail::TakeValue(std::move(read), value)) detail::ThrowCannotTake(TypeOf<C>(), name);
                (object.*setter)(std::move(value));
            };
        }
        return *this;
    }

private:
    PropertyInfo& info_;
    Getter getter_;
    Setter setter_;
};

/// Fills the TypeSettings of C from C's static Reflect function:
///   static void Reflect(engine::TypeBuilder<Person>& t) {
///       t.Name("Game::Person");
///       t.Property("Age", &Person::Age, &Person::SetAge).JsonName("age");
///   }
/// A private setter may be named: Reflect is a member.
template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeSettings& settings) : settings_(settings) {}

    /// Full name with namespace; the short name is the part after the last "::".
    TypeBuilder& Name(std::string fullName) {
        const auto cut = fullName.rfind("::");
        settings_.shortName = cut == std::string::npos ? fullName : fullName.substr(cut + 2);
        settings_.fullName = std::move(fullName);
        return *this;
    }

    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, C> && !std::is_same_v<B, C>);
        settings_.baseType = &TypeOf<B>;
        settings_.toBase = [](void* instance) -> void* { return static_cast<B*>(static_cast<C*>(instance)); };
        return *this;
    }

    /// A read-write property: getter () const returning the value, setter (value).
    template <class Getter, class Setter>
    PropertyBuilder<C, Getter, Setter> Property(std::string name, Getter getter, Setter setter) {
        return AddWritable(std::move(name), getter, setter, [setter] { return setter; });
    }

    /// The same with the accessors as template arguments, Property<&T::Age, &T::SetAge>("Age"):
    /// the stores then call the setter directly, and the compiler can inline it.
    template <auto Getter, auto Setter>
    PropertyBuilder<C, decltype(Getter), decltype(Setter)> Property(std::string name) {
        return AddWritable(std::move(name), Getter, Setter, [] { return Setter; });
    }

    /// A read-only property.
    template <class Getter>
    PropertyBuilder<C, Getter, std::nullptr_t> Property(std::string name, Getter getter) {
        using Value = typename detail::GetterTraits<Getter>::Value;
        using Held = std::remove_cvref_t<std::remove_pointer_t<Value>>;
        return {Add(std::move(name), getter, &TypeOf<typename detail::Declared<Held>::type>), getter, nullptr};
    }

private:
    /// The read-write property whose stores call the setter setterOf() gives; a setter known at
    /// compile time becomes a direct call. The value reaches the setter as a prvalue, so a setter
    /// taking it by value gets it without a move.
    template <class Getter, class Setter, class SetterOf>
    PropertyBuilder<C, Getter, Setter> AddWritable(std::string name, Getter getter, Setter setter, SetterOf setterOf) {
        using Stored = typename detail::SetterTraits<Setter>::Value;
        PropertyInfo& info = Add(std::move(name), getter, &TypeOf<typename detail::Declared<Stored>::type>);
        info.canWrite = true;
        using Held = typename detail::Declared<Stored>::type;
        info.set = [setterOf, name = info.name](void* target, AnyValue&& value) {
            // The common cases hand the held value, or the default for null, straight to the setter.
            if constexpr (detail::IsAlternative<Held, AnyValue>::value &&
                          (std::is_same_v<Stored, Held> || std::is_same_v<Stored, std::optional<Held>>)) {
                if (auto* held = std::get_if<Held>(&value))
                    return (static_cast<C*>(target)->*setterOf())(Stored(std::move(*held)));
            }
            if (value.index() == 0) return (static_cast<C*>(target)->*setterOf())(Stored{});
            Stored stored{};
            if (!detail::TakeValue(std::move(value), stored)) detail::ThrowCannotTake(TypeOf<C>(), name);
            (static_cast<C*>(target)->*setterOf())(std::move(stored));
        };
        if constexpr (std::is_same_v<Stored, Held> || std::is_same_v<Stored, std::optional<Held>>) {
            if constexpr (std::is_same_v<Held, std::string>)
                info.setString = [setterOf](void* target, std::string_view value) {
                    (static_cast<C*>(target)->*setterOf())(Stored(std::string(value)));
                };
            else if constexpr (std::is_same_v<Held, std::int32_t> || std::is_same_v<Held, std::int64_t>)
                info.setInteger = [setterOf](void* target, std::int64_t value) {
                    (static_cast<C*>(target)->*setterOf())(Stored(static_cast<Held>(value)));
                };
            else if constexpr (std::is_same_v<Held, bool>)
                info.setBoolean = [setterOf](void* target, bool value) {
                    (static_cast<C*>(target)->*setterOf())(Stored(value));
                };
        }
        if constexpr (std::is_class_v<Held> && !detail::IsAlternative<Held, AnyValue>::value)
            info.setObject = [setterOf, name = info.name](void* target, OwnedObject&& value) {
                Stored stored{};
                if (!detail::TakeObject(value, stored)) detail::ThrowCannotTake(TypeOf<C>(), name);
                (static_cast<C*>(target)->*setterOf())(std::move(stored));
            };
        info.setNull = [setterOf](void* target) { (static_cast<C*>(target)->*setterOf())(Stored{}); };
        info.readJson = [setterOf](void* target, const nlohmann::json& in) {
            Stored stored{};
            detail::ReadJsonValue(in, stored);
            (static_cast<C*>(target)->*setterOf())(std::move(stored));
        };
        return {info, getter, setter};
    }

    template <class Getter>
    PropertyInfo& Add(std::string name, Getter getter, const Type& (*propertyType)()) {
        using Value = typename detail::GetterTraits<Getter>::Value;
        PropertyInfo& info = settings_.properties.emplace_back();
        info.name = std::move(name);
        info.propertyType = propertyType;
        info.writeJson = [getter](const void* target, nlohmann::ordered_json& out) {
            const Value& value = (static_cast<const C*>(target)->*getter)();
            detail::WriteJsonValue(out, value);
        };
        return info;
    }

    TypeSettings& settings_;
};

}  // namespace engine
