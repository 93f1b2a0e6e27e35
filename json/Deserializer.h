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
    enum class ValueKind : std::uint8_t { Unsupported, Object, ObjectList, ScalarList, String, Integer, Boolean, DateTime };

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
    };

    /// Stores through the registered, type-erased setter; std::invalid_argument when the property
    /// cannot take the value or target is not of the declaring type.
    class PropertyAccessorDefault final : public IPropertyAccessor {
    public:
        PropertyAccessorDefault(const engine::PropertyInfo& propertyInfo, const engine::Type& declaringType);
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
        explicit PropertyAccessor(std::function<void(T&, V)> setter)
            : setter(std::move(setter)), type(&engine::TypeOf<typename engine::detail::Declared<V>::type>()) {}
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
        explicit TypeInfo(const engine::Type& type, Creator typeCreator = {}, AccessorCreator accessorCreator = {});

        /// A new instance; counts it.
        engine::OwnedObject Construct() {
            detail::WrappingIncrement(constructCount);
            if (spareList) return std::move(spareList);
            // The type's own construction needs no trip through the function object.
            return defaultCreator ? type->CreateInstance() : typeCreator();
        }
        /// Keeps list, an instance of this list type that a store has emptied, for the next
        /// Construct: a default-made empty list is as good as a new one and saves its allocation.
        void Recycle(engine::OwnedObject&& list) {
            if (isList && defaultCreator && !spareList && list.GetType() == type && type->ListCount(list) == 0)
                spareList = std::move(list);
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
        /// list their keys in one order, so the key that came next last time is compared first: a
        /// hit costs no hash lookup. wideReadable: the 16 bytes from nameInJson.data() may be read.
        IPropertyAccessor* FindAccessorAfter(std::size_t& previous, std::string_view nameInJson, bool wideReadable);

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
        /// An emptied list from Recycle, or none.
        engine::OwnedObject spareList;
        /// The key that came next last time: its slot (or -1), length and first 16 bytes
        /// (zero-padded), so that a short key is checked in one comparison.
        struct KeyGuess {
            std::int32_t slot = -1;
            std::uint32_t length = 0;
            std::array<char, 16> head{};
        };
        /// For each slot of propertyAccessors, then the start of an object and an undeclared key.
        /// Made for a table of nextKeysCount entries (none is ever removed, so the count tells a
        /// change).
        std::vector<KeyGuess> nextKeys;
        std::int32_t nextKeysCount = -1;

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
        return typeInfoMap.TryGetValue(type, found) ? *found : MakeAndCacheTypeInfo(type);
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

    [[noreturn]] void Throw(std::string_view message) const;
    char Unit() const {
        if (position >= input.size()) ThrowEndOfText();
        return input[position];
    }
    [[noreturn]] void ThrowEndOfText() const;
    /// lastKey = a copy of key.
    void StoreLastKey(std::string_view key);

    engine::OwnedObject ParseObject(const engine::Type& type, TypeInfo& typeInfo);
    /// ParseObject into an element built in place at the end of list.
    void ParseObjectInto(const engine::Type& listType, engine::OwnedObject& list, const engine::Type& type, TypeInfo& typeInfo);
    /// The members of an object whose opening brace was read, into target.
    void ParseMembers(const engine::InstanceRef& target, TypeInfo& typeInfo);
    /// Reads the value at index at and stores it through accessor into target; returns the index
    /// after the value.
    std::size_t ParseValueInto(IPropertyAccessor& accessor, const engine::InstanceRef& target, std::size_t at);
    /// The same through an accessor of a known class, once its cache is filled.
    template <class Accessor>
    std::size_t ParseValueInto(Accessor& accessor, const engine::InstanceRef& target, std::size_t at);
    /// The list at position, brackets included; readElements reads what is between them.
    template <class ReadElements>
    auto ParseList(const engine::Type& listType, TypeInfo& info, ReadElements readElements);
    /// The elements of a list of int32, int64, bool or string.
    engine::AnyValue ParseScalarArray(const TypeInfo& info);
    engine::OwnedObject ParseObjectArray(const engine::Type& listType, const engine::Type& elementType, TypeInfo& info);
    std::vector<std::int32_t> ParseInt32Array();
    std::vector<std::int64_t> ParseInt64Array();
    std::vector<bool> ParseBooleanArray();
    std::vector<std::string> ParseStringArray();
    template <class E, class ReadElement>
    std::vector<E> ParsePrimitiveArray(ReadElement readElement);
    bool ParseBoolean();
    std::int64_t ParseInt();
    /// The index of the first byte from i on that is no space; the end of the text throws.
    std::size_t NextToken(std::size_t i);
    /// ParseInt, ParseBoolean and ParseString from index i, which they leave after what they read.
    std::int64_t ReadInt(std::size_t& i);
    bool ReadBoolean(std::size_t& i);
    std::string_view ReadString(std::size_t& i);
    /// The string in place: a view into the text, or into stringDecodeBuffer when it had escapes.
    std::string_view ParseString();
    /// ParseString at an opening quote.
    std::string_view ParseQuotedString();
    engine::DateTime ParseDateTime();
    int ToHex(char c) const;
    [[noreturn]] void ThrowInvalidHex(char c) const;
    void DecodeEscapes(std::size_t start, std::size_t end);
    /// Every byte up to U+0020 is whitespace, control bytes included.
    static bool IsSpace(char c) { return static_cast<unsigned char>(c) <= 0x20; }
    /// The index of the first byte from position on that stop accepts; the end of the text throws.
    template <class Stop>
    std::size_t ScanTo(Stop stop);
    /// The index of the closing quote of the string whose opening quote is at quote; escaped
    /// tells whether a backslash came before it.
    std::size_t FindStringEnd(std::size_t quote, bool& escaped);
    /// Fills accessor's cache of its value type's information for this deserializer.
    void CacheValueInfo(IPropertyAccessor& accessor);
    /// The skips start at index i, at the value's first byte, and return the index after it.
    std::size_t SkipValue(std::size_t i);
    std::size_t SkipString(std::size_t quote);
    std::size_t SkipObject(std::size_t i);
    std::size_t SkipArray(std::size_t i);
    void SkipUntilSpecialChar();
    /// Throw with position at.
    [[noreturn]] void ThrowAt(std::size_t at, std::string_view message);

    std::string_view input;
    std::size_t position = 0;
    std::int32_t initialArrayCapacity;
    TypeDictionary<TypeInfo*> typeInfoMap;
    /// Valid during a call; afterwards it points into lastKeyStorage.
    std::string_view lastKey;
    const engine::Type* lastType = nullptr;
    MinimumStringBuilder stringDecodeBuffer;
    /// Owns every TypeInfo of typeInfoMap (and seeded duplicates).
    std::vector<std::unique_ptr<TypeInfo>> typeInfoStore;
    /// Holds lastKey when its text must outlive its source (decoded keys, between calls).
    std::string lastKeyStorage;
    int depth = 0;
    /// Unique to this deserializer, for the accessors' caches.
    std::uint64_t serial;
};

}  // namespace Brisko::Json
