/*
 * Registers the eight properties of the person record, from plain values to owned objects and
 * lists, under camel-case JSON keys.
 */
#include "json/Test0Root.h"

#include "platform/reflection/TypeOf.h"

namespace Brisko::Json {

void Test0Root::Reflect(engine::TypeBuilder<Test0Root>& t) {
    t.Name("Brisko::Json::Test0Root");
    t.Property<&Test0Root::FirstName, &Test0Root::SetFirstName>("FirstName").JsonName("firstName");
    t.Property<&Test0Root::LastName, &Test0Root::SetLastName>("LastName").JsonName("lastName");
    t.Property<&Test0Root::IsAlive, &Test0Root::SetIsAlive>("IsAlive").JsonName("isAlive");
    t.Property<&Test0Root::Age, &Test0Root::SetAge>("Age").JsonName("age");
    // The two accessor types differ: Address lends a raw const pointer, while SetAddress takes
    // ownership through a unique_ptr.
    t.Property<&Test0Root::Address, &Test0Root::SetAddress>("Address").JsonName("address");
    t.Property<&Test0Root::PhoneNumbers, &Test0Root::SetPhoneNumbers>("PhoneNumbers").JsonName("phoneNumbers");
    // Recursive: the list's element type is Test0Root, the very type being described here.
    t.Property<&Test0Root::Children, &Test0Root::SetChildren>("Children").JsonName("children");
    t.Property<&Test0Root::Spouse, &Test0Root::SetSpouse>("Spouse").JsonName("spouse");
}

}  // namespace Brisko::Json
