/*
 * Registers the class's single property, an optional string, under the JSON key null.
 */
#include "json/Test1Object.h"

#include "platform/reflection/TypeOf.h"

namespace Brisko::Json {

void Test1Object::Reflect(engine::TypeBuilder<Test1Object>& t) {
    t.Name("Brisko::Json::Test1Object");
    t.Property<&Test1Object::Null, &Test1Object::SetNull>("Null").JsonName("null");
}

}  // namespace Brisko::Json
