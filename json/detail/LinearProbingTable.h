#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace Brisko::Json::detail {

/// x mod d for 32-bit x and a fixed d > 0 without a division: Lemire, Kaser and Kurz, "Faster
/// remainder by direct computation" (2019). d = 0 (a table without slots) gives 0.
class SlotModulus {
public:
    explicit SlotModulus(std::uint32_t d) : d_(d), m_(d == 0 ? 0 : ~std::uint64_t{0} / d + 1) {}
    std::uint32_t Of(std::uint32_t x) const {
        return static_cast<std::uint32_t>((static_cast<unsigned __int128>(m_ * x) * d_) >> 64);
    }

private:
    std::uint64_t d_;
    std::uint64_t m_;
};

/// counter += by, wrapping past the int32 maximum: a long session's statistics can get there.
inline void WrappingIncrement(std::int32_t& counter, std::int32_t by = 1) {
    counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + static_cast<std::uint32_t>(by));
}

/// The open-addressing table behind StringDictionary and TypeDictionary: keys and values in two
/// parallel arrays of 2^k - 1 slots, linear probing (Knuth, TAOCP vol. 3, 6.4, algorithm L), growth
/// to 2L + 1 slots before an insertion that finds the table at its threshold, no removal.
/// Traits give the stored and the lookup key, the empty-slot test, the start slot and key equality.
template <class Traits, class T>
class LinearProbingTable {
public:
    using StoredKey = typename Traits::StoredKey;
    using LookupKey = typename Traits::LookupKey;

    /// Walks the occupied slots in slot order over the arrays the table had when it began, so a
    /// table that grows meanwhile is not seen.
    class Enumerator {
    public:
        Enumerator(std::shared_ptr<StoredKey[]> keys, std::shared_ptr<T[]> values, std::size_t length)
            : keys_(std::move(keys)),
              values_(std::move(values)),
              length_(length) {}

        bool MoveNext() {
            while (++index_ < static_cast<std::ptrdiff_t>(length_))
                if (!Traits::IsEmpty(keys_[static_cast<std::size_t>(index_)])) return true;
            index_ = static_cast<std::ptrdiff_t>(length_);
            return false;
        }
        /// The pair at the current slot; std::out_of_range unless MoveNext just returned true.
        std::pair<const StoredKey&, T&> Current() const {
            if (index_ < 0 || index_ >= static_cast<std::ptrdiff_t>(length_))
                throw std::out_of_range("Enumerator.Current: no current element");
            const auto i = static_cast<std::size_t>(index_);
            return {keys_[i], values_[i]};
        }
        void Reset() { index_ = -1; }
        void Dispose() {
            keys_.reset();
            values_.reset();
            length_ = 0;
            index_ = -1;
        }

    private:
        std::shared_ptr<StoredKey[]> keys_;
        std::shared_ptr<T[]> values_;
        std::size_t length_;
        std::ptrdiff_t index_ = -1;
    };

    /// Range-for over an Enumerator.
    class Iterator {
    public:
        explicit Iterator(Enumerator e) : enumerator_(std::move(e)) { done_ = !enumerator_.MoveNext(); }
        std::pair<const StoredKey&, T&> operator*() const { return enumerator_.Current(); }
        Iterator& operator++() {
            done_ = !enumerator_.MoveNext();
            return *this;
        }
        bool operator==(std::default_sentinel_t) const { return done_; }

    private:
        Enumerator enumerator_;
        bool done_;
    };

    /// initialCapacity rounds up to a power of two P, giving P - 1 slots (0 or 1: no slots);
    /// maxOccupationRate is capped at 0.8.
    LinearProbingTable(std::int32_t initialCapacity, float maxOccupationRate) {
        std::size_t p = 1;
        while (p < static_cast<std::size_t>(initialCapacity > 1 ? initialCapacity : 1)) p *= 2;
        maxOccupationRate_ = maxOccupationRate < 0.8f ? maxOccupationRate : 0.8f;
        Allocate(p - 1);
    }
    LinearProbingTable(const LinearProbingTable&) = delete;
    LinearProbingTable& operator=(const LinearProbingTable&) = delete;
    LinearProbingTable(LinearProbingTable&&) noexcept = default;
    LinearProbingTable& operator=(LinearProbingTable&&) noexcept = default;

    /// True and the stored value when key is present; false and a value-initialised T otherwise.
    bool TryGetValue(LookupKey key, T& valueOut) {
        const std::ptrdiff_t slot = FindSlot(key);
        valueOut = slot < 0 ? T{} : values_[static_cast<std::size_t>(slot)];
        return slot >= 0;
    }

    /// The slot that holds key, or -1; a lookup like TryGetValue, counted alike. Slots stay valid
    /// until the table grows.
    std::ptrdiff_t FindSlot(LookupKey key) {
        if (!Traits::IsValidLookup(key)) return -1;
        Tally(operationCount);
        // Locals: the key comparison reads bytes, which could alias the members, so the compiler
        // would reload them and the counter on every slot.
        const StoredKey* const keys = keys_.get();
        const std::size_t length = length_;
        const std::size_t start = Traits::Start(key, modulus_);
        std::int32_t examined = 0;
        for (std::size_t k = 0; k < length; ++k) {
            const std::size_t i = Wrap(start + k, length);
            ++examined;
            if (Traits::IsEmpty(keys[i])) break;
            if (Traits::Equal(keys[i], key)) {
                Tally(iterationCount, examined);
                return static_cast<std::ptrdiff_t>(i);
            }
        }
        Tally(iterationCount, examined);
        return -1;
    }
    /// The key and the value in an occupied slot (from FindSlot), unchecked.
    const StoredKey& KeyAt(std::size_t slot) const { return keys_[slot]; }
    const T& ValueAt(std::size_t slot) const { return values_[slot]; }

    /// Stores the pair unless key is present; newValueOut is the value the table now holds for key.
    /// Grows first when due, even if key is present.
    void AddOrGet(LookupKey key, T value, T& newValueOut) {
        newValueOut = values_[FindOrStore(key, std::move(value), ".TryAddOrGetInternal BUG!!!").first];
    }

    /// Stores the pair in the first empty slot of key's probe sequence without looking for key, so
    /// an equal key stored earlier keeps being the one found.
    void Add(LookupKey key, T value) {
        Traits::CheckInsert(key);
        GrowIfDue();
        Insert(key, std::move(value));
    }

    /// False (the stored value stays) when key is present; otherwise stores the pair.
    bool TryAdd(LookupKey key, T value) { return FindOrStore(key, std::move(value), ".TryAddInternal BUG!!!").second; }

    Enumerator GetEnumerator() const { return Enumerator(keys_, values_, length_); }
    Iterator begin() const { return Iterator(GetEnumerator()); }
    std::default_sentinel_t end() const { return {}; }

    /// Occupied slots.
    std::int32_t Count() const { return count_; }
    std::size_t SlotCount() const { return length_; }
    std::int32_t RehashThreshold() const { return rehashThreshold_; }
    float MaxOccupationRate() const { return maxOccupationRate_; }

    /// Statistics (kept only when Traits::kCountStatistics): lookups and insertions since
    /// construction, re-insertions while growing included, and the slots they examined.
    std::int32_t operationCount = 0;
    std::int32_t iterationCount = 0;

private:
    static void Tally(std::int32_t& counter, std::int32_t by = 1) {
        if constexpr (Traits::kCountStatistics) WrappingIncrement(counter, by);
    }
    // start < L and k < L, so one subtraction brings the index back into the table.
    static std::size_t Wrap(std::size_t i, std::size_t length) { return i >= length ? i - length : i; }

    void Allocate(std::size_t length) {
        if (length > 0xFFFFFFFFu) throw std::length_error(std::string(Traits::kName) + ": too many slots");
        length_ = length;
        modulus_ = SlotModulus(static_cast<std::uint32_t>(length));
        keys_ = std::make_shared<StoredKey[]>(length);
        values_ = std::make_shared<T[]>(length);
        count_ = 0;
        rehashThreshold_ = static_cast<std::int32_t>(maxOccupationRate_ * static_cast<float>(length));
    }

    void GrowIfDue() {
        if (count_ < rehashThreshold_) return;
        auto oldKeys = std::move(keys_);
        auto oldValues = std::move(values_);
        const std::size_t oldLength = length_;
        Allocate(2 * oldLength + 1);
        for (std::size_t i = 0; i < oldLength; ++i)
            if (!Traits::IsEmpty(oldKeys[i])) Insert(Traits::View(oldKeys[i]), oldValues[i]);
    }

    /// The slot holding key, or the first empty slot of its probe sequence, where the pair is then
    /// stored; second tells which. Grows first when due.
    std::pair<std::size_t, bool> FindOrStore(LookupKey key, T value, const char* bugName) {
        Traits::CheckInsert(key);
        GrowIfDue();
        Tally(operationCount);
        const std::size_t start = Traits::Start(key, modulus_);
        for (std::size_t k = 0; k < length_; ++k) {
            const std::size_t slot = Wrap(start + k, length_);
            Tally(iterationCount);
            if (Traits::IsEmpty(keys_[slot])) {
                Store(slot, key, std::move(value));
                return {slot, true};
            }
            if (Traits::Equal(keys_[slot], key)) return {slot, false};
        }
        throw std::logic_error(std::string(Traits::kName) + bugName);
    }

    void Insert(LookupKey key, T value) {
        Tally(operationCount);
        const std::size_t start = Traits::Start(key, modulus_);
        for (std::size_t k = 0; k < length_; ++k) {
            const std::size_t i = Wrap(start + k, length_);
            Tally(iterationCount);
            if (Traits::IsEmpty(keys_[i])) {
                Store(i, key, std::move(value));
                return;
            }
        }
        throw std::logic_error(std::string(Traits::kName) + ".AddInternal BUG!!!");
    }

    void Store(std::size_t i, LookupKey key, T value) {
        keys_[i] = Traits::Keep(key);
        values_[i] = std::move(value);
        ++count_;
    }

    std::shared_ptr<StoredKey[]> keys_;
    std::shared_ptr<T[]> values_;
    std::size_t length_ = 0;
    SlotModulus modulus_{0};
    std::int32_t count_ = 0;
    float maxOccupationRate_ = 0.5f;
    std::int32_t rehashThreshold_ = 0;
};

}  // namespace Brisko::Json::detail
