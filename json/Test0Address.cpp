/*
 * Registers the four address strings with the type builder as getter and setter pairs, each under
 * its camel-case JSON key.
 */
#include "json/Test0Address.h"

#include "platform/reflection/TypeOf.h"

namespace Brisko::Json {

void Test0Address::Reflect(engine::TypeBuilder<Test0Address>& t) {
    t.Name("Brisko::Json::Test0Address");
    // The accessors are template arguments, so renaming one without changing this line fails to
    // compile; the string literals have no such check.
    t.Property<&Test0Address::StreetAddress, &Test0Address::SetStreetAddress>("StreetAddress")
        .JsonName("streetAddress");
    t.Property<&Test0Address::City, &Test0Address::SetCity>("City").JsonName("city");
    t.Property<&Test0Address::State, &Test0Address::SetState>("State").JsonName("state");
    t.Property<&Test0Address::PostalCode, &Test0Address::SetPostalCode>("PostalCode").JsonName("postalCode");
}

}  // namespace Brisko::Json
