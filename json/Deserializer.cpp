/*
 * Turns JSON text straight into objects in one forward pass, without a tree in between.
 * DeserializeRoot sets the text and depth that the other parse methods share; ParseObject makes an
 * instance, ParseMembers matches its keys to property accessors, and ParseValueInto reads each
 * value and recurses for objects and lists. The parse and skip methods take an index into the text
 * and return the index where the caller goes on. Type records are built on first use and kept, and
 * each remembers which key tends to follow which, so that repeated shapes rarely need a hash
 * lookup. Strings are views into the text or into one shared decode buffer, so they must be stored
 * before the next escaped string is decoded.
 */
#include "json/Deserializer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "json/detail/Block16.h"

namespace Brisko::Json {

using detail::Block16;
using detail::ByteMask;
using engine::AnyValue;
using engine::OwnedObject;
using engine::Type;
using engine::TypeKind;

namespace {

// Writes cp as one to four bytes, the lead byte telling the length and each later byte carrying
// six bits. U+20AC takes the third branch: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
// Surrogate halves are not checked here; DecodeEscapes replaces them first.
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

/// The value of each byte as a hexadecimal digit, or -1: one load per digit instead of three ranges.
constexpr std::array<std::int8_t, 256> kHexValues = [] {
    std::array<std::int8_t, 256> values{};
    for (int c = 0; c < 256; ++c)
        values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c >= '0' && c <= '9'   ? c - '0'
                                                                       : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                       : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                                                              : -1);
    return values;
}();

// The cast matters where char is signed: a byte of 0x80 or more would otherwise be a negative
// index into the table.
int HexValue(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

// The scans below look at a Block16 at a time where they can, never past size.

/// The index of the first byte at or after i above U+0020, or size.
inline std::size_t FindNonSpace(const char* text, std::size_t i, std::size_t size) {
    // AtMost marks the bytes up to 0x20; the exclusive or with 0xFFFF flips the 16 marks, so the
    // lowest set bit is the first token byte. A zero mask means 16 bytes of whitespace, and the
    // scan goes on.
    for (; i + 16 <= size; i += 16)
        if (const ByteMask tokens = Block16::Load(text + i).AtMost(0x20) ^ 0xFFFFu)
            return i + static_cast<std::size_t>(std::countr_zero(tokens));
    // Fewer than 16 bytes are left, so they are read singly instead of loading past the end.
    for (; i < size; ++i)
        if (static_cast<unsigned char>(text[i]) > 0x20) return i;
    return size;
}

/// The index of the first quote or backslash at or after i, or size; isQuote tells which it is.
/// The answer comes from the scan itself, so no reload of the byte has to wait for the index.
inline std::size_t FindQuoteOrBackslash(const char* text, std::size_t i, std::size_t size, bool& isQuote) {
    for (; i + 16 <= size; i += 16) {
        const Block16 block = Block16::Load(text + i);
        const ByteMask quotes = block.EqualTo('"');
        if (const ByteMask found = quotes | block.EqualTo('\\')) {
            // found & (0u - found) keeps just the lowest set bit, the first hit. With a backslash
            // at byte 2 and a quote at byte 3, found is 0b1100 and its lowest bit 0b0100, which is
            // not in quotes (0b1000): isQuote is false and the index is i + 2.
            isQuote = (quotes & (found & (0u - found))) != 0;
            return i + static_cast<std::size_t>(std::countr_zero(found));
        }
    }
    for (; i < size; ++i)
        if (text[i] == '"' || text[i] == '\\') {
            isQuote = text[i] == '"';
            return i;
        }
    // Running out of text also reports false, so a caller that sees no quote must still tell a
    // backslash from the end by the index.
    isQuote = false;
    return size;
}

/// For the string whose opening quote is at at: when no backslash comes before its closing quote,
/// true, its text, and at moved past that quote; otherwise false, with at unchanged.
[[gnu::always_inline]] inline bool TryReadPlainString(const char* text, std::size_t size, std::size_t& at,
                                                      std::string_view& valueOut) {
    bool isQuote;
    const std::size_t end = FindQuoteOrBackslash(text, at + 1, size, isQuote);
    // Covers both a backslash and a missing closing quote; since at has not moved, the caller can
    // send the same string down the general path, which decodes it or throws.
    if (!isQuote) return false;
    valueOut = {text + at + 1, end - at - 1};
    at = end + 1;
    return true;
}

/// Whitespace, then a string without backslashes, both within the 32 bytes from at: true, the
/// string's text, and at moved past its closing quote; otherwise false, with at unchanged. One pass
/// over the window instead of two scans, each waiting for the other.
[[gnu::always_inline]] inline bool TryReadSpacedPlainString(const char* text, std::size_t size, std::size_t& at,
                                                            std::string_view& valueOut) {
    // The size test comes first because size - 32 would wrap around for a shorter text and let the
    // loads run past its end.
    if (size < 32 || at > size - 32) return false;
    const Block16 low = Block16::Load(text + at);
    const Block16 high = Block16::Load(text + at + 16);
    // Joins the two 16-bit masks into one of 32 bits, where bit n stands for the byte at at + n.
    const auto window = [&low, &high](auto test) { return test(low) | test(high) << 16; };
    const std::uint32_t tokens = ~window([](const Block16& b) { return b.AtMost(0x20); });
    if (tokens == 0) return false;
    const unsigned open = static_cast<unsigned>(std::countr_zero(tokens));
    const std::uint32_t quotes = window([](const Block16& b) { return b.EqualTo('"'); });
    // An opening quote in the last byte leaves no room for a closing one, and open + 1 would then
    // be a shift by 32, which is undefined for a 32-bit value.
    if (open == 31 || !((quotes >> open) & 1u)) return false;
    const std::uint32_t after = quotes >> (open + 1);
    if (after == 0) return false;
    // With two spaces and then "ab", the quotes are bits 2 and 5: open is 2, after has its lowest
    // bit at 2, so length is 2 and at moves by 2 + 2 + 2 = 6, just past the closing quote.
    const unsigned length = static_cast<unsigned>(std::countr_zero(after));
    const std::uint32_t backslashes = window([](const Block16& b) { return b.EqualTo('\\'); });
    // Looks at the bytes between the two quotes alone; a backslash further on belongs to a later
    // string. One in between may mean that the quote found is an escaped one, so the general path
    // takes over.
    if ((backslashes >> (open + 1)) & ((1u << length) - 1u)) return false;
    valueOut = {text + at + open + 1, length};
    at += open + length + 2;
    return true;
}

}  // namespace

// Counts one level of nesting for as long as it lives, so every return and every exception thrown
// while the level is parsed gives the level back. Parsing and skipping both use it, because both
// recurse and so use up stack with the depth of the text.
class Deserializer::DepthGuard {
public:
    /// at: the bracket that opens the level, for the message.
    DepthGuard(Deserializer& deserializer, std::size_t at) : deserializer_(deserializer) {
        if (++deserializer_.depth_ > kMaxDepth) [[unlikely]]
            Refuse(at);
    }
    ~DepthGuard() { --deserializer_.depth_; }
    // A copy would take the same level off the count twice.
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    /// Out of line, so that the guard of every level stays a few instructions.
    [[noreturn, gnu::noinline]] void Refuse(std::size_t at) {
        // The constructor is about to throw, so the destructor will not run; the count is put back
        // here instead.
        --deserializer_.depth_;
        deserializer_.Throw(at, "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    }

    Deserializer& deserializer_;
};

// --- accessors and type information ---

Deserializer::PropertyAccessorDefault::PropertyAccessorDefault(const engine::PropertyInfo& property,
                                                               const engine::Type& declaring)
    : propertyInfo(&property),
      type(&property.propertyType()),
      declaringType(&declaring) {
    // Stays unset for a property without a typed string store. ParseMembers takes a set pointer as
    // leave to store a plain string directly, skipping ParseValueInto.
    if (property.setString) plainStringStore_ = &property.setString;
}

// A derived type's record shares the accessors of its base types, so the target may be of a type
// other than the declaring one; the cast finds the declaring part of the object that the store
// expects. A target without a type, or one that does not cast, is std::invalid_argument.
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
    // box runs only in the second branch, so a typed store is spared the making of an AnyValue.
    // The value is forwarded in just one of the branches, which lets SetObject move its object
    // through.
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
    StoreTyped(
        propertyInfo->setString, *propertyInfo, Cast(target),
        [](std::string_view v) { return AnyValue(std::string(v)); }, value);
}

// Int32 and Int64 properties both arrive here as 64 bits; without a typed store the boxing is
// given the property's own type, so that the box can fit it.
void Deserializer::PropertyAccessorDefault::SetInteger(const engine::InstanceRef& target, std::int64_t value) {
    StoreTyped(
        propertyInfo->setInteger, *propertyInfo, Cast(target),
        [this](std::int64_t v) { return IntegerValue(*type, v); }, value);
}

void Deserializer::PropertyAccessorDefault::SetBoolean(const engine::InstanceRef& target, bool value) {
    StoreTyped(
        propertyInfo->setBoolean, *propertyInfo, Cast(target), [](bool v) { return AnyValue(v); }, value);
}

void Deserializer::PropertyAccessorDefault::SetObject(const engine::InstanceRef& target, OwnedObject&& value) {
    StoreTyped(
        propertyInfo->setObject, *propertyInfo, Cast(target), [](OwnedObject&& v) { return AnyValue(std::move(v)); },
        std::move(value));
}

void Deserializer::PropertyAccessorDefault::SetNull(const engine::InstanceRef& target) {
    StoreTyped(propertyInfo->setNull, *propertyInfo, Cast(target), [] { return AnyValue(); });
}

// Readies the table of guesses and returns the row to start an object from. Each accessor slot has
// a row for the key that follows it; row slots serves the first key and row slots + 1 the key
// after an unknown one. With 8 slots these are rows 0 to 7, 8 and 9.
inline std::size_t Deserializer::TypeInfo::StartKeys() {
    const std::size_t slots = propertyAccessors.SlotCount();
    // Guesses hold slot numbers, which mean nothing once the accessor map has grown or gained
    // entries, as it does when base properties are merged; they are then all dropped and learnt
    // afresh.
    if (nextKeys_.size() != slots + 2 || nextKeysCount_ != propertyAccessors.Count()) {
        nextKeys_.assign(slots + 2, KeyGuesses{});
        nextKeysCount_ = propertyAccessors.Count();
    }
    return slots;
}

// Tries the two keys last seen after the previous one, then the map. A hit costs a comparison and
// no hashing. Either way previous becomes the row for the next key; an unknown key gives null.
inline Deserializer::IPropertyAccessor* Deserializer::TypeInfo::FindAccessorAfter(std::size_t& previous,
                                                                                  std::string_view nameInJson,
                                                                                  bool wideReadable) {
    KeyGuesses& guesses = nextKeys_[previous];
    for (const KeyGuess& guess : guesses) {
        if (guess.slot < 0 || guess.length != nameInJson.size()) continue;
        const std::size_t slot = static_cast<std::size_t>(guess.slot);
        // Only the key's own bytes count: the bytes after it in the text are masked off.
        const ByteMask headMask = guess.patternMask >> 2;
        // The wide comparison loads 16 bytes from the name whatever its length, hence
        // wideReadable. headMask drops the two marks that stand for the closing quote and the
        // colon: a key of 2 bytes has patternMask 0b1111 and headMask 0b0011.
        const bool equal =
            wideReadable && nameInJson.size() <= 16
                ? (Block16::Load(nameInJson.data()).EqualTo(Block16::Load(guess.pattern.data())) & headMask) == headMask
                : detail::StringKeyTraits::Equal(propertyAccessors.KeyAt(slot), nameInJson);
        if (equal) {
            previous = slot;
            return propertyAccessors.ValueAt(slot);
        }
    }
    // The new key becomes the first guess, the old first the second.
    guesses[1] = guesses[0];
    KeyGuess& guess = guesses[0];
    const std::ptrdiff_t found = propertyAccessors.FindSlot(nameInJson);
    if (found < 0) {
        // An unknown key takes the first guess as an empty one, so the known key that came here
        // before it remains as the second.
        guess = KeyGuess{};
        previous = propertyAccessors.SlotCount() + 1;
        return nullptr;
    }
    previous = static_cast<std::size_t>(found);
    const std::string& key = propertyAccessors.KeyAt(previous);
    guess.slot = static_cast<std::int32_t>(found);
    guess.length = static_cast<std::uint32_t>(key.size());
    guess.pattern.fill(0);
    std::memcpy(guess.pattern.data(), key.data(), std::min(key.size(), guess.pattern.size()));
    const bool fits = key.size() + 2 <= guess.pattern.size();
    // One bit for each key byte plus two for the quote and colon: (4 << 2) - 1 = 15 for a key of 2
    // bytes. At 30 bytes the 4 is shifted out and 0 - 1 sets all 32 bits, as wanted. A mask of 0
    // would match any text, so a key that does not fit must keep kNoWindow.
    guess.patternMask = fits ? (4u << key.size()) - 1u : 0;
    guess.window = kNoWindow;
    // A key with a quote or backslash is escaped in the text, so its raw bytes would not match
    // there. It keeps kNoWindow and can still be found through FindAccessorAfter, which sees the
    // decoded name.
    if (fits && std::none_of(key.begin(), key.end(), [](char c) { return c == '"' || c == '\\'; })) {
        guess.pattern[key.size()] = '"';
        guess.pattern[key.size() + 1] = ':';
        // The opening quote is at most 15 bytes after at, so the block behind it ends by at + 32
        // and a second block by at + 48. Keys of up to 14 bytes need just the first.
        guess.window = key.size() + 2 <= 16 ? 32 : 48;
    }
    return propertyAccessors.ValueAt(previous);
}

// Compares the raw text with the guessed key, its closing quote and the colon in one step. On
// failure it returns null with at and previous unchanged, so ParseMembers can read the same key
// the general way; that includes a key with a space before its colon.
inline Deserializer::IPropertyAccessor* Deserializer::TypeInfo::MatchGuessedKey(const char* text, std::size_t size,
                                                                                std::size_t& at, std::size_t& previous,
                                                                                std::string_view& keyOut) const {
    const KeyGuesses& guesses = nextKeys_[previous];
    // Past this test at least one window fits, and so does the block loaded next.
    if (at + guesses[0].window > size && at + guesses[1].window > size) return nullptr;
    const ByteMask tokens = Block16::Load(text + at).AtMost(0x20) ^ 0xFFFFu;
    if (tokens == 0) return nullptr;
    const std::size_t open = at + static_cast<std::size_t>(std::countr_zero(tokens));
    if (text[open] != '"') return nullptr;
    // open < at + 16, and the pattern's blocks end within the window.
    const auto matches = [&](const KeyGuess& guess) {
        if (at + guess.window > size) return false;
        std::uint32_t equal = Block16::Load(text + open + 1).EqualTo(Block16::Load(guess.pattern.data()));
        if (guess.window > 32)
            equal |= Block16::Load(text + open + 17).EqualTo(Block16::Load(guess.pattern.data() + 16)) << 16;
        return (equal & guess.patternMask) == guess.patternMask;
    };
    const KeyGuess* guess = &guesses[0];
    if (!matches(*guess)) {
        guess = &guesses[1];
        if (!matches(*guess)) return nullptr;
    }
    keyOut = {text + open + 1, guess->length};
    // For {"id":7 with at = 1, the quote is at 1 and the length is 2, so at becomes 1 + 2 + 3 = 6,
    // the 7. The 3 counts both quotes and the colon.
    at = open + guess->length + 3;
    previous = static_cast<std::size_t>(guess->slot);
    return propertyAccessors.ValueAt(previous);
}

// Lists what can be written in one type and how to make it. type and the default creator both
// refer to ofType itself, so it must outlive this record. defaultCreator records that no custom
// creator was given, which lets ParseObjectArray build elements inside the list.
Deserializer::TypeInfo::TypeInfo(const engine::Type& ofType, Creator creator, AccessorCreator accessorCreator)
    : typeCreator(creator ? creator : Creator([&ofType] { return ofType.CreateInstance(); })),
      defaultCreator(!creator),  // still intact: the line above copied it
      propertyAccessors(static_cast<std::int32_t>(3 * ofType.Properties().size()), 0.5f),
      type(&ofType),
      typeCode(ofType.Kind()) {
    ownAccessors.reserve(ofType.Properties().size());
    for (const engine::PropertyInfo& property : ofType.Properties()) {
        // A property that cannot be written or has no JSON name gets no accessor, so its key in
        // the text is handled as unknown, unless a base type supplies that name.
        if (!property.canWrite || !property.jsonName) continue;
        std::unique_ptr<IPropertyAccessor> accessor;
        // The accessor creator may decline a property by returning null, which then gets the
        // default accessor.
        if (accessorCreator) accessor = accessorCreator(property.propertyType(), property);
        if (!accessor) accessor = std::make_unique<PropertyAccessorDefault>(property, ofType);
        // The map holds a plain pointer; ownAccessors owns the accessor. Moving the unique_ptr, or
        // growing the vector, leaves the accessor where it is.
        propertyAccessors.Add(*property.jsonName, accessor.get());
        ownAccessors.push_back(std::move(accessor));
    }
    if (ofType.IsConstructedGeneric() && ofType.GenericDefinition() == &engine::GenericListDefinition()) {
        isList = true;
        const auto arguments = ofType.GenericArguments();
        if (arguments.size() != 1)
            throw std::runtime_error("unexpected generic argument count " + std::to_string(arguments.size()) +
                                     " type=" + ofType.FullName());
        elementType = arguments[0];
        elementTypeCode = elementType->Kind();
    }
}

Deserializer::Deserializer(std::optional<std::vector<std::unique_ptr<TypeInfo>>> typeInfos,
                           std::int32_t initialArrayCapacity)
    : initialArrayCapacity_(initialArrayCapacity),
      typeInfoMap_(typeInfos ? static_cast<std::int32_t>(3 * typeInfos->size()) : 8, 0.5f),
      stringDecodeBuffer_(1024),
      serial_([] {
          // Gives each deserializer a number of its own. Accessors note the number that filled
          // their cache, so one filled by another deserializer is filled again rather than used;
          // an address could not tell them apart, since it may be reused. Relaxed order is enough,
          // as only uniqueness counts.
          static std::atomic<std::uint64_t> next{1};
          return next.fetch_add(1, std::memory_order_relaxed);
      }()) {
    if (!typeInfos) return;
    typeInfoStore_.reserve(typeInfos->size());
    for (auto& entry : *typeInfos) {
        TypeInfo* kept = nullptr;
        typeInfoMap_.AddOrGet(*entry->type, entry.get(), kept);
        typeInfoStore_.push_back(std::move(entry));
    }
    // Merging may cache base types, so it runs once every seed is in place.
    const std::size_t seeds = typeInfoStore_.size();
    // Merging can append base records to typeInfoStore_, hence the count taken beforehand and the
    // index instead of an iterator. Records appended on the way were merged when they were made.
    for (std::size_t i = 0; i < seeds; ++i) MergeBaseProperties(*typeInfoStore_[i]);
}

Deserializer::TypeInfo& Deserializer::MakeAndCacheTypeInfo(const Type& type) {
    std::unique_ptr<TypeInfo> info = MakeTypeInfo(type);
    // Room is made before the map gets its plain pointer, so the push_back below cannot fail and
    // leave the map pointing at a freed record. It comes after MakeTypeInfo, which may itself add
    // base records to the store.
    typeInfoStore_.reserve(typeInfoStore_.size() + 1);
    typeInfoMap_.Add(type, info.get());
    typeInfoStore_.push_back(std::move(info));
    return *typeInfoStore_.back();
}

std::unique_ptr<Deserializer::TypeInfo> Deserializer::MakeTypeInfo(const Type& type) {
    auto info = std::make_unique<TypeInfo>(type);
    MergeBaseProperties(*info);
    return info;
}

// Goes from the nearest base upwards, and TryAdd keeps the name that is already there, so the most
// derived property wins. The whole chain is walked because a seeded base record may not be merged
// itself yet. The accessors are shared, not copied: the base's record goes on owning them.
void Deserializer::MergeBaseProperties(TypeInfo& typeInfo) {
    for (const Type* base = typeInfo.type->BaseType(); base; base = base->BaseType())
        for (auto [name, accessor] : GetOrMakeTypeInfo(*base).propertyAccessors)
            typeInfo.propertyAccessors.TryAdd(name, accessor);
}

std::string Deserializer::DumpConstructorCount() {
    std::string text;
    for (auto [type, info] : typeInfoMap_) {
        text += type->FullName();
        text += '\t';
        text += std::to_string(info->constructCount);
        text += '\n';
    }
    return text;
}

// --- parsing ---

OwnedObject Deserializer::DeserializeRoot(const Type& type, std::string_view jsonText) {
    // A view and not a copy: the text must stay alive and unchanged until the call returns.
    input_ = jsonText;
    depth_ = 0;
    // lastKey_ outlives the call (error messages of later calls), the text may not.
    struct KeepLastKey {
        Deserializer& d;
        ~KeepLastKey() {
            // Runs on an exception too. A key that was copied because it had escapes is already in
            // the storage and needs no second copy.
            if (d.lastKey_.data() != d.lastKeyStorage_.data()) {
                d.lastKeyStorage_.assign(d.lastKey_);
                d.lastKey_ = d.lastKeyStorage_;
            }
        }
    } keepLastKey{*this};
    const std::size_t at = NextToken(0);
    if (input_[at] != '{') Throw(at, "root object not found");
    OwnedObject root;
    ParseObject(at, type, GetOrMakeTypeInfo(type), [&root](OwnedObject&& object) { root = std::move(object); });
    return root;
}

// Builds the message from the last key (k), the short name of the type opened last (t), the byte
// index (p) and the byte there (c, left empty at the end of the text). After a nested object has
// closed, t still names the nested type.
void Deserializer::Throw(std::size_t at, std::string_view message) const {
    std::string text = "Brisko.Json.Deserializer: ";
    text += message;
    text += " k=";
    text += lastKey_;
    text += " t=";
    if (lastType_) text += lastType_->ShortName();
    text += " p=";
    text += std::to_string(at);
    text += " c=";
    if (at < input_.size()) text += input_[at];
    throw std::runtime_error(text);
}

// Text that breaks off gets std::out_of_range, while Throw reports malformed text as
// std::runtime_error, so a caller can tell the two apart.
void Deserializer::ThrowEndOfText() const {
    throw std::out_of_range("Brisko.Json.Deserializer: the text ends at " + std::to_string(input_.size()) +
                            " before the value is complete");
}

void Deserializer::StoreLastKey(std::string_view key) {
    lastKeyStorage_.assign(key);
    lastKey_ = lastKeyStorage_;
}

// Reads the object whose brace is at at and hands it to store when its members are all read. If
// one of them throws, store is not called and the owner does not get a half-filled object.
template <class Store>
std::size_t Deserializer::ParseObject(std::size_t at, const Type& type, TypeInfo& typeInfo, Store store) {
    if (UnitAt(at) != '{') Throw(at, "expected { not found.");
    DepthGuard guard(*this, at);
    lastType_ = &type;
    OwnedObject object = typeInfo.Construct();
    at = ParseMembers(at + 1, object.Instance(), typeInfo);
    store(std::move(object));
    return at;
}

// Makes the element inside list first and fills it there, the reverse of ParseObject's order. The
// reference to the element is good because nothing is appended to this list before the members are
// done.
std::size_t Deserializer::ParseObjectInto(std::size_t at, const Type& listType, OwnedObject& list, const Type& type,
                                          TypeInfo& typeInfo) {
    if (UnitAt(at) != '{') Throw(at, "expected { not found.");
    DepthGuard guard(*this, at);
    lastType_ = &type;
    return ParseMembers(at + 1, typeInfo.ConstructIn(listType, list), typeInfo);
}

// Tries the two commonest cases, no space and one space, before the block scan. The returned index
// is below size, since the end of the text throws, so callers may read the byte there unchecked.
[[gnu::always_inline]] inline std::size_t Deserializer::NextToken(std::size_t at) const {
    const char* const text = input_.data();
    const std::size_t size = input_.size();
    if (at < size && !IsSpace(text[at])) return at;
    if (at + 1 < size && !IsSpace(text[at + 1])) return at + 1;  // one space, as after a colon
    at = FindNonSpace(text, at, size);
    if (at >= size) ThrowEndOfText();
    return at;
}

// Starts just past the opening brace and returns the index after the closing one. A key is tried
// in three ways, each slower and more general: the guessed key, a short plain string, then any
// quoted string.
std::size_t Deserializer::ParseMembers(std::size_t at, const engine::InstanceRef& target, TypeInfo& typeInfo) {
    const char* const text = input_.data();
    const std::size_t size = input_.size();
    std::size_t previousKey = typeInfo.StartKeys();
    for (bool first = true;; first = false) {
        std::string_view key;
        IPropertyAccessor* accessor = typeInfo.MatchGuessedKey(text, size, at, previousKey, key);
        if (accessor) {
            lastKey_ = key;
            at = NextToken(at);
        } else {
            bool inText = true;
            if (!TryReadSpacedPlainString(text, size, at, key)) {
                at = NextToken(at);
                // An empty object may close here on the first round only; after a comma a key must
                // follow, so {"a":1,} ends in the throw below.
                if (first && text[at] == '}') return at + 1;
                if (text[at] != '"') Throw(at, "expected \" not found.");
                at = ParseQuotedString(at, key);
                // ParseQuotedString returns either a view of the text or the decode buffer's
                // content; where the view starts tells which.
                inText = key.data() != stringDecodeBuffer_.View().data();
            }
            // A decoded key lives in the decode buffer, which the next escaped string overwrites.
            if (inText)
                lastKey_ = key;
            else
                StoreLastKey(key);
            at = NextToken(at);
            if (text[at] != ':') Throw(at, "expected : not found.");
            at = NextToken(at + 1);
            // A key read in place may be followed by up to 16 bytes of the text.
            const bool wideReadable = inText && static_cast<std::size_t>(key.data() - text) + 16 <= size;
            accessor = typeInfo.FindAccessorAfter(previousKey, key, wideReadable);
        }
        if (accessor) {
            // Plain strings, the commonest values, are stored without leaving the loop (once the
            // accessor's cache holds its value type, as every other value leaves it).
            std::string_view plain;
            // The order of the tests matters: TryReadPlainString moves at when it succeeds, so it
            // comes last, after everything that could still refuse. The static_cast holds because
            // plainStringStore_ is set by the default accessor's constructor.
            if (const auto* store = accessor->plainStringStore_; store && accessor->cacheOwner_ == serial_ &&
                                                                 text[at] == '"' &&
                                                                 TryReadPlainString(text, size, at, plain))
                (*store)(static_cast<PropertyAccessorDefault*>(accessor)->Cast(target), plain);
            else
                at = ParseValueInto(at, *accessor, target);
        } else {
            // No accessor for the key: its value is passed over, with the structure of nested
            // objects and arrays still checked and counted in the depth.
            at = SkipValue(at);
        }
        at = NextToken(at);
        if (text[at] == '}') return at + 1;
        if (text[at] != ',') Throw(at, "expected , not found.");
        // The whitespace after the comma is left in place, as each way of reading a key skips it.
        ++at;
    }
}

template <class ReadElements>
std::size_t Deserializer::ParseList(std::size_t at, const Type& listType, const TypeInfo& info,
                                    ReadElements readElements) {
    if (UnitAt(at) != '[') Throw(at, "expected [ not found.");
    DepthGuard guard(*this, at);
    at = NextToken(at + 1);
    if (!info.elementType) Throw(at, listType.FullName() + " is not List<>");
    // readElements gets the first token after the bracket and must return the index of the closing
    // bracket, not the one after it; the 1 added here steps past it.
    return readElements(at) + 1;
}

// Works out once for each accessor how its values are read, so that ParseValueInto needs neither a
// map lookup nor a type test. The record's address may be kept because typeInfoStore_ holds its
// records by pointer and growing does not move them.
void Deserializer::CacheValueInfo(IPropertyAccessor& accessor) {
    TypeInfo& info = GetOrMakeTypeInfo(accessor.Type());
    ValueKind kind = ValueKind::Unsupported;
    if (info.isList) {
        // Object elements go into a list made through the type record, scalar ones into a
        // std::vector built inside an AnyValue.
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
    // The dynamic_cast is paid once here; later values use a static_cast on the strength of this
    // flag.
    accessor.cachedIsDefault_ = dynamic_cast<PropertyAccessorDefault*>(&accessor) != nullptr;
    accessor.cacheOwner_ = serial_;
}

template <class Accessor>
std::size_t Deserializer::ParseValueInto(std::size_t at, Accessor& accessor, const engine::InstanceRef& target) {
    // Null is handled before the kind is looked at, and the first letter alone decides. If the
    // text breaks off inside the word, the index lands past the end and the caller's next
    // NextToken throws.
    if (UnitAt(at) == 'n') {
        accessor.SetNull(target);
        return at + 4;
    }
    TypeInfo& info = *accessor.cachedValueInfo_;
    const Type& valueType = *info.type;
    switch (accessor.cachedKind_) {
        case ValueKind::String: {
            std::string_view value;
            at = ParseString(at, value);
            // value may lie in the shared decode buffer, so it is stored at once, before another
            // string can overwrite it.
            accessor.SetString(target, value);
            return at;
        }
        case ValueKind::Integer: {
            std::int64_t value;
            at = ParseInt(at, value);
            accessor.SetInteger(target, value);
            return at;
        }
        case ValueKind::Boolean: {
            bool value;
            at = ParseBoolean(at, value);
            accessor.SetBoolean(target, value);
            return at;
        }
        case ValueKind::Object:
            return ParseObject(at, valueType, info,
                               [&](OwnedObject&& object) { accessor.SetObject(target, std::move(object)); });
        case ValueKind::ObjectList:
            return ParseList(at, valueType, info, [&](std::size_t first) {
                return ParseObjectArray(first, valueType, *info.elementType, info, [&](OwnedObject&& list) {
                    accessor.SetObject(target, std::move(list));
                    // A store that moved the elements out leaves the list itself, which serves the next one.
                    info.Recycle(std::move(list));
                });
            });
        case ValueKind::ScalarList: {
            AnyValue list;
            at = ParseList(at, valueType, info, [&](std::size_t first) { return ParseScalarArray(first, info, list); });
            accessor.Set(target, std::move(list));
            return at;
        }
        case ValueKind::DateTime: {
            engine::DateTime value;
            at = ParseDateTime(at, value);
            accessor.Set(target, value);
            return at;
        }
        case ValueKind::Unsupported: break;
    }
    // Reached for a kind that is not supported; a null for such a property has already been stored
    // above.
    throw std::runtime_error("Unsupported Element Type: " + valueType.ShortName());
}

std::size_t Deserializer::ParseValueInto(std::size_t at, IPropertyAccessor& accessor,
                                         const engine::InstanceRef& target) {
    // The template reads the cached record and kind without checking them, so they must be filled
    // before either call.
    if (accessor.cacheOwner_ != serial_) CacheValueInfo(accessor);
    // The default accessor is final: its stores are direct calls, not virtual ones.
    if (accessor.cachedIsDefault_) return ParseValueInto(at, static_cast<PropertyAccessorDefault&>(accessor), target);
    // The explicit template argument is needed: without it, overload resolution would prefer this
    // very function, which is no template, and it would call itself without end.
    return ParseValueInto<IPropertyAccessor>(at, accessor, target);
}

std::size_t Deserializer::ParseScalarArray(std::size_t at, const TypeInfo& info, AnyValue& listOut) {
    switch (info.elementTypeCode) {
        case TypeKind::Boolean:
            return ParsePrimitiveArray<bool, bool>(at, listOut,
                                                   [this](std::size_t i, bool& out) { return ParseBoolean(i, out); });
        case TypeKind::Int32:
            // Elements are read as 64 bits and then converted to 32, which keeps the low half:
            // 4294967297 (2^32 + 1) becomes 1.
            return ParsePrimitiveArray<std::int32_t, std::int64_t>(
                at, listOut, [this](std::size_t i, std::int64_t& out) { return ParseInt(i, out); });
        case TypeKind::Int64:
            return ParsePrimitiveArray<std::int64_t, std::int64_t>(
                at, listOut, [this](std::size_t i, std::int64_t& out) { return ParseInt(i, out); });
        case TypeKind::String:
            return ParsePrimitiveArray<std::string, std::string_view>(
                at, listOut, [this](std::size_t i, std::string_view& out) { return ParseString(i, out); });
        // Any other element kind ends up here, dates among them: a single DateTime property can be
        // read, but not a list of them.
        default: throw std::runtime_error("Unsupported Element Type: " + info.elementType->ShortName());
    }
}

template <class E, class Read, class ReadElement>
std::size_t Deserializer::ParsePrimitiveArray(std::size_t at, AnyValue& listOut, ReadElement readElement) {
    // Built in place in the value: moving a list into it would cost a visit of the variant.
    std::vector<E>& list = listOut.emplace<std::vector<E>>();
    list.reserve(static_cast<std::size_t>(initialArrayCapacity_));
    if (UnitAt(at) == ']') return at;
    for (;;) {
        Read element;
        at = NextToken(readElement(at, element));
        // Makes the element its own value before the next read; a string_view into the decode
        // buffer would not survive the next escaped string.
        list.push_back(E(element));
        if (const char c = input_[at]; c != ',') {
            if (c == ']') return at;
            Throw(at, "expected , not found.");
        }
        at = NextToken(at + 1);
    }
}

// Builds the list and gives it to store, returning the index of the closing bracket. An empty
// array still stores an empty list. Each element must be an object; a null among them fails the
// brace check of ParseObject or ParseObjectInto.
template <class Store>
std::size_t Deserializer::ParseObjectArray(std::size_t at, const Type& listType, const Type& elementType,
                                           TypeInfo& info, Store store) {
    OwnedObject list = info.Construct();
    if (UnitAt(at) != ']') {
        // May add records to the store, but info stays valid, as records do not move. It is not
        // looked up for an empty array.
        TypeInfo& elementInfo = GetOrMakeTypeInfo(elementType);
        // Default-made elements are built in place in the list instead of being moved into it.
        const bool inPlace = elementInfo.defaultCreator && info.defaultCreator;
        for (;;) {
            if (inPlace)
                at = ParseObjectInto(at, listType, list, elementType, elementInfo);
            else
                at = ParseObject(at, elementType, elementInfo,
                                 [&](OwnedObject&& element) { listType.ListAppend(list, std::move(element)); });
            at = NextToken(at);
            if (const char c = input_[at]; c != ',') {
                if (c == ']') break;
                Throw(at, "expected , not found.");
            }
            at = NextToken(at + 1);
        }
    }
    store(std::move(list));
    return at;
}

// Reads an integer, bare or in quotes. For "-12" in quotes the digits give 1, then 12, and 0 - 12
// in unsigned arithmetic becomes -12 in the cast, with the index after the closing quote. It stops
// at the first byte that is no digit and leaves judging it to the caller: 1.5 stops at the point,
// where ParseMembers expects a comma.
[[gnu::always_inline]] inline std::size_t Deserializer::ParseInt(std::size_t at, std::int64_t& valueOut) {
    const char* const text = input_.data();
    const bool quoted = UnitAt(at) == '"';
    if (quoted) ++at;
    const bool negative = UnitAt(at) == '-';
    if (negative) ++at;
    // Wraps modulo 2^64, as unsigned arithmetic does.
    std::uint64_t value = 0;
    // The unsigned subtraction turns bytes below '0' into very large numbers, so one comparison
    // rejects those on both sides of the digits.
    for (unsigned digit; (digit = static_cast<unsigned char>(UnitAt(at)) - static_cast<unsigned>('0')) <= 9; ++at)
        value = value * 10 + digit;
    if (quoted) {
        if (text[at] != '"') Throw(at, "expected \" not found in number string.");
        ++at;
    }
    valueOut = static_cast<std::int64_t>(negative ? 0 - value : value);
    return at;
}

[[gnu::always_inline]] inline std::size_t Deserializer::ParseBoolean(std::size_t at, bool& valueOut) {
    switch (UnitAt(at)) {
        case 't': valueOut = true; return at + 4;
        case 'f': valueOut = false; return at + 5;
        case '"': Throw(at, "bool value begin with \".");
        // Numbers serve as booleans: 0 is false and any other value, such as 2, is true.
        default: {
            std::int64_t value;
            at = ParseInt(at, value);
            valueOut = value != 0;
            return at;
        }
    }
}

[[gnu::always_inline]] inline std::size_t Deserializer::ParseString(std::size_t at, std::string_view& valueOut) {
    if (UnitAt(at) == '"') return ParseQuotedString(at, valueOut);
    // An unquoted value is taken as it is written, up to whitespace, a comma or a closing bracket
    // or brace, so 12.5 given to a string property is stored as the text 12.5.
    const std::size_t end = SkipUntilSpecialChar(at);
    valueOut = {input_.data() + at, end - at};
    return end;
}

std::size_t Deserializer::ParseQuotedString(std::size_t quote, std::string_view& valueOut) {
    const char* const text = input_.data();
    const std::size_t start = quote + 1;
    bool isQuote;
    const std::size_t stop = FindQuoteOrBackslash(text, start, input_.size(), isQuote);
    if (isQuote) {
        valueOut = {text + start, stop - start};
        return stop + 1;
    }
    // stop is a backslash or the end of the text; FindClosingQuote throws in the latter case, so
    // DecodeEscapes gets a range known to be closed.
    const std::size_t end = FindClosingQuote(stop);
    DecodeEscapes(start, end);
    valueOut = stringDecodeBuffer_.View();
    return end + 1;
}

inline std::size_t Deserializer::FindClosingQuote(std::size_t at) const {
    const char* const text = input_.data();
    const std::size_t size = input_.size();
    for (;;) {
        bool isQuote;
        at = FindQuoteOrBackslash(text, at, size, isQuote);
        if (isQuote) return at;
        // A backslash escapes the byte after it, which must exist.
        if (at + 1 >= size) ThrowEndOfText();
        // Stepping over both bytes keeps an escaped quote or backslash from being taken for a real
        // one. In a\"b" the backslash at 1 moves the scan to 3, and the closing quote is found at
        // 4.
        at += 2;
    }
}

void Deserializer::DecodeEscapes(std::size_t start, std::size_t end) {
    // No escape decodes to more bytes than it takes in the text, so end - start bounds the result.
    stringDecodeBuffer_.StartAdd(end - start);
    const char* const text = input_.data();
    // The four digits of the \u escape whose backslash is at escape.
    const auto hexUnit = [this, text](std::size_t escape) {
        char32_t unit = 0;
        for (std::size_t k = escape + 2; k < escape + 6; ++k) {
            const int digit = HexValue(UnitAt(k));
            // The closing quote is no hex digit, so an escape with too few digits throws here
            // instead of reading beyond its string.
            if (digit < 0) Throw(escape, std::string("invalid hex char:") + text[k]);
            unit = unit * 16 + static_cast<char32_t>(digit);
        }
        return unit;
    };
    for (std::size_t at = start; at < end;) {
        // The bytes up to the next backslash go over in one copy. No quote comes before the one at
        // end, so the scan may run on the whole text, whose blocks reach further.
        bool isQuote;
        const std::size_t escape = FindQuoteOrBackslash(text, at, input_.size(), isQuote);
        stringDecodeBuffer_.Append({text + at, escape - at});
        // The scan has met the closing quote: the tail just appended was the last piece.
        if (escape >= end) break;
        at = escape + 2;
        const char next = text[escape + 1];
        switch (next) {
            case 't': stringDecodeBuffer_.Add('\t'); break;
            case 'r': stringDecodeBuffer_.Add('\r'); break;
            case 'n': stringDecodeBuffer_.Add('\n'); break;
            case 'b': stringDecodeBuffer_.Add('\b'); break;
            case 'f': stringDecodeBuffer_.Add('\f'); break;
            case 'u': {
                const char32_t unit = hexUnit(escape);
                at = escape + 6;
                // The second escape must lie inside the string as well, hence the test against
                // end.
                if (IsHighSurrogate(unit) && at + 1 < end && text[at] == '\\' && text[at + 1] == 'u') {
                    const char32_t low = hexUnit(at);
                    if (IsLowSurrogate(low)) {
                        // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                        // 0x200 = 0x1F600. Where the second unit is no low half, at stays on its
                        // backslash, so the next round decodes it by itself.
                        AppendUtf8(stringDecodeBuffer_, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                        at += 6;
                        break;
                    }
                }
                // A surrogate half without its partner has no UTF-8 form.
                AppendUtf8(stringDecodeBuffer_, IsHighSurrogate(unit) || IsLowSurrogate(unit) ? 0xFFFD : unit);
                break;
            }
            // Quote, backslash and slash stand for themselves, and so does any other byte after a
            // backslash.
            default: stringDecodeBuffer_.Add(next); break;
        }
    }
}

// Reads Unix seconds, bare or quoted as ParseInt allows, and gives local time, unlike
// DateTimeConverter::ReadJson, whose result is marked UTC.
std::size_t Deserializer::ParseDateTime(std::size_t at, engine::DateTime& valueOut) {
    static const engine::DateTime kUnixEpoch(1970, 1, 1, 0, 0, 0, engine::DateTimeKind::Utc);
    std::int64_t seconds;
    at = ParseInt(at, seconds);
    valueOut = kUnixEpoch.AddSeconds(seconds).ToLocalTime();
    return at;
}

// Returns the index of the byte that ends a bare value, not the one after it, so the caller still
// sees the comma or bracket. Every value sits inside the root object, so reaching the end of the
// text means that it broke off.
std::size_t Deserializer::SkipUntilSpecialChar(std::size_t at) const {
    const char* const text = input_.data();
    const std::size_t size = input_.size();
    for (; at < size; ++at)
        if (const char c = text[at]; IsSpace(c) || c == ',' || c == ']' || c == '}') return at;
    ThrowEndOfText();
}

// Finds the index after a value nobody wants. Numbers, booleans and null are passed over as bare
// words, without a look at what they say.
std::size_t Deserializer::SkipValue(std::size_t at) {
    switch (UnitAt(at)) {
        case '"': return SkipString(at);
        case '[': return SkipArray(at);
        case '{': return SkipObject(at);
        default: return SkipUntilSpecialChar(at);
    }
}

// Does not decode, so the shared buffer, and any view into it, stays as it was.
std::size_t Deserializer::SkipString(std::size_t quote) const { return FindClosingQuote(quote + 1) + 1; }

std::size_t Deserializer::SkipObject(std::size_t at) {
    const char* const text = input_.data();
    // SkipValue comes here on an opening brace, so another byte means a mistake in the calling
    // code, not in the text, hence std::logic_error.
    if (text[at] != '{') throw std::logic_error("SkipObject BUG");
    DepthGuard guard(*this, at);
    at = NextToken(at + 1);
    if (text[at] == '}') return at + 1;
    for (;;) {
        if (text[at] != '"') Throw(at, "expected \" not found.");
        at = NextToken(SkipString(at));
        if (text[at] != ':') Throw(at, "expected : not found.");
        // From the inside out: move to the value, pass over it, then move to the comma or brace
        // that follows.
        at = NextToken(SkipValue(NextToken(at + 1)));
        if (text[at] == '}') return at + 1;
        if (text[at] != ',') Throw(at, "expected , not found.");
        at = NextToken(at + 1);
    }
}

std::size_t Deserializer::SkipArray(std::size_t at) {
    const char* const text = input_.data();
    // Counts towards the same limit as parsed levels, so deep nesting under an unknown key is
    // refused as well.
    DepthGuard guard(*this, at);
    at = NextToken(at + 1);
    if (text[at] == ']') return at + 1;
    for (;;) {
        at = NextToken(SkipValue(at));
        if (text[at] == ']') return at + 1;
        if (text[at] != ',') Throw(at, "expected , not found.");
        at = NextToken(at + 1);
    }
}

}  // namespace Brisko::Json
