#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "json/detail/LinearProbingTable.h"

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
    /// Lengths first, then the middle unit, then the rest a word at a time: unequal keys of one
    /// length mostly differ in the middle or at the front, and a byte loop mispredicts its exit.
    static bool Equal(const std::string& stored, std::string_view key) {
        const std::size_t n = key.size();
        if (stored.size() != n) return false;
        const char* const a = stored.data();
        const char* const b = key.data();
        if (n == 0) return true;
        if (a[n / 2] != b[n / 2]) return false;
        if (n < 4) return a[0] == b[0] && a[n - 1] == b[n - 1];
        if (n < 8)
            return Word<std::uint32_t>(a) == Word<std::uint32_t>(b) &&
                   Word<std::uint32_t>(a + n - 4) == Word<std::uint32_t>(b + n - 4);
        // Whole words from the front, then the last word, which may overlap the one before.
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (Word<std::uint64_t>(a + i) != Word<std::uint64_t>(b + i)) return false;
        return Word<std::uint64_t>(a + n - 8) == Word<std::uint64_t>(b + n - 8);
    }
    template <class W>
    static W Word(const char* p) {
        W w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
    static std::string_view View(const std::string& key) { return key; }
    static std::string Keep(std::string_view key) { return std::string(key); }
};
}  // namespace detail

/// A string-keyed hash table for the deserializer's property lookups. Ordinal keys; the empty
/// string is refused as a key (std::invalid_argument) and never found. Held in place, never copied.
template <class T>
class StringDictionary : public detail::LinearProbingTable<detail::StringKeyTraits, T> {
public:
    using detail::LinearProbingTable<detail::StringKeyTraits, T>::LinearProbingTable;
};

}  // namespace Brisko::Json
