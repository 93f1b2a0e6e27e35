#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "json/LinearProbingTable.h"

namespace Brisko::Json {

namespace detail {
struct StringKeyTraits {
    using StoredKey = std::string;  // the empty string marks an empty slot
    using LookupKey = std::string_view;
    static constexpr bool kCountStatistics = true;
    static constexpr const char* kName = "StringDictionary";

    static bool IsEmpty(const std::string& key) { return key.empty(); }
    static bool IsValidLookup(std::string_view key) { return !key.empty(); }
    static void CheckInsert(std::string_view key) {
        if (key.empty()) throw std::invalid_argument("StringDictionary: the empty string is not a valid key");
    }
    /// Reads three bytes whatever the key's length: h = (182954 + c0) * 33 + c[n/2], then * 33 + c[n-1].
    static std::size_t Start(std::string_view key, const SlotModulus& slots) {
        const std::size_t n = key.size();
        std::uint32_t h = 182954u + static_cast<unsigned char>(key[0]);
        h = h * 33u + static_cast<unsigned char>(key[n / 2]);
        h = h * 33u + static_cast<unsigned char>(key[n - 1]);
        return slots.Of(h);
    }
    /// Lengths first, then from the middle down to 0 and on up to the end: unequal keys of one
    /// length mostly differ in the middle or at the front.
    static bool Equal(const std::string& stored, std::string_view key) {
        const std::size_t n = key.size();
        if (stored.size() != n) return false;
        const std::size_t mid = n / 2;
        for (std::size_t i = mid + 1; i-- > 0;)
            if (stored[i] != key[i]) return false;
        for (std::size_t i = mid + 1; i < n; ++i)
            if (stored[i] != key[i]) return false;
        return true;
    }
    static std::string_view View(const std::string& key) { return key; }
    static std::string Keep(std::string_view key) { return std::string(key); }
};
}  // namespace detail

/// A string-keyed hash table for the deserializer's property lookups. Ordinal keys; the empty
/// string is refused as a key (std::invalid_argument) and never found. Held in place, never copied.
template <class T>
class StringDictionary : public LinearProbingTable<detail::StringKeyTraits, T> {
public:
    using LinearProbingTable<detail::StringKeyTraits, T>::LinearProbingTable;
};

}  // namespace Brisko::Json
