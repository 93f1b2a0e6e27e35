#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace engine {

class Component;

/// The one way a setter turns down a value it cannot use. Inside an asset field (Describer::Setter
/// holds a FieldScope) the refusal is a FieldError, so loading fails with a message naming the
/// field path ("field 'mass': the mass must be positive and finite, got -1"); called from code it
/// is the error line "{who} on '{object}': {reason}; ignored" and the setter keeps its value.
class ValueRefusal {
public:
    /// Returns only outside an asset field; the setter then returns without a change.
    static void Refuse(std::string_view who, const Component& component, std::string_view reason);

    /// While one lives on this thread, Refuse throws FieldError(reason).
    class FieldScope {
    public:
        FieldScope();
        ~FieldScope();
        FieldScope(const FieldScope&) = delete;
        FieldScope& operator=(const FieldScope&) = delete;
    };
};

namespace detail {
/// What a setter of an asset field threw, as the FieldError the field fails with; value (when
/// given) is shown after the message.
[[noreturn]] void ThrowSetterError(const char* message, const nlohmann::json* value);
}  // namespace detail

}  // namespace engine
