#include "json/Test0Address.h"

#include "platform/reflection/TypeOf.h"

namespace Brisko::Json {

void Test0Address::Reflect(engine::TypeBuilder<Test0Address>& t) {
    t.Name("Brisko::Json::Test0Address");
    t.Property("StreetAddress", &Test0Address::StreetAddress, &Test0Address::SetStreetAddress).JsonName("streetAddress");
    t.Property("City", &Test0Address::City, &Test0Address::SetCity).JsonName("city");
    t.Property("State", &Test0Address::State, &Test0Address::SetState).JsonName("state");
    t.Property("PostalCode", &Test0Address::PostalCode, &Test0Address::SetPostalCode).JsonName("postalCode");
}

}  // namespace Brisko::Json
