#include "json/Test1Root.h"

#include "json/DateTimeConverter.h"
#include "platform/reflection/TypeOf.h"

namespace Brisko::Json {

void Test1Root::Reflect(engine::TypeBuilder<Test1Root>& t) {
    t.Name("Brisko::Json::Test1Root");
    t.Property("Int32Array", &Test1Root::Int32Array, &Test1Root::SetInt32Array).JsonName("int32Array");
    t.Property("EmptyInt32Array", &Test1Root::EmptyInt32Array, &Test1Root::SetEmptyInt32Array).JsonName("emptyInt32Array");
    t.Property("NullInt32Array", &Test1Root::NullInt32Array, &Test1Root::SetNullInt32Array).JsonName("nullInt32Array");
    t.Property("Int32", &Test1Root::Int32, &Test1Root::SetInt32).JsonName("int32");
    t.Property("Int32FromString", &Test1Root::Int32FromString, &Test1Root::SetInt32FromString).JsonName("int32FromString");
    t.Property("Int64Array", &Test1Root::Int64Array, &Test1Root::SetInt64Array).JsonName("int64Array");
    t.Property("EmptyInt64Array", &Test1Root::EmptyInt64Array, &Test1Root::SetEmptyInt64Array).JsonName("emptyInt64Array");
    t.Property("NullInt64Array", &Test1Root::NullInt64Array, &Test1Root::SetNullInt64Array).JsonName("nullInt64Array");
    t.Property("Int64", &Test1Root::Int64, &Test1Root::SetInt64).JsonName("int64");
    t.Property("Int64FromString", &Test1Root::Int64FromString, &Test1Root::SetInt64FromString).JsonName("int64FromString");
    t.Property("BooleanArray", &Test1Root::BooleanArray, &Test1Root::SetBooleanArray).JsonName("booleanArray");
    t.Property("EmptyBooleanArray", &Test1Root::EmptyBooleanArray, &Test1Root::SetEmptyBooleanArray).JsonName("emptyBooleanArray");
    t.Property("NullBooleanArray", &Test1Root::NullBooleanArray, &Test1Root::SetNullBooleanArray).JsonName("nullBooleanArray");
    t.Property("Boolean", &Test1Root::Boolean, &Test1Root::SetBoolean).JsonName("boolean");
    t.Property("BooleanFromIntTrue", &Test1Root::BooleanFromIntTrue, &Test1Root::SetBooleanFromIntTrue).JsonName("booleanFromIntTrue");
    t.Property("BooleanFromIntFalse", &Test1Root::BooleanFromIntFalse, &Test1Root::SetBooleanFromIntFalse).JsonName("booleanFromIntFalse");
    t.Property("StringArray", &Test1Root::StringArray, &Test1Root::SetStringArray).JsonName("stringArray");
    t.Property("EmptyStringArray", &Test1Root::EmptyStringArray, &Test1Root::SetEmptyStringArray).JsonName("emptyStringArray");
    t.Property("NullStringArray", &Test1Root::NullStringArray, &Test1Root::SetNullStringArray).JsonName("nullStringArray");
    t.Property("String", &Test1Root::String, &Test1Root::SetString).JsonName("string");
    t.Property("StringFromInt", &Test1Root::StringFromInt, &Test1Root::SetStringFromInt).JsonName("stringFromInt");
    t.Property("StringFromBool", &Test1Root::StringFromBool, &Test1Root::SetStringFromBool).JsonName("stringFromBool");
    t.Property("StringEscape", &Test1Root::StringEscape, &Test1Root::SetStringEscape).JsonName("stringEscape");
    t.Property("StringEncoded", &Test1Root::StringEncoded, &Test1Root::SetStringEncoded).JsonName("stringEncoded");
    t.Property("DateTime", &Test1Root::DateTime, &Test1Root::SetDateTime).JsonName("dateTime").JsonConverter<DateTimeConverter>();
    t.Property("ObjectArray", &Test1Root::ObjectArray, &Test1Root::SetObjectArray).JsonName("objectArray");
    t.Property("EmptyObjectArray", &Test1Root::EmptyObjectArray, &Test1Root::SetEmptyObjectArray).JsonName("emptyObjectArray");
    t.Property("NullObjectArray", &Test1Root::NullObjectArray, &Test1Root::SetNullObjectArray).JsonName("nullObjectArray");
    t.Property("Object", &Test1Root::Object, &Test1Root::SetObject).JsonName("object");
    t.Property("EmptyObject", &Test1Root::EmptyObject, &Test1Root::SetEmptyObject).JsonName("emptyObject");
    t.Property("Dummy", &Test1Root::Dummy, &Test1Root::SetDummy).JsonName("signature");
}

}  // namespace Brisko::Json
