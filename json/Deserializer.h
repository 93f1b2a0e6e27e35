#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "json/MinimumStringBuilder.h"
#include "json/StringDictionary.h"
#include "json/TypeDictionary.h"
#include "platform/core/DateTime.h"
#include "platform/reflection/AnyValue.h"
#include "platform/reflection/InstanceRef.h"
#include "platform/reflection/OwnedObject.h"
#include "platform/reflection/PropertyInfo.h"
#include "platform/reflection/Type.h"
#include "platform/reflection/TypeBuilder.h"
#include "platform/reflection/TypeOf.h"

namespace Brisko::Json {

/// Reads JSON text in one forward pass straight into registered classes (engine::TypeOf), with no
/// token stream and no tree. The target type decides how each value is read; keys it does not
/// declare are skipped. The grammar is lenient: integer numbers only (also in quotes), literals
/// recognised by their first letter, bare tokens read as strings.
///
/// Syntax errors throw std::runtime_error "Brisko.Json.Deserializer: {message} k={last key}
/// t={last object type} p={byte position} c={byte there}"; text that ends early throws
/// std::out_of_range. The deserializer stays usable after a failure and keeps its type cache.
/// One thread at a time; not re-entrant.
class Deserializer {
    /// How a value is read and stored, from its type's information.
    enum class ValueKind : std::uint8_t {
        Unsupported,
        Object,
        ObjectList,
        ScalarList,
        String,
        Integer,
        Boolean,
        DateTime
    };

public:
    class TypeInfo;

    /// Stores a value into one property of an object.
    class IPropertyAccessor {
    public:
        virtual ~IPropertyAccessor() = default;
        /// The type of value the setter takes.
        virtual const engine::Type& Type() const = 0;
        /// Stores value into the property of target (an instance of the declaring type or a subclass).
        virtual void Set(const engine::InstanceRef& target, engine::AnyValue&& value) = 0;
        /// Set for a string value (a view valid during the call); overridden where the string can
        /// skip the AnyValue.
        virtual void SetString(const engine::InstanceRef& target, std::string_view value) {
            Set(target, engine::AnyValue(std::string(value)));
        }
        /// Set for an integer value of an Int32 (narrowed) or Int64 property; overridden where the
        /// number can skip the AnyValue.
        virtual void SetInteger(const engine::InstanceRef& target, std::int64_t value) {
            Set(target, IntegerValue(Type(), value));
        }
        /// Set for a boolean value; overridden where it can skip the AnyValue.
        virtual void SetBoolean(const engine::InstanceRef& target, bool value) { Set(target, engine::AnyValue(value)); }
        /// Set for null; overridden where it can skip the AnyValue.
        virtual void SetNull(const engine::InstanceRef& target) { Set(target, {}); }
        /// Set for an object or an object list; overridden where the instance can skip the AnyValue.
        virtual void SetObject(const engine::InstanceRef& target, engine::OwnedObject&& value) {
            Set(target, engine::AnyValue(std::move(value)));
        }

    protected:
        /// value boxed as the integer width of type.
        static engine::AnyValue IntegerValue(const engine::Type& type, std::int64_t value) {
            if (type.Kind() == engine::TypeKind::Int32) return static_cast<std::int32_t>(value);
            return value;
        }

    private:
        friend class Deserializer;
        /// The value type's information in the deserializer that last read through this accessor
        /// (by serial number), so that a value costs no type lookup.
        std::uint64_t cacheOwner_ = 0;
        TypeInfo* cachedValueInfo_ = nullptr;
        ValueKind cachedKind_ = ValueKind::Unsupported;
        /// This is a PropertyAccessorDefault, whose stores can be called directly.
        bool cachedIsDefault_ = false;
        /// The typed string store of a PropertyAccessorDefault's property, which the member loop
        /// calls itself for a plain string value; none for every other accessor.
        const std::function<void(void*, std::string_view)>* plainStringStore_ = nullptr;
    };

    /// Stores through the registered, type-erased setter; std::invalid_argument when the property
    /// cannot take the value or target is not of the declaring type.
    class PropertyAccessorDefault final : public IPropertyAccessor {
    public:
        PropertyAccessorDefault(const engine::PropertyInfo& property, const engine::Type& declaring);
        const engine::Type& Type() const override { return *type; }
        void Set(const engine::InstanceRef& target, engine::AnyValue&& value) override;
        void SetString(const engine::InstanceRef& target, std::string_view value) override;
        void SetInteger(const engine::InstanceRef& target, std::int64_t value) override;
        void SetBoolean(const engine::InstanceRef& target, bool value) override;
        void SetObject(const engine::InstanceRef& target, engine::OwnedObject&& value) override;
        void SetNull(const engine::InstanceRef& target) override;
        /// target as an instance of the declaring type; std::invalid_argument when it is not one.
        void* Cast(const engine::InstanceRef& target) const {
            return target.type == declaringType ? target.object : CastToBase(target);
        }

        const engine::PropertyInfo* propertyInfo;
        const engine::Type* type;
        const engine::Type* declaringType;

    private:
        void* CastToBase(const engine::InstanceRef& target) const;
    };

    /// Stores through a typed setter (for accessor factories); std::bad_cast when target is not a T
    /// or the value not a V.
    template <class T, class V>
    class PropertyAccessor final : public IPropertyAccessor {
    public:
        explicit PropertyAccessor(std::function<void(T&, V)> store)
            : setter(std::move(store)),
              type(&engine::TypeOf<typename engine::detail::Declared<V>::type>()) {}
        const engine::Type& Type() const override { return *type; }
        void Set(const engine::InstanceRef& target, engine::AnyValue&& value) override {
            void* object = target.type ? target.type->CastTo(engine::TypeOf<T>(), target.object) : nullptr;
            V converted{};
            if (!object || !engine::detail::TakeValue(std::move(value), converted)) throw std::bad_cast();
            setter(*static_cast<T*>(object), std::move(converted));
        }

        std::function<void(T&, V)> setter;
        const engine::Type* type;
    };

    /// What the deserializer knows of one type: factory, JSON-name to accessor table (own and
    /// inherited properties), list element type and kind, and how many instances it made.
    class TypeInfo {
    public:
        using Creator = std::function<engine::OwnedObject()>;
        /// Gets (property type, property); returns an accessor, or nullptr for the default one.
        using AccessorCreator =
            std::function<std::unique_ptr<IPropertyAccessor>(const engine::Type&, const engine::PropertyInfo&)>;

        /// Throws std::runtime_error for a list with other than one generic argument, and
        /// std::invalid_argument for an empty JSON name.
        explicit TypeInfo(const engine::Type& ofType, Creator creator = {}, AccessorCreator accessorCreator = {});

        /// A new instance; counts it.
        engine::OwnedObject Construct() {
            detail::WrappingIncrement(constructCount);
            if (!spareLists_.empty()) {
                engine::OwnedObject list = std::move(spareLists_.back());
                spareLists_.pop_back();
                return list;
            }
            // The type's own construction needs no trip through the function object.
            return defaultCreator ? type->CreateInstance() : typeCreator();
        }
        /// Keeps list, an instance of this list type that a store has emptied, for a later
        /// Construct: a default-made empty list is as good as a new one and saves its allocation.
        void Recycle(engine::OwnedObject&& list) {
            if (isList && defaultCreator && list.GetType() == type && type->ListCount(list) == 0)
                spareLists_.push_back(std::move(list));
        }
        /// A new instance at the end of list, counted like Construct; only for information without a
        /// creator of its own, whose instances are default-constructed.
        engine::InstanceRef ConstructIn(const engine::Type& listType, engine::OwnedObject& list) {
            detail::WrappingIncrement(constructCount);
            return listType.ListEmplace(list);
        }
        /// The accessor for a JSON name, or nullptr.
        IPropertyAccessor* FindAccessor(std::string_view nameInJson) {
            IPropertyAccessor* accessor = nullptr;
            propertyAccessors.TryGetValue(nameInJson, accessor);
            return accessor;
        }
        /// Starts the keys of one object for FindAccessorAfter; returns the first `previous`.
        std::size_t StartKeys();
        /// FindAccessor for the key after the one at previous (a slot, or what StartKeys or an
        /// undeclared key leave there), which then moves to this key. Objects of one type mostly
        /// list their keys in one order, so the keys that came next the last two times are compared
        /// first: a hit costs no hash lookup. wideReadable: the 16 bytes from nameInJson.data() may
        /// be read.
        IPropertyAccessor* FindAccessorAfter(std::size_t& previous, std::string_view nameInJson, bool wideReadable);
        /// One of the keys that came next the last two times, matched in the text itself: when
        /// whitespace and then that key, quoted, and a colon follow at (all within the 48 bytes
        /// from at), its accessor, the key in keyOut, at moved past the colon and previous to its
        /// slot; otherwise nullptr and nothing changed. Saves finding the key's end before comparing
        /// it, and the colon's own test. A key with whitespace before its colon takes the general
        /// path.
        IPropertyAccessor* MatchGuessedKey(const char* text, std::size_t size, std::size_t& at, std::size_t& previous,
                                           std::string_view& keyOut) const;

        Creator typeCreator;
        /// typeCreator is the type's own default construction, so instances can be built in place.
        bool defaultCreator;
        StringDictionary<IPropertyAccessor*> propertyAccessors;
        std::int32_t constructCount = 0;
        bool isList = false;
        const engine::Type* type;
        engine::TypeKind typeCode;
        const engine::Type* elementType = nullptr;
        engine::TypeKind elementTypeCode = engine::TypeKind::Other;
        /// The accessors of the type's own properties; inherited entries point into the base's info.
        std::vector<std::unique_ptr<IPropertyAccessor>> ownAccessors;

    private:
        /// The emptied lists from Recycle, last kept first out. Lists nested in one another are
        /// open at once, each taking one, so there are at most as many as the deepest nesting of
        /// lists of this type in one text.
        std::vector<engine::OwnedObject> spareLists_;
        /// A key that came next: its slot (or -1), length, and its first bytes followed by a quote
        /// and a colon, as they stand in the text, so that the key is checked in one or two block
        /// comparisons.
        struct KeyGuess {
            std::int32_t slot = -1;
            std::uint32_t length = 0;
            std::array<char, 32> pattern{};
            /// The pattern's bytes (key, quote, colon); none for a key longer than 30 bytes.
            std::uint32_t patternMask = 0;
            /// How many bytes from the match's start must be readable: 32, 48 when the pattern
            /// takes a second block, and more than any text when the key cannot be matched in the
            /// text (longer than 30 bytes, or holding a quote or backslash).
            std::size_t window = kNoWindow;
        };
        static constexpr std::size_t kNoWindow = SIZE_MAX / 2;
        /// The keys that came next the last two times they differed, the later first: objects with
        /// an optional member (a null or a missing key) alternate between two.
        using KeyGuesses = std::array<KeyGuess, 2>;
        /// For each slot of propertyAccessors, then the start of an object and an undeclared key.
        /// Made for a table of nextKeysCount_ entries (none is ever removed, so the count tells a
        /// change).
        std::vector<KeyGuesses> nextKeys_;
        std::int32_t nextKeysCount_ = -1;
    };

    /// typeInfos: prepared entries to seed the cache (the first of several for one type is kept),
    /// or none. initialArrayCapacity: starting capacity of lists of int32, int64, bool and string.
    Deserializer(std::optional<std::vector<std::unique_ptr<TypeInfo>>> typeInfos, std::int32_t initialArrayCapacity);
    Deserializer(const Deserializer&) = delete;
    Deserializer& operator=(const Deserializer&) = delete;

    /// A new T filled from jsonText, whose root must be an object. Text after it is not examined.
    template <class T>
    std::unique_ptr<T> Deserialize(std::string_view jsonText) {
        static_assert(std::is_class_v<T> && !std::is_same_v<T, std::string> && !std::is_same_v<T, engine::DateTime>,
                      "the root must be a class");
        engine::OwnedObject root = DeserializeRoot(engine::TypeOf<T>(), jsonText);
        return std::unique_ptr<T>(static_cast<T*>(root.Release(engine::TypeOf<T>())));
    }

    /// The cached information of type, made, merged with its bases and cached on first use.
    TypeInfo& GetOrMakeTypeInfo(const engine::Type& type) {
        TypeInfo* found = nullptr;
        return typeInfoMap_.TryGetValue(type, found) ? *found : MakeAndCacheTypeInfo(type);
    }
    /// New information for type, with its bases' accessors merged in; not cached.
    std::unique_ptr<TypeInfo> MakeTypeInfo(const engine::Type& type);
    /// Adds the accessors of every base type for the JSON names typeInfo does not have yet.
    void MergeBaseProperties(TypeInfo& typeInfo);
    /// One line per cached type, in cache order: full name, a tab, construction count, a line feed.
    std::string DumpConstructorCount();

    /// Deeper nesting of objects and arrays fails, so hostile text cannot exhaust the stack.
    static constexpr int kMaxDepth = 512;

private:
    class DepthGuard;

    /// GetOrMakeTypeInfo for a type not cached yet.
    TypeInfo& MakeAndCacheTypeInfo(const engine::Type& type);
    engine::OwnedObject DeserializeRoot(const engine::Type& type, std::string_view jsonText);

    // The parser keeps no position of its own. Each reader takes the index `at` of the first byte
    // it reads and returns the index after what it read; a value it reads comes out through its
    // Out parameter, an instance it makes through its store (so it is moved once, not assigned).
    // So the index lives in one place, the caller's local, which the compiler can keep in a
    // register, and no reader can see one gone stale.

    /// A syntax error at index at.
    [[noreturn]] void Throw(std::size_t at, std::string_view message) const;
    [[noreturn]] void ThrowEndOfText() const;
    /// The byte at index at; the end of the text throws.
    char UnitAt(std::size_t at) const {
        if (at >= input_.size()) ThrowEndOfText();
        return input_[at];
    }
    /// lastKey_ = a copy of key.
    void StoreLastKey(std::string_view key);

    /// An object, handed to store(engine::OwnedObject&&) once its members are read.
    template <class Store>
    std::size_t ParseObject(std::size_t at, const engine::Type& type, TypeInfo& typeInfo, Store store);
    /// ParseObject into an element built in place at the end of list.
    std::size_t ParseObjectInto(std::size_t at, const engine::Type& listType, engine::OwnedObject& list,
                                const engine::Type& type, TypeInfo& typeInfo);
    /// The members of an object from just after its opening brace, into target.
    std::size_t ParseMembers(std::size_t at, const engine::InstanceRef& target, TypeInfo& typeInfo);
    /// Reads a value and stores it through accessor into target.
    std::size_t ParseValueInto(std::size_t at, IPropertyAccessor& accessor, const engine::InstanceRef& target);
    /// The same through an accessor of a known class, once its cache is filled.
    template <class Accessor>
    std::size_t ParseValueInto(std::size_t at, Accessor& accessor, const engine::InstanceRef& target);
    /// A list, brackets included; readElements(first) reads what is between them and returns the
    /// index of the closing bracket.
    template <class ReadElements>
    std::size_t ParseList(std::size_t at, const engine::Type& listType, const TypeInfo& info,
                          ReadElements readElements);
    /// The elements of a list of int32, int64, bool or string.
    std::size_t ParseScalarArray(std::size_t at, const TypeInfo& info, engine::AnyValue& listOut);
    /// The elements of a list of objects, handed to store(engine::OwnedObject&&) as a new list.
    template <class Store>
    std::size_t ParseObjectArray(std::size_t at, const engine::Type& listType, const engine::Type& elementType,
                                 TypeInfo& info, Store store);
    /// The elements of a list of E, each read as a Read by readElement(at, elementOut).
    template <class E, class Read, class ReadElement>
    std::size_t ParsePrimitiveArray(std::size_t at, engine::AnyValue& listOut, ReadElement readElement);
    std::size_t ParseInt(std::size_t at, std::int64_t& valueOut);
    std::size_t ParseBoolean(std::size_t at, bool& valueOut);
    /// The string in place: a view into the text, or into stringDecodeBuffer_ when it had escapes.
    std::size_t ParseString(std::size_t at, std::string_view& valueOut);
    /// ParseString at an opening quote.
    std::size_t ParseQuotedString(std::size_t quote, std::string_view& valueOut);
    std::size_t ParseDateTime(std::size_t at, engine::DateTime& valueOut);
    void DecodeEscapes(std::size_t start, std::size_t end);
    /// Every byte up to U+0020 is whitespace, control bytes included.
    static bool IsSpace(char c) { return static_cast<unsigned char>(c) <= 0x20; }
    /// The index of the first byte from at on that is no space; the end of the text throws.
    std::size_t NextToken(std::size_t at) const;
    /// The index of the quote that closes a string, looking from at, inside it, on.
    std::size_t FindClosingQuote(std::size_t at) const;
    /// Fills accessor's cache of its value type's information for this deserializer.
    void CacheValueInfo(IPropertyAccessor& accessor);
    /// The skips start at the value's first byte.
    std::size_t SkipValue(std::size_t at);
    std::size_t SkipString(std::size_t quote) const;
    std::size_t SkipObject(std::size_t at);
    std::size_t SkipArray(std::size_t at);
    /// A bare token: the index of the first space, comma or closing bracket from at on.
    std::size_t SkipUntilSpecialChar(std::size_t at) const;

    std::string_view input_;
    std::int32_t initialArrayCapacity_;
    TypeDictionary<TypeInfo*> typeInfoMap_;
    /// Valid during a call; afterwards it points into lastKeyStorage_.
    std::string_view lastKey_;
    const engine::Type* lastType_ = nullptr;
    MinimumStringBuilder stringDecodeBuffer_;
    /// Owns every TypeInfo of typeInfoMap_ (and seeded duplicates).
    std::vector<std::unique_ptr<TypeInfo>> typeInfoStore_;
    /// Holds lastKey_ when its text must outlive its source (decoded keys, between calls).
    std::string lastKeyStorage_;
    int depth_ = 0;
    /// Unique to this deserializer, for the accessors' caches.
    std::uint64_t serial_;
};

}  // namespace Brisko::Json
