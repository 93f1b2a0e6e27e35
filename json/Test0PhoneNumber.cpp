/*
 * Registers the two phone number strings as getter and setter pairs under the JSON keys type and
 * number.
 */
#include "json/Test0PhoneNumber.h"

#include "platform/reflection/TypeOf.h"

namespace Brisko::Json {

void Test0PhoneNumber::Reflect(engine::TypeBuilder<Test0PhoneNumber>& t) {
    t.Name("Brisko::Json::Test0PhoneNumber");
    t.Property<&Test0PhoneNumber::Type, &Test0PhoneNumber::SetType>("Type").JsonName("type");
    t.Property<&Test0PhoneNumber::Number, &Test0PhoneNumber::SetNumber>("Number").JsonName("number");
}

}  // namespace Brisko::Json
