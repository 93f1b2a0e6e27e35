// Reading JSON text into the registered record classes (Test0Root, Test1Root): the deserializer
// against nlohmann/json (parse + from_json), RapidJSON (DOM parse + extraction) and simdjson
// On-Demand (extraction), and readers written by hand on simdjson On-Demand for each record shape
// (typed setters). The generic peers fill the same records through the same registered setters, so
// the figures compare reading the text and finding the properties. After the run a table gives the
// deserializer's throughput as a multiple of each peer's on the same text.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <simdjson.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "json/Deserializer.h"
#include "json/Test0Root.h"
#include "json/Test1Root.h"
#include "platform/reflection/ReflectedJson.h"
#include "platform/reflection/TypeOf.h"

namespace {

using namespace Brisko::Json;
using engine::AnyValue;
using engine::OwnedObject;
using engine::Type;
using engine::TypeKind;

// Reads the file byte for byte, in binary mode, so the size used for the throughput is the size on
// disk. A file that cannot be opened yields an empty string here, and the readers are the first to
// notice.
std::string ReadText(const char* name) {
    std::ifstream in(std::filesystem::path(QUILLO_SOURCE_DIR) / "Assets/Brisko/Json/Resources/Brisko/JsonTest" / name,
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A family register of the Test0Root shape: a root whose children are `people` persons, each with
// an address, two phone numbers, a spouse and two children of their own.
std::string MakeLargeDocument(int people) {
    // Every field is computed from i, so the document is the same in each run. For i = 8: last
    // name Family2, age 28, street number 9, city ending in 8, postal code 10008, mobile number
    // ending in 1056. The quotes in the street and the backslash in the city make the readers
    // handle escapes. Spouse and children are left for the caller to add.
    const auto person = [](int i, const char* role) {
        Test0Root p;
        p.SetFirstName(std::string(role) + std::to_string(i));
        p.SetLastName("Family" + std::to_string(i / 3));
        p.SetIsAlive(i % 7 != 0);
        p.SetAge(20 + i % 60);
        auto address = std::make_unique<Test0Address>();
        address->SetStreetAddress(std::to_string(1 + i % 200) + " Long Road \"East\"");
        address->SetCity("Town\\" + std::to_string(i % 40));
        address->SetState("Region " + std::to_string(i % 12));
        address->SetPostalCode(std::to_string(10000 + i));
        p.SetAddress(std::move(address));
        std::vector<Test0PhoneNumber> phones(2);
        phones[0].SetType("home");
        phones[0].SetNumber("+81 3 5555 " + std::to_string(1000 + i % 9000));
        phones[1].SetType("mobile");
        phones[1].SetNumber("+81 90 5555 " + std::to_string(1000 + (i * 7) % 9000));
        p.SetPhoneNumbers(std::move(phones));
        return p;
    };
    std::vector<Test0Root> children;
    children.reserve(static_cast<std::size_t>(people));
    for (int i = 0; i < people; ++i) {
        Test0Root p = person(i, "Person");
        // The spouse shares i and so repeats the person's last name and address. The second kid
        // uses i + 1 and can fall into the next family: for i = 2 the kids are Family0 and
        // Family1.
        p.SetSpouse(std::make_unique<Test0Root>(person(i, "Spouse")));
        std::vector<Test0Root> kids;
        kids.push_back(person(i, "Kid"));
        kids.push_back(person(i + 1, "Kid"));
        p.SetChildren(std::move(kids));
        children.push_back(std::move(p));
    }
    Test0Root root = person(0, "Root");
    // Each entry brings four persons (itself, a spouse, two kids), so 5000 people make 20,001
    // persons with the root.
    root.SetChildren(std::move(children));
    // An indent of 1 puts line breaks and spaces into the text, so skipping whitespace is part of
    // what is measured.
    return engine::ToJson(root).dump(1);
}

struct Texts {
    std::string test0 = ReadText("test0.json");
    std::string test1 = ReadText("test1.json");
    std::string large = MakeLargeDocument(5000);
};
// The texts are built on the first call and live until the program ends, so the benchmarks may
// hold references to them. That first call comes before a timed loop starts, which keeps file
// reading and document building out of the figures.
const Texts& GetTexts() {
    static const Texts texts;
    return texts;
}

// JSON name -> property of a registered type, own properties before inherited ones.
const std::unordered_map<std::string_view, const engine::PropertyInfo*>& PropertiesOf(const Type& type) {
    // The keys are views of the registered names and the values point at the registered
    // properties, so both must stay in place as long as the cache does. References to entries of
    // an unordered_map survive later insertions, which lets an extractor keep its own table while
    // nested records add theirs.
    static std::unordered_map<const Type*, std::unordered_map<std::string_view, const engine::PropertyInfo*>> cache;
    // The table is filled the first time a type is seen, walking from the type up through its
    // bases. try_emplace leaves an existing key alone, so a derived property hides an inherited
    // one of the same JSON name. Properties without a JSON name or a setter are left out, and
    // their fields are then skipped like unknown ones.
    auto [it, added] = cache.try_emplace(&type);
    if (added)
        for (const Type* t = &type; t; t = t->BaseType())
            for (const auto& p : t->Properties())
                if (p.jsonName && p.canWrite) it->second.try_emplace(*p.jsonName, &p);
    return it->second;
}

bool IsList(const Type& type) { return type.GenericDefinition() == &engine::GenericListDefinition(); }

// Shared by the generic peers and the hand-written reader. BM_SimdjsonTyped compares its records
// with the deserializer's, so a change to the time kind or zone here can make that check fail.
engine::DateTime FromUnixSeconds(std::int64_t seconds) {
    static const engine::DateTime epoch(1970, 1, 1, 0, 0, 0, engine::DateTimeKind::Utc);
    return epoch.AddSeconds(seconds).ToLocalTime();
}

// --- RapidJSON DOM to records ---

void ExtractRapid(const rapidjson::Value& object, const Type& type, void* target);

// Quoted numbers are accepted, so "42" gives 42; a string without leading digits makes stoll
// throw. An unsigned value beyond the int64 range is cast, and whatever is left, fractions and
// literals included, gives 0.
std::int64_t RapidInt(const rapidjson::Value& v) {
    if (v.IsInt64()) return v.GetInt64();
    if (v.IsString()) return std::stoll(v.GetString());
    return v.IsUint64() ? static_cast<std::int64_t>(v.GetUint64()) : 0;
}
// A value that is not a boolean counts as true when its integer is not zero: 1 is true, 0 and "0"
// are false.
bool RapidBool(const rapidjson::Value& v) { return v.IsBool() ? v.GetBool() : RapidInt(v) != 0; }
// The explicit length keeps any NUL characters inside the string. Numbers are formatted again from
// the parsed integer, because the DOM no longer holds their original text.
std::string RapidString(const rapidjson::Value& v) {
    if (v.IsString()) return std::string(v.GetString(), v.GetStringLength());
    if (v.IsBool()) return v.GetBool() ? "true" : "false";
    return std::to_string(RapidInt(v));
}

// Converts one JSON value to the type its property expects, and calls back into ExtractRapid for
// nested records. JSON null becomes an empty AnyValue whatever the type. Lists are tested before
// the switch on the kind.
AnyValue RapidValue(const rapidjson::Value& v, const Type& type) {
    if (v.IsNull()) return {};
    if (IsList(type)) {
        const Type& element = *type.GenericArguments()[0];
        // The vector's element type is whatever the converter returns. That is why the Int32 case
        // casts: without it the list would be a vector of int64.
        const auto read = [&v](auto one) {
            std::vector<decltype(one(v))> list;
            list.reserve(v.Size());
            for (const auto& e : v.GetArray()) list.push_back(one(e));
            return list;
        };
        switch (element.Kind()) {
            case TypeKind::Int32:
                return read([](const rapidjson::Value& e) { return static_cast<std::int32_t>(RapidInt(e)); });
            case TypeKind::Int64: return read([](const rapidjson::Value& e) { return RapidInt(e); });
            case TypeKind::Boolean: return read([](const rapidjson::Value& e) { return RapidBool(e); });
            case TypeKind::String: return read([](const rapidjson::Value& e) { return RapidString(e); });
            default: break;
        }
        // Other element types go through reflection. Each item is filled while it is still owned
        // here, and only then moved into the list.
        OwnedObject list = type.CreateInstance();
        for (const auto& e : v.GetArray()) {
            OwnedObject item = element.CreateInstance();
            ExtractRapid(e, element, item.Get());
            type.ListAppend(list, std::move(item));
        }
        return list;
    }
    switch (type.Kind()) {
        case TypeKind::Boolean: return RapidBool(v);
        case TypeKind::Int32: return static_cast<std::int32_t>(RapidInt(v));
        case TypeKind::Int64: return RapidInt(v);
        case TypeKind::String: return RapidString(v);
        case TypeKind::DateTime: return FromUnixSeconds(RapidInt(v));
        // Any remaining kind is treated as a nested record, so the JSON value must be an object.
        default: {
            OwnedObject object = type.CreateInstance();
            ExtractRapid(v, type, object.Get());
            return object;
        }
    }
}

// The setters take an untyped pointer, so target must really be an instance of type. Members with
// no matching property are ignored, and a name that occurs twice is set twice, in document order.
void ExtractRapid(const rapidjson::Value& object, const Type& type, void* target) {
    const auto& properties = PropertiesOf(type);
    for (const auto& member : object.GetObject()) {
        auto it = properties.find(std::string_view(member.name.GetString(), member.name.GetStringLength()));
        if (it != properties.end()) it->second->set(target, RapidValue(member.value, it->second->propertyType()));
    }
}

// Builds the whole DOM first and copies from it into the record afterwards; both steps are timed.
// The strings in the record are copies, so the document may be destroyed on return.
template <class T>
T ReadRapid(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    if (document.HasParseError()) throw std::runtime_error("RapidJSON: parse error");
    T record;
    ExtractRapid(document, engine::TypeOf<T>(), &record);
    return record;
}

// --- simdjson On-Demand to records ---

namespace od = simdjson::ondemand;

void ExtractSimd(od::object object, const Type& type, void* target);

// type() only looks at the value without consuming it, so the value can still be read afterwards.
// The string is copied because stoll needs a terminated string and the view is not one. A simdjson
// error is thrown when the result is converted.
std::int64_t SimdInt(od::value v) {
    if (v.type() == od::json_type::string) return std::stoll(std::string(std::string_view(v.get_string())));
    return v.get_int64();
}
bool SimdBool(od::value v) { return v.type() == od::json_type::boolean ? bool(v.get_bool()) : SimdInt(v) != 0; }
std::string SimdString(od::value v) {
    if (v.type() == od::json_type::string) return std::string(std::string_view(v.get_string()));
    // The raw token can include the whitespace that follows it, so 12 before a line break must be
    // trimmed to give "12". Literals such as true are copied as they are written.
    std::string_view raw = v.raw_json_token();
    while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= ' ') raw.remove_suffix(1);
    return std::string(raw);
}

// On-Demand reads the text forwards as values are asked for, so each value has to be consumed here
// before the caller moves to the next field or element.
AnyValue SimdValue(od::value v, const Type& type) {
    if (v.is_null()) return {};
    if (IsList(type)) {
        const Type& element = *type.GenericArguments()[0];
        // Nothing is reserved, since the array's length is not known until it has been walked.
        // declval names an element only to work out the converter's return type; it is not
        // evaluated.
        const auto read = [&v](auto one) {
            std::vector<decltype(one(std::declval<od::value>()))> list;
            for (auto e : v.get_array()) list.push_back(one(e.value()));
            return list;
        };
        switch (element.Kind()) {
            case TypeKind::Int32: return read([](od::value e) { return static_cast<std::int32_t>(SimdInt(e)); });
            case TypeKind::Int64: return read([](od::value e) { return SimdInt(e); });
            case TypeKind::Boolean: return read([](od::value e) { return SimdBool(e); });
            case TypeKind::String: return read([](od::value e) { return SimdString(e); });
            default: break;
        }
        OwnedObject list = type.CreateInstance();
        for (auto e : v.get_array()) {
            // The item must be filled before the loop advances, because advancing moves the parser
            // past this element.
            OwnedObject item = element.CreateInstance();
            ExtractSimd(e.get_object(), element, item.Get());
            type.ListAppend(list, std::move(item));
        }
        return list;
    }
    switch (type.Kind()) {
        case TypeKind::Boolean: return SimdBool(v);
        case TypeKind::Int32: return static_cast<std::int32_t>(SimdInt(v));
        case TypeKind::Int64: return SimdInt(v);
        case TypeKind::String: return SimdString(v);
        case TypeKind::DateTime: return FromUnixSeconds(SimdInt(v));
        default: {
            OwnedObject object = type.CreateInstance();
            ExtractSimd(v.get_object(), type, object.Get());
            return object;
        }
    }
}

// The key is looked up by its unescaped form, as the registered names hold no JSON escapes. The
// value of an unknown field is not converted; the iteration steps over it.
void ExtractSimd(od::object object, const Type& type, void* target) {
    const auto& properties = PropertiesOf(type);
    for (auto field : object) {
        auto it = properties.find(std::string_view(field.unescaped_key()));
        if (it != properties.end()) it->second->set(target, SimdValue(field.value(), it->second->propertyType()));
    }
}

// The parser is passed in so that its buffers are reused between iterations. The document refers
// to both the parser and the padded text, so a parser serves one document at a time; the record
// copies its strings and outlives both.
template <class T>
T ReadSimd(od::parser& parser, const simdjson::padded_string& text) {
    od::document document = parser.iterate(text);
    T record;
    ExtractSimd(document.get_object(), engine::TypeOf<T>(), &record);
    return record;
}

// --- simdjson On-Demand into the records through their typed setters, as a hand-written reader would ---

std::string TypedString(od::value v) { return std::string(std::string_view(v.get_string())); }

Test0Address TypedAddress(od::object object) {
    Test0Address a;
    for (auto field : object) {
        const std::string_view key = field.unescaped_key();
        od::value v = field.value();
        // A null field keeps the record's default value. The generic readers instead hand an empty
        // AnyValue to the setter.
        if (v.is_null()) continue;
        if (key == "streetAddress")
            a.SetStreetAddress(TypedString(v));
        else if (key == "city")
            a.SetCity(TypedString(v));
        else if (key == "state")
            a.SetState(TypedString(v));
        else if (key == "postalCode")
            a.SetPostalCode(TypedString(v));
    }
    return a;
}

// Calls itself for children and spouse, so the recursion is as deep as the persons are nested:
// three levels in the large document.
Test0Root TypedPerson(od::object object) {
    Test0Root p;
    for (auto field : object) {
        const std::string_view key = field.unescaped_key();
        od::value v = field.value();
        if (v.is_null()) continue;
        if (key == "firstName")
            p.SetFirstName(TypedString(v));
        else if (key == "lastName")
            p.SetLastName(TypedString(v));
        else if (key == "isAlive")
            p.SetIsAlive(v.get_bool());
        else if (key == "age")
            p.SetAge(static_cast<std::int32_t>(std::int64_t(v.get_int64())));
        else if (key == "address")
            p.SetAddress(std::make_unique<Test0Address>(TypedAddress(v.get_object())));
        else if (key == "phoneNumbers") {
            std::vector<Test0PhoneNumber> phones;
            for (auto e : v.get_array()) {
                // This reference holds until the next emplace_back may move the vector's storage,
                // so the phone is completed within the same pass.
                Test0PhoneNumber& phone = phones.emplace_back();
                for (auto f : e.get_object()) {
                    const std::string_view k = f.unescaped_key();
                    if (k == "type")
                        phone.SetType(TypedString(f.value()));
                    else if (k == "number")
                        phone.SetNumber(TypedString(f.value()));
                }
            }
            p.SetPhoneNumbers(std::move(phones));
        } else if (key == "children") {
            std::vector<Test0Root> children;
            for (auto e : v.get_array()) children.push_back(TypedPerson(e.get_object()));
            p.SetChildren(std::move(children));
        } else if (key == "spouse") {
            p.SetSpouse(std::make_unique<Test0Root>(TypedPerson(v.get_object())));
        }
    }
    return p;
}

// Test1Root's texts carry numbers in quotes, booleans as numbers and bare numbers or literals for
// strings; the hand-written reader takes them as the deserializer does.
std::int64_t TypedInt(od::value v) {
    // Quoted numbers are parsed in place, without the string copy that SimdInt makes. Both
    // branches are converted to int64 so that they have one type; the conversion throws if the
    // value is not an integer.
    return v.type() == od::json_type::string ? std::int64_t(v.get_int64_in_string()) : std::int64_t(v.get_int64());
}
bool TypedBool(od::value v) { return v.type() == od::json_type::boolean ? bool(v.get_bool()) : TypedInt(v) != 0; }
// Unquoted values keep their spelling: 12 becomes "12" and true becomes "true".
std::string TypedLenientString(od::value v) {
    if (v.type() == od::json_type::string) return TypedString(v);
    std::string_view raw = v.raw_json_token();
    while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= ' ') raw.remove_suffix(1);
    return std::string(raw);
}
// E is named by the caller because TypedInt returns int64 for both integer widths; the cast
// narrows the elements for an int32 list.
template <class E, class Read>
std::vector<E> TypedList(od::value v, Read read) {
    std::vector<E> list;
    for (auto e : v.get_array()) list.push_back(static_cast<E>(read(e.value())));
    return list;
}
Test1Object TypedTest1Object(od::object object) {
    Test1Object o;
    for (auto field : object) {
        od::value v = field.value();
        // The key here is the four-letter name "null", not a JSON null. The field is stored only
        // if its value is not null itself.
        if (field.unescaped_key() == std::string_view("null") && !v.is_null()) o.SetNull(TypedString(v));
    }
    return o;
}
std::vector<Test1Object> TypedTest1Objects(od::value v) {
    std::vector<Test1Object> list;
    for (auto e : v.get_array()) list.push_back(TypedTest1Object(e.get_object()));
    return list;
}

Test1Root TypedTest1Root(od::object object) {
    Test1Root r;
    for (auto field : object) {
        const std::string_view key = field.unescaped_key();
        od::value v = field.value();
        // This must come before the chain: get_array and get_object raise an error on null, while
        // a skipped field just keeps its default. Note that the key "signature" goes to SetDummy.
        if (v.is_null()) continue;
        if (key == "int32Array")
            r.SetInt32Array(TypedList<std::int32_t>(v, TypedInt));
        else if (key == "emptyInt32Array")
            r.SetEmptyInt32Array(TypedList<std::int32_t>(v, TypedInt));
        else if (key == "nullInt32Array")
            r.SetNullInt32Array(TypedList<std::int32_t>(v, TypedInt));
        else if (key == "int32")
            r.SetInt32(static_cast<std::int32_t>(TypedInt(v)));
        else if (key == "int32FromString")
            r.SetInt32FromString(static_cast<std::int32_t>(TypedInt(v)));
        else if (key == "int64Array")
            r.SetInt64Array(TypedList<std::int64_t>(v, TypedInt));
        else if (key == "emptyInt64Array")
            r.SetEmptyInt64Array(TypedList<std::int64_t>(v, TypedInt));
        else if (key == "nullInt64Array")
            r.SetNullInt64Array(TypedList<std::int64_t>(v, TypedInt));
        else if (key == "int64")
            r.SetInt64(TypedInt(v));
        else if (key == "int64FromString")
            r.SetInt64FromString(TypedInt(v));
        else if (key == "booleanArray")
            r.SetBooleanArray(TypedList<bool>(v, TypedBool));
        else if (key == "emptyBooleanArray")
            r.SetEmptyBooleanArray(TypedList<bool>(v, TypedBool));
        else if (key == "nullBooleanArray")
            r.SetNullBooleanArray(TypedList<bool>(v, TypedBool));
        else if (key == "boolean")
            r.SetBoolean(TypedBool(v));
        else if (key == "booleanFromIntTrue")
            r.SetBooleanFromIntTrue(TypedBool(v));
        else if (key == "booleanFromIntFalse")
            r.SetBooleanFromIntFalse(TypedBool(v));
        else if (key == "stringArray")
            r.SetStringArray(TypedList<std::string>(v, TypedLenientString));
        else if (key == "emptyStringArray")
            r.SetEmptyStringArray(TypedList<std::string>(v, TypedLenientString));
        else if (key == "nullStringArray")
            r.SetNullStringArray(TypedList<std::string>(v, TypedLenientString));
        else if (key == "string")
            r.SetString(TypedLenientString(v));
        else if (key == "stringFromInt")
            r.SetStringFromInt(TypedLenientString(v));
        else if (key == "stringFromBool")
            r.SetStringFromBool(TypedLenientString(v));
        else if (key == "stringEscape")
            r.SetStringEscape(TypedLenientString(v));
        else if (key == "stringEncoded")
            r.SetStringEncoded(TypedLenientString(v));
        else if (key == "dateTime")
            r.SetDateTime(FromUnixSeconds(TypedInt(v)));
        else if (key == "objectArray")
            r.SetObjectArray(TypedTest1Objects(v));
        else if (key == "emptyObjectArray")
            r.SetEmptyObjectArray(TypedTest1Objects(v));
        else if (key == "nullObjectArray")
            r.SetNullObjectArray(TypedTest1Objects(v));
        else if (key == "object")
            r.SetObject(std::make_unique<Test1Object>(TypedTest1Object(v.get_object())));
        else if (key == "emptyObject")
            r.SetEmptyObject(std::make_unique<Test1Object>(TypedTest1Object(v.get_object())));
        else if (key == "signature")
            r.SetDummy(TypedLenientString(v));
    }
    return r;
}

// The unused pointer selects the overload by record type, which lets BM_SimdjsonTyped stay one
// template.
Test0Root ReadTyped(od::object object, const Test0Root*) { return TypedPerson(object); }
Test1Root ReadTyped(od::object object, const Test1Root*) { return TypedTest1Root(object); }

// --- benchmarks ---

const std::string& TextOf(int which) {
    const Texts& t = GetTexts();
    // Any index other than 0 or 1 selects the large document.
    return which == 0 ? t.test0 : which == 1 ? t.test1 : t.large;
}

template <class T>
void Run(benchmark::State& state, const std::string& text, const auto& readOnce) {
    // DoNotOptimize keeps the unused result from being optimised away. The record is destroyed at
    // the end of each pass, so freeing it counts in the time of every reader alike.
    for (auto _ : state) benchmark::DoNotOptimize(readOnce());
    // This produces the bytes_per_second counter that RatioReporter reads. The size is that of the
    // plain text, without simdjson's padding.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

template <class T>
void BM_Deserializer(benchmark::State& state) {
    const std::string& text = TextOf(static_cast<int>(state.range(0)));
    // Made once outside the loop, so constructing it is not timed.
    Deserializer deserializer(std::nullopt, 4);
    Run<T>(state, text, [&] { return deserializer.Deserialize<T>(text); });
}

template <class T>
void BM_Nlohmann(benchmark::State& state) {
    const std::string& text = TextOf(static_cast<int>(state.range(0)));
    Run<T>(state, text, [&] { return engine::FromJson<T>(nlohmann::json::parse(text)); });
}

template <class T>
void BM_RapidJson(benchmark::State& state) {
    const std::string& text = TextOf(static_cast<int>(state.range(0)));
    Run<T>(state, text, [&] { return ReadRapid<T>(text); });
}

template <class T>
void BM_SimdjsonOnDemand(benchmark::State& state) {
    const std::string& text = TextOf(static_cast<int>(state.range(0)));
    // simdjson needs spare bytes after the text, so it gets a padded copy. The copy is made before
    // the loop and is not charged to simdjson.
    const simdjson::padded_string padded(text);
    od::parser parser;
    Run<T>(state, text, [&] { return ReadSimd<T>(parser, padded); });
}

template <class T>
void BM_SimdjsonTyped(benchmark::State& state) {
    const std::string& text = TextOf(static_cast<int>(state.range(0)));
    const simdjson::padded_string padded(text);
    od::parser parser;
    const auto read = [&] {
        od::document document = parser.iterate(padded);
        return ReadTyped(document.get_object(), static_cast<const T*>(nullptr));
    };
    // A reader that skipped part of the work would not be a peer.
    Deserializer deserializer(std::nullopt, 4);
    // Both records are written back to JSON and compared before any timing. A mismatch ends the
    // benchmark with an error, the reporter then leaves the run out, and its column in the table
    // shows 0.
    if (engine::ToJson(read()) != engine::ToJson(*deserializer.Deserialize<T>(text))) {
        state.SkipWithError("the hand-written reader's records differ from the deserializer's");
        return;
    }
    Run<T>(state, text, read);
}

// Arguments: 0 = test0, 1 = test1, 2 = the large document.
BENCHMARK(BM_Deserializer<Test0Root>)->Arg(0)->Arg(2);
// RatioReporter takes these names apart, so a new benchmark needs the BM_ prefix and a numeric
// argument at the end.
BENCHMARK(BM_Nlohmann<Test0Root>)->Arg(0)->Arg(2);
BENCHMARK(BM_RapidJson<Test0Root>)->Arg(0)->Arg(2);
BENCHMARK(BM_SimdjsonOnDemand<Test0Root>)->Arg(0)->Arg(2);
BENCHMARK(BM_SimdjsonTyped<Test0Root>)->Arg(0)->Arg(2);
BENCHMARK(BM_Deserializer<Test1Root>)->Arg(1);
BENCHMARK(BM_Nlohmann<Test1Root>)->Arg(1);
BENCHMARK(BM_RapidJson<Test1Root>)->Arg(1);
BENCHMARK(BM_SimdjsonOnDemand<Test1Root>)->Arg(1);
BENCHMARK(BM_SimdjsonTyped<Test1Root>)->Arg(1);

// Console output as usual, then the deserializer's throughput as a multiple of each peer's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions the median replaces the single runs.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Mean, deviation and failed runs are dropped. The median arrives after the single
            // runs under the same run name, so it overwrites their entry.
            if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
            const std::string name = run.run_name.str();
            const auto slash = name.rfind('/');
            // For "BM_RapidJson<Test0Root>/2" the bracket is at 12 and the slash at 23, which
            // gives peer "RapidJson", type "<Test0Root>" and row "<Test0Root>/2". A name without a
            // bracket makes find return npos, so min falls back to the slash.
            const auto open = std::min(name.find('<'), slash);
            const std::string peer = name.substr(3, open - 3);
            const std::string type = open < slash ? name.substr(open, name.find('>') - open + 1) : "<Test0Root>";
            const std::string text = type + name.substr(slash);
            // Rows are keyed by text and columns by reader, so results can arrive in any order.
            // at() throws if a benchmark did not set its bytes processed.
            bytesPerSecond_[text][peer] = run.counters.at("bytes_per_second");
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-16s %10s %10s %10s %12s %14s  (ours / peer)\n", "text", "ours MB/s", "nlohmann", "RapidJSON",
                    "simdjson-OD", "simdjson-typed");
        for (const auto& entry : bytesPerSecond_) {
            // Not a structured binding: the lambda below captures peers, which clang 14 refuses for one.
            const std::string& text = entry.first;
            const auto& peers = entry.second;
            // A reader that did not run, for instance because of a filter, counts as 0 instead of
            // failing the table.
            const double ours = peers.count("Deserializer") ? peers.at("Deserializer") : 0.0;
            // Above 1 the deserializer is faster: 300 MB/s against a peer's 200 gives 1.5. The
            // check for a positive figure avoids a division by zero.
            const auto ratio = [&](const char* peer) {
                return peers.count(peer) && peers.at(peer) > 0 ? ours / peers.at(peer) : 0.0;
            };
            std::printf("%-16s %10.1f %10.3f %10.3f %12.3f %14.3f\n", text.c_str(), ours / 1e6, ratio("Nlohmann"),
                        ratio("RapidJson"), ratio("SimdjsonOnDemand"), ratio("SimdjsonTyped"));
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> bytesPerSecond_;
};

}  // namespace

int main(int argc, char** argv) {
    // Removes the library's own flags from argv, so whatever remains is unrecognised and stops the
    // program with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    // The reporter given here replaces the default console one, which is why its overrides call
    // ConsoleReporter first.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
