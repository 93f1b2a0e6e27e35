#include "json/Test1Object.h"

#include "platform/reflection/TypeOf.h"

namespace Brisko::Json {

void Test1Object::Reflect(engine::TypeBuilder<Test1Object>& t) {
    t.Name("Brisko::Json::Test1Object");
    t.Property("Null", &Test1Object::Null, &Test1Object::SetNull).JsonName("null");
}

}  // namespace Brisko::Json
