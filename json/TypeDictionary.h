/*
 * Supplies the key rules that turn the shared linear probing table into a map keyed by
 * engine::Type identity. TypeDictionary inherits the table privately and re-exports a chosen part,
 * so TryAdd and FindSlot, for example, stay out of callers' reach.
 */
#pragma once

#include <cstddef>
#include <string>

#include "json/detail/LinearProbingTable.h"
#include "platform/reflection/Type.h"

namespace Brisko::Json {

namespace detail {
struct TypeKeyTraits {
    using StoredKey = const engine::Type*;  // nullptr marks an empty slot
    using LookupKey = const engine::Type&;
    // Turns Tally into a no-op, so both statistics counters stay 0.
    static constexpr bool kCountStatistics = false;
    // Prefixes the table's exception messages, as in "TypeDictionary: too many slots".
    static constexpr const char* kName = "TypeDictionary";

    static bool IsEmpty(const engine::Type* key) { return key == nullptr; }
    // A reference always names a type, so no lookup is turned away and no insertion is refused.
    static bool IsValidLookup(const engine::Type&) { return true; }
    static void CheckInsert(const engine::Type&) {}
    // Reduces the hash to a slot index: with 7 slots, hash 10 starts probing at slot 3.
    static std::size_t Start(const engine::Type& key, const SlotModulus& slots) { return slots.Of(key.IdentityHash()); }
    // Compares addresses, so two Type objects with equal contents are still different keys.
    static bool Equal(const engine::Type* stored, const engine::Type& key) { return stored == &key; }
    // Dereferences, so it may only be given the key of an occupied slot; growing checks IsEmpty
    // first.
    static const engine::Type& View(const engine::Type* key) { return *key; }
    // Keeps only the address: the Type must outlive the table.
    static const engine::Type* Keep(const engine::Type& key) { return &key; }
};
}  // namespace detail

/// A type-keyed hash table: the deserializer's cache of type information. Held in place, never copied.
template <class T>
class TypeDictionary : private detail::LinearProbingTable<detail::TypeKeyTraits, T> {
    using Table = detail::LinearProbingTable<detail::TypeKeyTraits, T>;

public:
    using Table::Add;
    using Table::AddOrGet;
    using Table::begin;
    using Table::Count;
    using Table::end;
    using Table::GetEnumerator;
    using Table::MaxOccupationRate;
    using Table::RehashThreshold;
    using Table::SlotCount;
    using Table::Table;
    using Table::TryGetValue;
    using typename Table::Enumerator;
};

}  // namespace Brisko::Json
