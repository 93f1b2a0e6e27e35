/*
 * Registers every property of the second test record with the type builder, pairing a getter with
 * a setter and giving the JSON key. The keys are the property names with a lower-case first
 * letter, except for Dummy. The C++ type of each accessor pair says what the JSON value has to
 * become, and DateTime alone also names a converter.
 */
#include "json/Test1Root.h"

#include "json/DateTimeConverter.h"
#include "platform/reflection/TypeOf.h"

namespace Brisko::Json {

void Test1Root::Reflect(engine::TypeBuilder<Test1Root>& t) {
    t.Name("Brisko::Json::Test1Root");
    // The optional in the accessor types lets the property hold no list at all as well as a list
    // of any length.
    t.Property<&Test1Root::Int32Array, &Test1Root::SetInt32Array>("Int32Array").JsonName("int32Array");
    t.Property<&Test1Root::EmptyInt32Array, &Test1Root::SetEmptyInt32Array>("EmptyInt32Array")
        .JsonName("emptyInt32Array");
    t.Property<&Test1Root::NullInt32Array, &Test1Root::SetNullInt32Array>("NullInt32Array").JsonName("nullInt32Array");
    t.Property<&Test1Root::Int32, &Test1Root::SetInt32>("Int32").JsonName("int32");
    // Registered as a plain std::int32_t with no converter of its own, exactly like Int32 above;
    // nothing here marks it as coming from a string.
    t.Property<&Test1Root::Int32FromString, &Test1Root::SetInt32FromString>("Int32FromString")
        .JsonName("int32FromString");
    t.Property<&Test1Root::Int64Array, &Test1Root::SetInt64Array>("Int64Array").JsonName("int64Array");
    t.Property<&Test1Root::EmptyInt64Array, &Test1Root::SetEmptyInt64Array>("EmptyInt64Array")
        .JsonName("emptyInt64Array");
    t.Property<&Test1Root::NullInt64Array, &Test1Root::SetNullInt64Array>("NullInt64Array").JsonName("nullInt64Array");
    t.Property<&Test1Root::Int64, &Test1Root::SetInt64>("Int64").JsonName("int64");
    // As with Int32FromString, only the target type is declared, here the 64-bit one.
    t.Property<&Test1Root::Int64FromString, &Test1Root::SetInt64FromString>("Int64FromString")
        .JsonName("int64FromString");
    t.Property<&Test1Root::BooleanArray, &Test1Root::SetBooleanArray>("BooleanArray").JsonName("booleanArray");
    t.Property<&Test1Root::EmptyBooleanArray, &Test1Root::SetEmptyBooleanArray>("EmptyBooleanArray")
        .JsonName("emptyBooleanArray");
    t.Property<&Test1Root::NullBooleanArray, &Test1Root::SetNullBooleanArray>("NullBooleanArray")
        .JsonName("nullBooleanArray");
    t.Property<&Test1Root::Boolean, &Test1Root::SetBoolean>("Boolean").JsonName("boolean");
    // The target is bool, so a number has to be turned into true or false before the setter is
    // called.
    t.Property<&Test1Root::BooleanFromIntTrue, &Test1Root::SetBooleanFromIntTrue>("BooleanFromIntTrue")
        .JsonName("booleanFromIntTrue");
    t.Property<&Test1Root::BooleanFromIntFalse, &Test1Root::SetBooleanFromIntFalse>("BooleanFromIntFalse")
        .JsonName("booleanFromIntFalse");
    t.Property<&Test1Root::StringArray, &Test1Root::SetStringArray>("StringArray").JsonName("stringArray");
    t.Property<&Test1Root::EmptyStringArray, &Test1Root::SetEmptyStringArray>("EmptyStringArray")
        .JsonName("emptyStringArray");
    t.Property<&Test1Root::NullStringArray, &Test1Root::SetNullStringArray>("NullStringArray")
        .JsonName("nullStringArray");
    t.Property<&Test1Root::String, &Test1Root::SetString>("String").JsonName("string");
    // The target is std::string, so a number must reach the setter as text.
    t.Property<&Test1Root::StringFromInt, &Test1Root::SetStringFromInt>("StringFromInt").JsonName("stringFromInt");
    t.Property<&Test1Root::StringFromBool, &Test1Root::SetStringFromBool>("StringFromBool").JsonName("stringFromBool");
    t.Property<&Test1Root::StringEscape, &Test1Root::SetStringEscape>("StringEscape").JsonName("stringEscape");
    t.Property<&Test1Root::StringEncoded, &Test1Root::SetStringEncoded>("StringEncoded").JsonName("stringEncoded");
    // The one property with an explicit converter: DateTimeConverter is attached to this property
    // alone and not to engine::DateTime in general.
    t.Property<&Test1Root::DateTime, &Test1Root::SetDateTime>("DateTime")
        .JsonName("dateTime")
        .JsonConverter<DateTimeConverter>();
    t.Property<&Test1Root::ObjectArray, &Test1Root::SetObjectArray>("ObjectArray").JsonName("objectArray");
    t.Property<&Test1Root::EmptyObjectArray, &Test1Root::SetEmptyObjectArray>("EmptyObjectArray")
        .JsonName("emptyObjectArray");
    t.Property<&Test1Root::NullObjectArray, &Test1Root::SetNullObjectArray>("NullObjectArray")
        .JsonName("nullObjectArray");
    // Object lends a raw const pointer and SetObject takes a unique_ptr, so the pair shares no
    // common value type as the scalar pairs do.
    t.Property<&Test1Root::Object, &Test1Root::SetObject>("Object").JsonName("object");
    t.Property<&Test1Root::EmptyObject, &Test1Root::SetEmptyObject>("EmptyObject").JsonName("emptyObject");
    // The key differs from the property name: the JSON member signature lands in Dummy, and a
    // member called dummy has no property here.
    t.Property<&Test1Root::Dummy, &Test1Root::SetDummy>("Dummy").JsonName("signature");
}

}  // namespace Brisko::Json
