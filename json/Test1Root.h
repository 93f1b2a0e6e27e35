/*
 * Keeps each test case in a member of its own, with accessors that only store and lend, so any
 * conversion must be finished before a setter runs. Three shapes recur: plain values for scalars
 * and strings, std::optional around a vector so that no list and an empty list stay distinct, and
 * unique_ptr for single objects. The unique_ptr members rule out copying the record. Reflect ties
 * each accessor pair to its JSON key.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "json/Test1Object.h"
#include "platform/core/DateTime.h"
#include "platform/reflection/TypeBuilder.h"

namespace Brisko::Json {

/// The second JSON test text: one property per case the deserializer handles (full, empty and null
/// lists of each element kind, numbers and booleans in other forms, escapes, a date, objects).
class Test1Root {
public:
    // Check has_value() before reading elements; an engaged optional may still hold a vector of
    // size 0.
    const std::optional<std::vector<std::int32_t>>& Int32Array() const { return int32Array_; }
    // Replaces the whole list, and std::nullopt removes it; elements are never merged with the old
    // ones.
    void SetInt32Array(std::optional<std::vector<std::int32_t>> value) { int32Array_ = std::move(value); }
    // An empty list reads as has_value() true with size() 0, whereas a missing one reads as
    // has_value() false.
    const std::optional<std::vector<std::int32_t>>& EmptyInt32Array() const { return emptyInt32Array_; }
    void SetEmptyInt32Array(std::optional<std::vector<std::int32_t>> value) { emptyInt32Array_ = std::move(value); }
    // Nothing here forces this to stay null: the setter accepts a filled list just as the other
    // list setters do.
    const std::optional<std::vector<std::int32_t>>& NullInt32Array() const { return nullInt32Array_; }
    void SetNullInt32Array(std::optional<std::vector<std::int32_t>> value) { nullInt32Array_ = std::move(value); }
    std::int32_t Int32() const { return int32_; }
    void SetInt32(std::int32_t value) { int32_ = value; }
    std::int32_t Int32FromString() const { return int32FromString_; }
    // Takes a finished number: text such as "42" must have been parsed to 42 by the caller.
    void SetInt32FromString(std::int32_t value) { int32FromString_ = value; }
    const std::optional<std::vector<std::int64_t>>& Int64Array() const { return int64Array_; }
    void SetInt64Array(std::optional<std::vector<std::int64_t>> value) { int64Array_ = std::move(value); }
    const std::optional<std::vector<std::int64_t>>& EmptyInt64Array() const { return emptyInt64Array_; }
    void SetEmptyInt64Array(std::optional<std::vector<std::int64_t>> value) { emptyInt64Array_ = std::move(value); }
    const std::optional<std::vector<std::int64_t>>& NullInt64Array() const { return nullInt64Array_; }
    void SetNullInt64Array(std::optional<std::vector<std::int64_t>> value) { nullInt64Array_ = std::move(value); }
    std::int64_t Int64() const { return int64_; }
    // The value should not pass through a double on its way here: 9007199254740993 (2^53 + 1)
    // would arrive as 9007199254740992.
    void SetInt64(std::int64_t value) { int64_ = value; }
    std::int64_t Int64FromString() const { return int64FromString_; }
    void SetInt64FromString(std::int64_t value) { int64FromString_ = value; }
    // std::vector<bool> is a packed specialisation, so its elements cannot be bound to a bool& or
    // reached through data() as in the other lists.
    const std::optional<std::vector<bool>>& BooleanArray() const { return booleanArray_; }
    void SetBooleanArray(std::optional<std::vector<bool>> value) { booleanArray_ = std::move(value); }
    const std::optional<std::vector<bool>>& EmptyBooleanArray() const { return emptyBooleanArray_; }
    void SetEmptyBooleanArray(std::optional<std::vector<bool>> value) { emptyBooleanArray_ = std::move(value); }
    const std::optional<std::vector<bool>>& NullBooleanArray() const { return nullBooleanArray_; }
    void SetNullBooleanArray(std::optional<std::vector<bool>> value) { nullBooleanArray_ = std::move(value); }
    bool Boolean() const { return boolean_; }
    void SetBoolean(bool value) { boolean_ = value; }
    bool BooleanFromIntTrue() const { return booleanFromIntTrue_; }
    // The parameter is bool, so passing an integer converts implicitly: 0 gives false and any
    // other number, 2 included, gives true.
    void SetBooleanFromIntTrue(bool value) { booleanFromIntTrue_ = value; }
    bool BooleanFromIntFalse() const { return booleanFromIntFalse_; }
    void SetBooleanFromIntFalse(bool value) { booleanFromIntFalse_ = value; }
    const std::optional<std::vector<std::string>>& StringArray() const { return stringArray_; }
    void SetStringArray(std::optional<std::vector<std::string>> value) { stringArray_ = std::move(value); }
    const std::optional<std::vector<std::string>>& EmptyStringArray() const { return emptyStringArray_; }
    void SetEmptyStringArray(std::optional<std::vector<std::string>> value) { emptyStringArray_ = std::move(value); }
    const std::optional<std::vector<std::string>>& NullStringArray() const { return nullStringArray_; }
    void SetNullStringArray(std::optional<std::vector<std::string>> value) { nullStringArray_ = std::move(value); }
    const std::string& String() const { return string_; }
    void SetString(std::string value) { string_ = std::move(value); }
    const std::string& StringFromInt() const { return stringFromInt_; }
    // Stored as text, so the spelling counts: "7" and "07" would be two different values.
    void SetStringFromInt(std::string value) { stringFromInt_ = std::move(value); }
    const std::string& StringFromBool() const { return stringFromBool_; }
    void SetStringFromBool(std::string value) { stringFromBool_ = std::move(value); }
    // The string carries its own length, so an embedded zero byte survives here but would cut the
    // text short for a reader of c_str().
    const std::string& StringEscape() const { return stringEscape_; }
    void SetStringEscape(std::string value) { stringEscape_ = std::move(value); }
    const std::string& StringEncoded() const { return stringEncoded_; }
    void SetStringEncoded(std::string value) { stringEncoded_ = std::move(value); }
    // Inside this class the plain name DateTime means this method, hence the qualified
    // engine::DateTime for the type.
    const engine::DateTime& DateTime() const { return dateTime_; }
    // Assigned by copy, unlike the strings and lists, which are moved in.
    void SetDateTime(engine::DateTime value) { dateTime_ = value; }
    const std::optional<std::vector<Test1Object>>& ObjectArray() const { return objectArray_; }
    // Moving hands over the vector's buffer, so the objects themselves are not copied one by one.
    void SetObjectArray(std::optional<std::vector<Test1Object>> value) { objectArray_ = std::move(value); }
    const std::optional<std::vector<Test1Object>>& EmptyObjectArray() const { return emptyObjectArray_; }
    void SetEmptyObjectArray(std::optional<std::vector<Test1Object>> value) { emptyObjectArray_ = std::move(value); }
    const std::optional<std::vector<Test1Object>>& NullObjectArray() const { return nullObjectArray_; }
    void SetNullObjectArray(std::optional<std::vector<Test1Object>> value) { nullObjectArray_ = std::move(value); }
    // Null until an object is set; the pointer is only lent and must not be deleted.
    const Test1Object* Object() const { return object_.get(); }
    // Frees the object held before, so pointers from earlier Object calls must not be used
    // afterwards.
    void SetObject(std::unique_ptr<Test1Object> value) { object_ = std::move(value); }
    // An object without content is still a non-null pointer, to a Test1Object whose Null() has no
    // value; a null pointer means no object.
    const Test1Object* EmptyObject() const { return emptyObject_.get(); }
    void SetEmptyObject(std::unique_ptr<Test1Object> value) { emptyObject_ = std::move(value); }
    // Reflect publishes this under the JSON key signature, so a search for that key does not lead
    // here by name.
    const std::string& Dummy() const { return dummy_; }
    void SetDummy(std::string value) { dummy_ = std::move(value); }

    // An accessor pair added to the class stays unknown to the type builder until it is also
    // listed in Reflect.
    static void Reflect(engine::TypeBuilder<Test1Root>& t);

private:
    std::optional<std::vector<std::int32_t>> int32Array_;
    std::optional<std::vector<std::int32_t>> emptyInt32Array_;
    // Starts disengaged like the other lists, so a null list looks the same as one whose setter
    // was never called.
    std::optional<std::vector<std::int32_t>> nullInt32Array_;
    std::int32_t int32_ = 0;
    // The initializer matters: without it a default-initialised record would hold an indeterminate
    // number.
    std::int32_t int32FromString_ = 0;
    std::optional<std::vector<std::int64_t>> int64Array_;
    std::optional<std::vector<std::int64_t>> emptyInt64Array_;
    std::optional<std::vector<std::int64_t>> nullInt64Array_;
    std::int64_t int64_ = 0;
    // Reads 0 both before any set and after a set to 0; the member cannot tell the two apart.
    std::int64_t int64FromString_ = 0;
    std::optional<std::vector<bool>> booleanArray_;
    std::optional<std::vector<bool>> emptyBooleanArray_;
    std::optional<std::vector<bool>> nullBooleanArray_;
    bool boolean_ = false;
    bool booleanFromIntTrue_ = false;
    // False is also the starting value, so reading false does not show that the setter ran.
    bool booleanFromIntFalse_ = false;
    std::optional<std::vector<std::string>> stringArray_;
    std::optional<std::vector<std::string>> emptyStringArray_;
    std::optional<std::vector<std::string>> nullStringArray_;
    // Strings start empty and have no null state, unlike the lists and objects.
    std::string string_;
    std::string stringFromInt_;
    std::string stringFromBool_;
    std::string stringEscape_;
    std::string stringEncoded_;
    engine::DateTime dateTime_;
    std::optional<std::vector<Test1Object>> objectArray_;
    std::optional<std::vector<Test1Object>> emptyObjectArray_;
    std::optional<std::vector<Test1Object>> nullObjectArray_;
    std::unique_ptr<Test1Object> object_;
    // Separate from object_, so both can be present at once and each is freed with the record.
    std::unique_ptr<Test1Object> emptyObject_;
    std::string dummy_;
};

}  // namespace Brisko::Json
