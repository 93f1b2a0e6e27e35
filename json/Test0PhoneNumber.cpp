#include "json/Test0PhoneNumber.h"

#include "platform/reflection/TypeOf.h"

namespace Brisko::Json {

void Test0PhoneNumber::Reflect(engine::TypeBuilder<Test0PhoneNumber>& t) {
    t.Name("Brisko::Json::Test0PhoneNumber");
    t.Property("Type", &Test0PhoneNumber::Type, &Test0PhoneNumber::SetType).JsonName("type");
    t.Property("Number", &Test0PhoneNumber::Number, &Test0PhoneNumber::SetNumber).JsonName("number");
}

}  // namespace Brisko::Json
