/*
 * Decides how a refused value is reported by counting the field scopes open on the current thread:
 * above zero it throws, at zero it logs and returns to the setter.
 */
#include "platform/core/ValueRefusal.h"

#include <string>

#include "platform/core/Component.h"
#include "platform/core/FieldContext.h"
#include "platform/core/JsonPreview.h"
#include "platform/core/Log.h"

namespace engine {

namespace {
// A count rather than a flag, so that closing an inner scope leaves the outer one in force.
thread_local int gFieldScopes = 0;
}  // namespace

void ValueRefusal::Refuse(std::string_view who, const Component& component, std::string_view reason) {
    if (gFieldScopes > 0) throw FieldError(std::string(reason));
    Log::Error(std::string(who) + " on '" + component.Name() + "': " + std::string(reason) + "; ignored");
}

ValueRefusal::FieldScope::FieldScope() { ++gFieldScopes; }

ValueRefusal::FieldScope::~FieldScope() { --gFieldScopes; }

void detail::ThrowSetterError(const char* message, const nlohmann::json* value) {
    if (!value) throw FieldError(message);
    throw FieldError(std::string(message) + ", got " + JsonPreview::Format(*value));
}

}  // namespace engine
