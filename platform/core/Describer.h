#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/FieldReader.h"
#include "platform/core/FieldTable.h"
#include "platform/core/ValueRefusal.h"

namespace engine {

namespace detail {
template <class V>
inline constexpr bool kIsRef = false;
template <class T>
inline constexpr bool kIsRef<Ref<T>> = true;
}  // namespace detail

/// Lists the editor-set fields of C. Each component type or settings record has one
///   static void Describe(engine::Describer<C>& d) { d.Field("mass", &C::mass); }
/// which the asset loader and tests use to configure it from JSON.
/// A Ref field is a reference the component needs: the loader refuses a tree in which one is not
/// set, unless Optional() follows its Field.
template <class C>
class Describer {
public:
    explicit Describer(FieldTable& table) : table_(table) {}

    /// A data member read with FieldReader<V>.
    template <class V>
    Describer& Field(std::string_view name, V C::*member) {
        FieldTable::Field field{std::string(name), [member](void* owner, const nlohmann::json& j, FieldContext& ctx) {
                                    FieldReader<V>::Read(j, static_cast<C*>(owner)->*member, ctx);
                                }};
        if constexpr (detail::kIsRef<V>)
            field.isSet = [member](const void* owner) { return bool(static_cast<const C*>(owner)->*member); };
        table_.Add(std::move(field));
        return *this;
    }

    /// The reference field described just before is one the component does without when unset.
    Describer& Optional() {
        table_.MarkLastOptional();
        return *this;
    }

    /// A value passed to a setter (for fields whose change has effects, e.g. a collider's size).
    /// A value the setter refuses (ValueRefusal) or throws std::logic_error for fails the field
    /// with FieldError, like a value of the wrong type.
    template <class V>
    Describer& Setter(std::string_view name, void (C::*setter)(V)) {
        using Value = std::remove_cvref_t<V>;
        table_.Add({std::string(name), [setter](void* owner, const nlohmann::json& j, FieldContext& ctx) {
                        Value value{};
                        FieldReader<Value>::Read(j, value, ctx);
                        ValueRefusal::FieldScope refusalsThrow;
                        try {
                            (static_cast<C*>(owner)->*setter)(std::move(value));
                        } catch (const FieldError& e) {
                            detail::ThrowSetterError(e.what(), &j);
                        } catch (const std::logic_error& e) {
                            detail::ThrowSetterError(e.what(), nullptr);
                        }
                    }});
        return *this;
    }

private:
    FieldTable& table_;
};

/// The field table of C, built once from C::Describe.
template <class C>
const FieldTable& FieldTableOf() {
    static const FieldTable table = [] {
        FieldTable t;
        Describer<C> d(t);
        C::Describe(d);
        return t;
    }();
    return table;
}

}  // namespace engine
