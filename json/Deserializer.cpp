#include "json/Deserializer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Brisko::Json {

using engine::AnyValue;
using engine::OwnedObject;
using engine::Type;
using engine::TypeKind;

namespace {

[[gnu::always_inline]] inline void AppendUtf8(MinimumStringBuilder& out, char32_t cp) {
    if (cp < 0x80) {
        out.Add(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.Add(static_cast<char>(0xC0 | (cp >> 6)));
        out.Add(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.Add(static_cast<char>(0xE0 | (cp >> 12)));
        out.Add(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.Add(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.Add(static_cast<char>(0xF0 | (cp >> 18)));
        out.Add(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.Add(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.Add(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The scans below look at 16 bytes at a time where they can, never past size.

/// The index of the first byte at or after i above U+0020, or size.
inline std::size_t FindNonSpace(const char* text, std::size_t i, std::size_t size) {
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(0x20);
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const unsigned spaces =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, space), space)));
        if (spaces != 0xFFFFu) return i + static_cast<std::size_t>(__builtin_ctz(~spaces));
    }
#endif
    for (; i < size; ++i)
        if (static_cast<unsigned char>(text[i]) > 0x20) return i;
    return size;
}

/// The index of the first quote or backslash at or after i, or size; isQuote tells which it is.
/// The answer comes from the scan itself, so no reload of the byte has to wait for the index.
inline std::size_t FindQuoteOrBackslash(const char* text, std::size_t i, std::size_t size, bool& isQuote) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const unsigned quotes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote)));
        const unsigned found = quotes | static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, backslash)));
        if (found) {
            isQuote = (quotes & (found & (0u - found))) != 0;
            return i + static_cast<std::size_t>(__builtin_ctz(found));
        }
    }
#endif
    for (; i < size; ++i)
        if (text[i] == '"' || text[i] == '\\') {
            isQuote = text[i] == '"';
            return i;
        }
    isQuote = false;
    return size;
}

/// For the string whose opening quote is at pos: when no backslash comes before its closing quote,
/// its text, with pos moved past that quote; otherwise false, with pos unchanged.
inline bool ReadPlainString(const char* text, std::size_t size, std::size_t& pos, std::string_view& out) {
    bool isQuote;
    const std::size_t end = FindQuoteOrBackslash(text, pos + 1, size, isQuote);
    if (!isQuote) return false;
    out = {text + pos + 1, end - pos - 1};
    pos = end + 1;
    return true;
}

/// Whitespace, then a string without backslashes, both within the 32 bytes from pos: the string's
/// text, with pos moved past its closing quote; otherwise false, with pos unchanged. One pass over
/// the window instead of two scans, each waiting for the other.
inline bool ReadSpacedPlainString(const char* text, std::size_t size, std::size_t& pos, std::string_view& out) {
#if defined(__SSE2__)
    if (size < 32 || pos > size - 32) return false;
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + pos));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + pos + 16));
    const auto bits = [&low, &high](auto match) {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(match(low))) |
               static_cast<std::uint32_t>(_mm_movemask_epi8(match(high))) << 16;
    };
    const __m128i space = _mm_set1_epi8(0x20);
    const std::uint32_t tokens = ~bits([&space](__m128i v) { return _mm_cmpeq_epi8(_mm_max_epu8(v, space), space); });
    if (tokens == 0) return false;
    const unsigned open = static_cast<unsigned>(__builtin_ctz(tokens));
    const std::uint32_t quotes = bits([](__m128i v) { return _mm_cmpeq_epi8(v, _mm_set1_epi8('"')); });
    if (open == 31 || !((quotes >> open) & 1u)) return false;
    const std::uint32_t after = quotes >> (open + 1);
    if (after == 0) return false;
    const unsigned length = static_cast<unsigned>(__builtin_ctz(after));
    const std::uint32_t backslashes = bits([](__m128i v) { return _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')); });
    if ((backslashes >> (open + 1)) & ((1u << length) - 1u)) return false;
    out = {text + pos + open + 1, length};
    pos += open + length + 2;
    return true;
#else
    (void)text, (void)size, (void)pos, (void)out;
    return false;
#endif
}

}  // namespace

class Deserializer::DepthGuard {
public:
    explicit DepthGuard(Deserializer& d) : d_(d) {
        if (++d_.depth > kMaxDepth) {
            --d_.depth;
            d_.Throw("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
        }
    }
    ~DepthGuard() { --d_.depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    Deserializer& d_;
};

// --- accessors and type information ---

Deserializer::PropertyAccessorDefault::PropertyAccessorDefault(const engine::PropertyInfo& propertyInfo,
                                                               const engine::Type& declaringType)
    : propertyInfo(&propertyInfo), type(&propertyInfo.propertyType()), declaringType(&declaringType) {}

void* Deserializer::PropertyAccessorDefault::CastToBase(const engine::InstanceRef& target) const {
    void* object = target.type ? target.type->CastTo(*declaringType, target.object) : nullptr;
    if (!object)
        throw std::invalid_argument("property " + propertyInfo->name + " of " + declaringType->FullName() +
                                    " set on an object of another type");
    return object;
}

namespace {

/// The property's typed store when it has one, else its generic store with the value boxed.
template <class Typed, class Box, class... Value>
void StoreTyped(const Typed& typed, const engine::PropertyInfo& property, void* object, Box box, Value&&... value) {
    if (typed)
        typed(object, std::forward<Value>(value)...);
    else
        property.set(object, box(std::forward<Value>(value)...));
}

}  // namespace

void Deserializer::PropertyAccessorDefault::Set(const engine::InstanceRef& target, AnyValue&& value) {
    propertyInfo->set(Cast(target), std::move(value));
}

void Deserializer::PropertyAccessorDefault::SetString(const engine::InstanceRef& target, std::string_view value) {
    StoreTyped(propertyInfo->setString, *propertyInfo, Cast(target), [](std::string_view v) { return AnyValue(std::string(v)); }, value);
}

void Deserializer::PropertyAccessorDefault::SetInteger(const engine::InstanceRef& target, std::int64_t value) {
    StoreTyped(propertyInfo->setInteger, *propertyInfo, Cast(target), [this](std::int64_t v) { return IntegerValue(*type, v); }, value);
}

void Deserializer::PropertyAccessorDefault::SetBoolean(const engine::InstanceRef& target, bool value) {
    StoreTyped(propertyInfo->setBoolean, *propertyInfo, Cast(target), [](bool v) { return AnyValue(v); }, value);
}

void Deserializer::PropertyAccessorDefault::SetObject(const engine::InstanceRef& target, OwnedObject&& value) {
    StoreTyped(propertyInfo->setObject, *propertyInfo, Cast(target), [](OwnedObject&& v) { return AnyValue(std::move(v)); },
               std::move(value));
}

void Deserializer::PropertyAccessorDefault::SetNull(const engine::InstanceRef& target) {
    StoreTyped(propertyInfo->setNull, *propertyInfo, Cast(target), [] { return AnyValue(); });
}

inline std::size_t Deserializer::TypeInfo::StartKeys() {
    const std::size_t slots = propertyAccessors.SlotCount();
    if (nextKeys.size() != slots + 2 || nextKeysCount != propertyAccessors.Count()) {
        nextKeys.assign(slots + 2, KeyGuess{});
        nextKeysCount = propertyAccessors.Count();
    }
    return slots;
}

inline Deserializer::IPropertyAccessor* Deserializer::TypeInfo::FindAccessorAfter(std::size_t& previous,
                                                                                  std::string_view nameInJson,
                                                                                  bool wideReadable) {
    KeyGuess& guess = nextKeys[previous];
    if (guess.slot >= 0 && guess.length == nameInJson.size()) {
        const std::size_t slot = static_cast<std::size_t>(guess.slot);
        bool equal;
#if defined(__SSE2__)
        if (wideReadable && nameInJson.size() <= 16) {
            // Bytes past the key are masked off; the head holds zeros there.
            static constexpr unsigned char kMasks[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
            const __m128i key = _mm_and_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(nameInJson.data())),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(kMasks + 16 - nameInJson.size())));
            const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(guess.head.data()));
            equal = _mm_movemask_epi8(_mm_cmpeq_epi8(key, head)) == 0xFFFF;
        } else
#endif
            equal = detail::StringKeyTraits::Equal(propertyAccessors.KeyAt(slot), nameInJson);
        (void)wideReadable;
        if (equal) {
            previous = slot;
            return propertyAccessors.ValueAt(slot);
        }
    }
    const std::ptrdiff_t found = propertyAccessors.FindSlot(nameInJson);
    guess = KeyGuess{};
    if (found < 0) {
        previous = propertyAccessors.SlotCount() + 1;
        return nullptr;
    }
    previous = static_cast<std::size_t>(found);
    const std::string& key = propertyAccessors.KeyAt(previous);
    guess.slot = static_cast<std::int32_t>(found);
    guess.length = static_cast<std::uint32_t>(key.size());
    std::memcpy(guess.head.data(), key.data(), std::min<std::size_t>(key.size(), guess.head.size()));
    return propertyAccessors.ValueAt(previous);
}

Deserializer::TypeInfo::TypeInfo(const engine::Type& type, Creator typeCreator, AccessorCreator accessorCreator)
    : typeCreator(typeCreator ? typeCreator : Creator([&type] { return type.CreateInstance(); })),
      defaultCreator(!typeCreator),  // the parameter, still intact: the line above copied it
      propertyAccessors(static_cast<std::int32_t>(3 * type.Properties().size()), 0.5f),
      type(&type),
      typeCode(type.Kind()) {
    ownAccessors.reserve(type.Properties().size());
    for (const engine::PropertyInfo& property : type.Properties()) {
        if (!property.canWrite || !property.jsonName) continue;
        std::unique_ptr<IPropertyAccessor> accessor;
        if (accessorCreator) accessor = accessorCreator(property.propertyType(), property);
        if (!accessor) accessor = std::make_unique<PropertyAccessorDefault>(property, type);
        propertyAccessors.Add(*property.jsonName, accessor.get());
        ownAccessors.push_back(std::move(accessor));
    }
    if (type.IsConstructedGeneric() && type.GenericDefinition() == &engine::GenericListDefinition()) {
        isList = true;
        const auto arguments = type.GenericArguments();
        if (arguments.size() != 1)
            throw std::runtime_error("unexpected generic argument count " + std::to_string(arguments.size()) +
                                     " type=" + type.FullName());
        elementType = arguments[0];
        elementTypeCode = elementType->Kind();
    }
}

Deserializer::Deserializer(std::optional<std::vector<std::unique_ptr<TypeInfo>>> typeInfos,
                           std::int32_t initialArrayCapacity)
    : initialArrayCapacity(initialArrayCapacity),
      typeInfoMap(typeInfos ? static_cast<std::int32_t>(3 * typeInfos->size()) : 8, 0.5f),
      stringDecodeBuffer(1024),
      serial([] {
          static std::atomic<std::uint64_t> next{1};
          return next.fetch_add(1, std::memory_order_relaxed);
      }()) {
    if (!typeInfos) return;
    typeInfoStore.reserve(typeInfos->size());
    for (auto& entry : *typeInfos) {
        TypeInfo* kept = nullptr;
        typeInfoMap.AddOrGet(*entry->type, entry.get(), kept);
        typeInfoStore.push_back(std::move(entry));
    }
    // Merging may cache base types, so it runs once every seed is in place.
    const std::size_t seeds = typeInfoStore.size();
    for (std::size_t i = 0; i < seeds; ++i) MergeBaseProperties(*typeInfoStore[i]);
}

Deserializer::TypeInfo& Deserializer::MakeAndCacheTypeInfo(const Type& type) {
    std::unique_ptr<TypeInfo> info = MakeTypeInfo(type);
    MergeBaseProperties(*info);
    typeInfoStore.reserve(typeInfoStore.size() + 1);
    typeInfoMap.Add(type, info.get());
    typeInfoStore.push_back(std::move(info));
    return *typeInfoStore.back();
}

std::unique_ptr<Deserializer::TypeInfo> Deserializer::MakeTypeInfo(const Type& type) {
    auto info = std::make_unique<TypeInfo>(type);
    MergeBaseProperties(*info);
    return info;
}

void Deserializer::MergeBaseProperties(TypeInfo& typeInfo) {
    for (const Type* base = typeInfo.type->BaseType(); base; base = base->BaseType())
        for (auto [name, accessor] : GetOrMakeTypeInfo(*base).propertyAccessors)
            typeInfo.propertyAccessors.TryAdd(name, accessor);
}

std::string Deserializer::DumpConstructorCount() {
    std::string text;
    for (auto [type, info] : typeInfoMap) {
        text += type->FullName();
        text += '\t';
        text += std::to_string(info->constructCount);
        text += '\n';
    }
    return text;
}

// --- parsing ---

template <class Stop>
std::size_t Deserializer::ScanTo(Stop stop) {
    // A local index: stores through the member would repeat on every byte.
    const char* const text = input.data();
    const std::size_t size = input.size();
    for (std::size_t i = position;; ++i) {
        if (i >= size) {
            position = i;
            ThrowEndOfText();
        }
        if (stop(text[i])) return i;
    }
}

OwnedObject Deserializer::DeserializeRoot(const Type& type, std::string_view jsonText) {
    input = jsonText;
    position = 0;
    depth = 0;
    // lastKey outlives the call (error messages of later calls), the text may not.
    struct KeepLastKey {
        Deserializer& d;
        ~KeepLastKey() {
            if (d.lastKey.data() != d.lastKeyStorage.data()) {
                d.lastKeyStorage.assign(d.lastKey);
                d.lastKey = d.lastKeyStorage;
            }
        }
    } keepLastKey{*this};
    position = NextToken(position);
    if (Unit() != '{') Throw("root object not found");
    TypeInfo& info = GetOrMakeTypeInfo(type);
    return ParseObject(type, info);
}

void Deserializer::Throw(std::string_view message) const {
    std::string text = "Brisko.Json.Deserializer: ";
    text += message;
    text += " k=";
    text += lastKey;
    text += " t=";
    if (lastType) text += lastType->ShortName();
    text += " p=";
    text += std::to_string(position);
    text += " c=";
    if (position < input.size()) text += input[position];
    throw std::runtime_error(text);
}

void Deserializer::ThrowEndOfText() const {
    throw std::out_of_range("Brisko.Json.Deserializer: the text ends at " + std::to_string(input.size()) +
                            " before the value is complete");
}

void Deserializer::StoreLastKey(std::string_view key) {
    lastKeyStorage.assign(key);
    lastKey = lastKeyStorage;
}

OwnedObject Deserializer::ParseObject(const Type& type, TypeInfo& typeInfo) {
    if (Unit() != '{') Throw("expected { not found.");
    DepthGuard guard(*this);
    lastType = &type;
    ++position;
    OwnedObject target = typeInfo.Construct();
    ParseMembers(target.Instance(), typeInfo);
    return target;
}

void Deserializer::ParseObjectInto(const Type& listType, OwnedObject& list, const Type& type, TypeInfo& typeInfo) {
    if (Unit() != '{') Throw("expected { not found.");
    DepthGuard guard(*this);
    lastType = &type;
    ++position;
    ParseMembers(typeInfo.ConstructIn(listType, list), typeInfo);
}

[[gnu::always_inline]] inline std::size_t Deserializer::NextToken(std::size_t i) {
    const char* const text = input.data();
    const std::size_t size = input.size();
    if (i < size && !IsSpace(text[i])) return i;
    if (i + 1 < size && !IsSpace(text[i + 1])) return i + 1;  // one space, as after a colon
    i = FindNonSpace(text, i, size);
    if (i >= size) {
        position = size;
        ThrowEndOfText();
    }
    return i;
}

void Deserializer::ParseMembers(const engine::InstanceRef& target, TypeInfo& typeInfo) {
    // The cursor stays in a local between the value reads: going through the member would chain
    // every step on a store and a reload.
    const char* const text = input.data();
    const std::size_t size = input.size();
    std::size_t pos = position;
    std::size_t previousKey = typeInfo.StartKeys();
    for (bool first = true;; first = false) {
        std::string_view key;
        bool inText = true;
        if (!ReadSpacedPlainString(text, size, pos, key)) {
            pos = NextToken(pos);
            if (first && text[pos] == '}') {
                position = pos + 1;
                return;
            }
            if (text[pos] != '"') ThrowAt(pos, "expected \" not found.");
            position = pos;
            key = ParseQuotedString();
            pos = position;
            inText = key.data() != stringDecodeBuffer.View().data();
        }
        // A decoded key lives in the decode buffer, which the next escaped string overwrites.
        if (inText)
            lastKey = key;
        else
            StoreLastKey(key);
        pos = NextToken(pos);
        if (text[pos] != ':') ThrowAt(pos, "expected : not found.");
        pos = NextToken(pos + 1);
        // A key read in place may be followed by up to 16 bytes of the text.
        const bool wideReadable = inText && static_cast<std::size_t>(key.data() - text) + 16 <= size;
        if (IPropertyAccessor* accessor = typeInfo.FindAccessorAfter(previousKey, key, wideReadable)) {
            // Plain strings, the commonest values, are stored without leaving the loop.
            std::string_view plain;
            if (accessor->cacheOwner_ == serial && accessor->cachedIsDefault_ && accessor->cachedKind_ == ValueKind::String &&
                text[pos] == '"' && ReadPlainString(text, size, pos, plain))
                static_cast<PropertyAccessorDefault*>(accessor)->SetString(target, plain);
            else
                pos = ParseValueInto(*accessor, target, pos);
        } else {
            pos = SkipValue(pos);
        }
        pos = NextToken(pos);
        if (text[pos] == '}') {
            position = pos + 1;
            return;
        }
        if (text[pos] != ',') ThrowAt(pos, "expected , not found.");
        ++pos;
    }
}

template <class ReadElements>
auto Deserializer::ParseList(const Type& listType, TypeInfo& info, ReadElements readElements) {
    if (Unit() != '[') Throw("expected [ not found.");
    DepthGuard guard(*this);
    ++position;
    position = NextToken(position);
    if (!info.elementType) Throw(listType.FullName() + " is not List<>");
    auto list = readElements();
    if (Unit() != ']') Throw("expected ] not found.");
    ++position;
    return list;
}

void Deserializer::CacheValueInfo(IPropertyAccessor& accessor) {
    TypeInfo& info = GetOrMakeTypeInfo(accessor.Type());
    ValueKind kind = ValueKind::Unsupported;
    if (info.isList) {
        kind = info.elementTypeCode == TypeKind::Object ? ValueKind::ObjectList : ValueKind::ScalarList;
    } else {
        switch (info.typeCode) {
            case TypeKind::Object: kind = ValueKind::Object; break;
            case TypeKind::String: kind = ValueKind::String; break;
            case TypeKind::Int32:
            case TypeKind::Int64: kind = ValueKind::Integer; break;
            case TypeKind::Boolean: kind = ValueKind::Boolean; break;
            case TypeKind::DateTime: kind = ValueKind::DateTime; break;
            default: break;
        }
    }
    accessor.cachedValueInfo_ = &info;
    accessor.cachedKind_ = kind;
    accessor.cachedIsDefault_ = dynamic_cast<PropertyAccessorDefault*>(&accessor) != nullptr;
    accessor.cacheOwner_ = serial;
}

template <class Accessor>
std::size_t Deserializer::ParseValueInto(Accessor& accessor, const engine::InstanceRef& target, std::size_t at) {
    const char* const text = input.data();
    const std::size_t size = input.size();
    if (at >= size) ThrowEndOfText();
    if (text[at] == 'n') {
        accessor.SetNull(target);
        return at + 4;
    }
    position = at;
    TypeInfo& info = *accessor.cachedValueInfo_;
    const Type& valueType = *info.type;
    switch (accessor.cachedKind_) {
        case ValueKind::String: accessor.SetString(target, ParseString()); break;
        case ValueKind::Integer: accessor.SetInteger(target, ParseInt()); break;
        case ValueKind::Boolean: accessor.SetBoolean(target, ParseBoolean()); break;
        case ValueKind::Object: accessor.SetObject(target, ParseObject(valueType, info)); break;
        case ValueKind::ObjectList: {
            OwnedObject list = ParseList(valueType, info, [&] { return ParseObjectArray(valueType, *info.elementType, info); });
            accessor.SetObject(target, std::move(list));
            // A store that moved the elements out leaves the list itself, which serves the next one.
            info.Recycle(std::move(list));
            break;
        }
        case ValueKind::ScalarList: accessor.Set(target, ParseList(valueType, info, [&] { return ParseScalarArray(info); })); break;
        case ValueKind::DateTime: accessor.Set(target, ParseDateTime()); break;
        case ValueKind::Unsupported: throw std::runtime_error("Unsupported Element Type: " + valueType.ShortName());
    }
    return position;
}

std::size_t Deserializer::ParseValueInto(IPropertyAccessor& accessor, const engine::InstanceRef& target, std::size_t at) {
    if (accessor.cacheOwner_ != serial) CacheValueInfo(accessor);
    // The default accessor is final: its stores are direct calls, not virtual ones.
    if (accessor.cachedIsDefault_) return ParseValueInto(static_cast<PropertyAccessorDefault&>(accessor), target, at);
    return ParseValueInto<IPropertyAccessor>(accessor, target, at);
}

AnyValue Deserializer::ParseScalarArray(const TypeInfo& info) {
    switch (info.elementTypeCode) {
        case TypeKind::Boolean: return ParseBooleanArray();
        case TypeKind::Int32: return ParseInt32Array();
        case TypeKind::Int64: return ParseInt64Array();
        case TypeKind::String: return ParseStringArray();
        default: throw std::runtime_error("Unsupported Element Type: " + info.elementType->ShortName());
    }
}

template <class E, class ReadElement>
std::vector<E> Deserializer::ParsePrimitiveArray(ReadElement readElement) {
    std::vector<E> list;
    list.reserve(static_cast<std::size_t>(initialArrayCapacity));
    if (Unit() == ']') return list;
    // A local cursor, as in the member loop.
    for (std::size_t i = position;;) {
        list.push_back(readElement(i));
        i = NextToken(i);
        if (const char c = input[i]; c != ',') {
            position = i;
            if (c == ']') return list;
            Throw("expected , not found.");
        }
        i = NextToken(i + 1);
    }
}

std::vector<std::int32_t> Deserializer::ParseInt32Array() {
    return ParsePrimitiveArray<std::int32_t>([this](std::size_t& i) { return static_cast<std::int32_t>(ReadInt(i)); });
}

std::vector<std::int64_t> Deserializer::ParseInt64Array() {
    return ParsePrimitiveArray<std::int64_t>([this](std::size_t& i) { return ReadInt(i); });
}

std::vector<bool> Deserializer::ParseBooleanArray() {
    return ParsePrimitiveArray<bool>([this](std::size_t& i) { return ReadBoolean(i); });
}

std::vector<std::string> Deserializer::ParseStringArray() {
    return ParsePrimitiveArray<std::string>([this](std::size_t& i) { return std::string(ReadString(i)); });
}

OwnedObject Deserializer::ParseObjectArray(const Type& listType, const Type& elementType, TypeInfo& info) {
    OwnedObject list = info.Construct();
    if (Unit() != ']') {
        TypeInfo& elementInfo = GetOrMakeTypeInfo(elementType);
        // Default-made elements are built in place in the list instead of being moved into it.
        const bool inPlace = elementInfo.defaultCreator && info.defaultCreator;
        for (;;) {
            if (inPlace)
                ParseObjectInto(listType, list, elementType, elementInfo);
            else
                listType.ListAppend(list, ParseObject(elementType, elementInfo));
            const std::size_t i = NextToken(position);
            if (const char c = input[i]; c != ',') {
                position = i;
                if (c == ']') break;
                Throw("expected , not found.");
            }
            position = NextToken(i + 1);
        }
    }
    return list;
}

[[gnu::always_inline]] inline std::int64_t Deserializer::ReadInt(std::size_t& i) {
    const char* const text = input.data();
    const std::size_t size = input.size();
    const auto at = [&](std::size_t k) {
        if (k >= size) {
            position = k;
            ThrowEndOfText();
        }
        return text[k];
    };
    const bool quoted = at(i) == '"';
    if (quoted) ++i;
    const bool negative = at(i) == '-';
    if (negative) ++i;
    // Wraps modulo 2^64, as unsigned arithmetic does.
    std::uint64_t value = 0;
    for (unsigned digit; (digit = static_cast<unsigned char>(at(i)) - static_cast<unsigned>('0')) <= 9; ++i)
        value = value * 10 + digit;
    if (quoted) {
        if (text[i] != '"') {
            position = i;
            Throw("expected \" not found in number string.");
        }
        ++i;
    }
    return static_cast<std::int64_t>(negative ? 0 - value : value);
}

std::int64_t Deserializer::ParseInt() {
    std::size_t i = position;
    const std::int64_t value = ReadInt(i);
    position = i;
    return value;
}

[[gnu::always_inline]] inline bool Deserializer::ReadBoolean(std::size_t& i) {
    if (i >= input.size()) ThrowEndOfText();
    switch (input[i]) {
        case 't': i += 4; return true;
        case 'f': i += 5; return false;
        case '"':
            position = i;
            Throw("bool value begin with \".");
        default: return ReadInt(i) != 0;
    }
}

bool Deserializer::ParseBoolean() {
    std::size_t i = position;
    const bool value = ReadBoolean(i);
    position = i;
    return value;
}

[[gnu::always_inline]] inline std::string_view Deserializer::ReadString(std::size_t& i) {
    std::string_view plain;
    if (i < input.size() && input[i] == '"' && ReadPlainString(input.data(), input.size(), i, plain)) return plain;
    position = i;
    const std::string_view value = ParseString();
    i = position;
    return value;
}

std::string_view Deserializer::ParseString() {
    if (Unit() == '"') return ParseQuotedString();
    const std::size_t start = position;
    SkipUntilSpecialChar();
    return {input.data() + start, position - start};
}

inline std::string_view Deserializer::ParseQuotedString() {
    std::string_view plain;
    if (ReadPlainString(input.data(), input.size(), position, plain)) return plain;
    const std::size_t start = position + 1;
    bool escaped = false;
    const std::size_t end = FindStringEnd(position, escaped);
    position = end + 1;
    if (!escaped) return {input.data() + start, end - start};
    DecodeEscapes(start, end);
    position = end + 1;
    return stringDecodeBuffer.View();
}

inline std::size_t Deserializer::FindStringEnd(std::size_t quote, bool& escaped) {
    const char* const text = input.data();
    const std::size_t size = input.size();
    for (std::size_t i = quote + 1;;) {
        bool isQuote;
        i = FindQuoteOrBackslash(text, i, size, isQuote);
        if (isQuote) return i;
        // A backslash escapes the byte after it, which must exist.
        if (i + 1 >= size) {
            position = size;
            ThrowEndOfText();
        }
        escaped = true;
        i += 2;
    }
}

void Deserializer::DecodeEscapes(std::size_t start, std::size_t end) {
    // No escape decodes to more bytes than it takes in the text, so end - start bounds the result.
    stringDecodeBuffer.StartAdd(end - start);
    const auto hexUnit = [this](std::size_t at) {
        char32_t unit = 0;
        for (std::size_t k = at + 2; k < at + 6; ++k) {
            if (k >= input.size()) ThrowEndOfText();
            unit = unit * 16 + static_cast<char32_t>(ToHex(input[k]));
        }
        return unit;
    };
    position = start;
    while (position < end) {
        // The bytes up to the next backslash go over in one copy (no quote comes before end).
        bool isQuote;
        const std::size_t stop = FindQuoteOrBackslash(input.data(), position, end, isQuote);
        stringDecodeBuffer.Append({input.data() + position, stop - position});
        position = stop;
        if (position >= end) break;
        const char next = input[position + 1];
        switch (next) {
            case 't': stringDecodeBuffer.Add('\t'); break;
            case 'r': stringDecodeBuffer.Add('\r'); break;
            case 'n': stringDecodeBuffer.Add('\n'); break;
            case 'b': stringDecodeBuffer.Add('\b'); break;
            case 'f': stringDecodeBuffer.Add('\f'); break;
            case 'u': {
                char32_t unit = hexUnit(position);
                position += 6;
                if (IsHighSurrogate(unit) && position + 1 < end && input[position] == '\\' && input[position + 1] == 'u') {
                    const char32_t low = hexUnit(position);
                    if (IsLowSurrogate(low)) {
                        AppendUtf8(stringDecodeBuffer, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                        position += 6;
                        continue;
                    }
                }
                // A surrogate half without its partner has no UTF-8 form.
                AppendUtf8(stringDecodeBuffer, IsHighSurrogate(unit) || IsLowSurrogate(unit) ? 0xFFFD : unit);
                continue;
            }
            default: stringDecodeBuffer.Add(next); break;
        }
        position += 2;
    }
}

inline int Deserializer::ToHex(char c) const {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    ThrowInvalidHex(c);
}

void Deserializer::ThrowInvalidHex(char c) const { Throw(std::string("invalid hex char:") + c); }

engine::DateTime Deserializer::ParseDateTime() {
    static const engine::DateTime kUnixEpoch(1970, 1, 1, 0, 0, 0, engine::DateTimeKind::Utc);
    return kUnixEpoch.AddSeconds(ParseInt()).ToLocalTime();
}

void Deserializer::SkipUntilSpecialChar() {
    position = ScanTo([](char c) { return IsSpace(c) || c == ',' || c == ']' || c == '}'; });
}

std::size_t Deserializer::SkipValue(std::size_t i) {
    if (i >= input.size()) ThrowEndOfText();
    switch (input[i]) {
        case '"': return SkipString(i);
        case '[': return SkipArray(i);
        case '{': return SkipObject(i);
        default:
            position = i;
            SkipUntilSpecialChar();
            return position;
    }
}

std::size_t Deserializer::SkipString(std::size_t quote) {
    bool escaped = false;
    return FindStringEnd(quote, escaped) + 1;
}

std::size_t Deserializer::SkipObject(std::size_t i) {
    if (input[i] != '{') throw std::logic_error("SkipObject BUG");
    position = i;
    DepthGuard guard(*this);
    i = NextToken(i + 1);
    if (input[i] == '}') return i + 1;
    for (;;) {
        if (input[i] != '"') ThrowAt(i, "expected \" not found.");
        i = NextToken(SkipString(i));
        if (input[i] != ':') ThrowAt(i, "expected : not found.");
        i = NextToken(SkipValue(NextToken(i + 1)));
        if (input[i] == '}') return i + 1;
        if (input[i] != ',') ThrowAt(i, "expected , not found.");
        i = NextToken(i + 1);
    }
}

std::size_t Deserializer::SkipArray(std::size_t i) {
    position = i;
    DepthGuard guard(*this);
    i = NextToken(i + 1);
    if (input[i] == ']') return i + 1;
    for (;;) {
        i = NextToken(SkipValue(i));
        if (input[i] == ']') return i + 1;
        if (input[i] != ',') ThrowAt(i, "expected , not found.");
        i = NextToken(i + 1);
    }
}

void Deserializer::ThrowAt(std::size_t at, std::string_view message) {
    position = at;
    Throw(message);
}

}  // namespace Brisko::Json
