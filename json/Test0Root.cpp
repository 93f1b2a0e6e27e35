#include "json/Test0Root.h"

#include "platform/reflection/TypeOf.h"

namespace Brisko::Json {

void Test0Root::Reflect(engine::TypeBuilder<Test0Root>& t) {
    t.Name("Brisko::Json::Test0Root");
    t.Property("FirstName", &Test0Root::FirstName, &Test0Root::SetFirstName).JsonName("firstName");
    t.Property("LastName", &Test0Root::LastName, &Test0Root::SetLastName).JsonName("lastName");
    t.Property("IsAlive", &Test0Root::IsAlive, &Test0Root::SetIsAlive).JsonName("isAlive");
    t.Property("Age", &Test0Root::Age, &Test0Root::SetAge).JsonName("age");
    t.Property("Address", &Test0Root::Address, &Test0Root::SetAddress).JsonName("address");
    t.Property("PhoneNumbers", &Test0Root::PhoneNumbers, &Test0Root::SetPhoneNumbers).JsonName("phoneNumbers");
    t.Property("Children", &Test0Root::Children, &Test0Root::SetChildren).JsonName("children");
    t.Property("Spouse", &Test0Root::Spouse, &Test0Root::SetSpouse).JsonName("spouse");
}

}  // namespace Brisko::Json
