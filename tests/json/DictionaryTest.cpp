/*
 * Checks two open-addressing hash tables, one keyed by string and one by type, and a character
 * buffer that grows when it is restarted. The tests pin slot numbers, growth points and counter
 * values, so a change to the hash, the load limit or the probe order shows up here even when
 * lookups still succeed. Many cases use capacity 8 and rate 0.5, which gives 7 slots and room for
 * 3 entries before growth. The keys firstName and a both start at slot 5 and so force a probe.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "json/MinimumStringBuilder.h"
#include "json/StringDictionary.h"
#include "json/TypeDictionary.h"
#include "platform/reflection/TypeOf.h"

namespace Brisko::Json {
namespace {

using Traits = detail::StringKeyTraits;
using detail::SlotModulus;

// Copies the entries in iteration order, which is slot order rather than insertion order, so a
// caller can compare contents and layout at once.
std::vector<std::pair<std::string, int>> Pairs(const StringDictionary<int>& table) {
    std::vector<std::pair<std::string, int>> out;
    for (auto [key, value] : table) out.emplace_back(key, value);
    return out;
}

TEST(StringDictionaryTest, SlotCountIsNextPowerOfTwoMinusOne) {
    // The capacity is rounded up to a power of two and one is taken off: 9 goes to 16 and gives 15
    // slots, 8 is already a power and gives 7. Negative values, 0 and 1 end at no slots.
    const std::vector<std::pair<int, std::size_t>> cases = {{-3, 0}, {0, 0}, {1, 0}, {2, 1}, {8, 7}, {9, 15}, {24, 31}};
    for (auto [capacity, slots] : cases) {
        StringDictionary<int> table(capacity, 0.5f);
        EXPECT_EQ(table.SlotCount(), slots) << capacity;
    }
    // A requested rate of 0.95 is capped at 0.8. The threshold is the slot count times the rate,
    // rounded down: 7 * 0.8 = 5.6 gives 5.
    EXPECT_EQ(StringDictionary<int>(8, 0.95f).MaxOccupationRate(), 0.8f);
    EXPECT_EQ(StringDictionary<int>(8, 0.95f).RehashThreshold(), 5);
}

TEST(StringDictionaryTest, StartSlotHashesFirstMiddleAndLastByte) {
    EXPECT_EQ(Traits::Start("int32", SlotModulus(7)), 1u);
    EXPECT_EQ(Traits::Start("firstName", SlotModulus(7)), 5u);
    EXPECT_EQ(Traits::Start("a", SlotModulus(7)), 5u);
    // Swapping the two bytes must move the start slot, so a plain sum of the bytes would not do.
    EXPECT_NE(Traits::Start("ab", SlotModulus(7)), Traits::Start("ba", SlotModulus(7)));
    // The largest hash (all bytes 0xFF) still fits in 32 bits without wrapping.
    EXPECT_EQ(Traits::Start("\xFF\xFF\xFF", SlotModulus(1000000007u)), (199236906u + 1123u * 255u) % 1000000007u);
}

TEST(SlotModulusTest, MatchesTheRemainder) {
    // Each divisor is a power of two minus one, the form the slot counts take. The values sit on
    // both sides of a wrap: for divisor 7, 6 stays 6 and 7 becomes 0.
    for (std::uint32_t d : {1u, 3u, 7u, 15u, 63u, 1023u, 65535u, 2147483647u, 4294967295u})
        for (std::uint32_t x : {0u, 1u, 6u, 7u, 199355129u, 272832711u, 2147483648u, 4294967295u})
            EXPECT_EQ(SlotModulus(d).Of(x), x % d) << x << " mod " << d;
    // Division by zero is undefined in C++, so a modulus for a table without slots has to be
    // handled apart; it answers 0.
    EXPECT_EQ(SlotModulus(0).Of(12345u), 0u);
}

TEST(StringDictionaryTest, CollidingKeysProbeToTheNextSlotAndAreBothFound) {
    StringDictionary<int> table(8, 0.5f);
    table.Add("firstName", 1);
    table.Add("a", 2);
    int value = 0;
    // Taken after the insertions, because they examine slots too and would blur the count for the
    // lookup.
    const int before = table.iterationCount;
    ASSERT_TRUE(table.TryGetValue("a", value));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(table.iterationCount - before, 2);  // slot 5 (firstName), then slot 6
    ASSERT_TRUE(table.TryGetValue("firstName", value));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(Pairs(table), (std::vector<std::pair<std::string, int>>{{"firstName", 1}, {"a", 2}}));
}

TEST(StringDictionaryTest, KeysDifferingInOneByteOrLengthAreDistinct) {
    StringDictionary<int> table(16, 0.5f);
    // The keys share prefixes or differ in one first or last byte, so an equal start slot or
    // length must not pass for an equal key. All 7 fit under the threshold of 15 * 0.5, rounded
    // down to 7, without growth.
    for (const char* key : {"port", "portmanteau", "f1", "f1misc", "abc", "abd", "xbc"})
        table.Add(key, static_cast<int>(std::string(key).size()));
    int value = 0;
    for (const char* key : {"port", "portmanteau", "f1", "f1misc", "abc", "abd", "xbc"}) {
        ASSERT_TRUE(table.TryGetValue(key, value)) << key;
        EXPECT_EQ(value, static_cast<int>(std::string(key).size()));
    }
    for (const char* key : {"por", "portm", "f", "f1mis", "abe", "ab"})
        EXPECT_FALSE(table.TryGetValue(key, value)) << key;
    // A miss writes the default value to the output, so the length left by the last hit is gone.
    EXPECT_EQ(value, 0);
}

TEST(StringDictionaryTest, GrowsBeforeTheInsertionThatReachesTheThreshold) {
    StringDictionary<int> table(8, 0.5f);
    // Gets a pair only when the slot count changes. With 7 slots the threshold is 3, so insertion
    // 4 finds 3 entries present and grows to 15 slots; there the threshold is 7 and insertion 8
    // grows again.
    std::vector<std::pair<std::size_t, int>> seen;
    for (int i = 1; i <= 33; ++i) {
        table.Add("key" + std::to_string(i), i);
        if (seen.empty() || seen.back().first != table.SlotCount()) seen.emplace_back(table.SlotCount(), i);
    }
    // Slot count and the insertion that first saw it.
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, int>>{{7, 1}, {15, 4}, {31, 8}, {63, 16}, {127, 32}}));
    EXPECT_EQ(table.RehashThreshold(), 63);
    int value = 0;
    // Growth inserts the entries afresh into larger arrays, so all 33 keys are looked up again
    // afterwards.
    for (int i = 1; i <= 33; ++i) {
        ASSERT_TRUE(table.TryGetValue("key" + std::to_string(i), value));
        EXPECT_EQ(value, i);
    }
}

TEST(StringDictionaryTest, ThresholdsRunWithTheSlotCounts) {
    StringDictionary<int> table(8, 0.5f);
    std::vector<int> thresholds{table.RehashThreshold()};
    // Sixteen insertions are just enough: the last one finds 15 entries at a threshold of 15 and
    // brings up 31.
    for (int i = 0; i < 16; ++i) {
        table.Add("k" + std::to_string(i), i);
        if (thresholds.back() != table.RehashThreshold()) thresholds.push_back(table.RehashThreshold());
    }
    EXPECT_EQ(thresholds, (std::vector<int>{3, 7, 15, 31}));
}

TEST(StringDictionaryTest, ZeroSlotTableFindsNothingAndGrowsOnInsert) {
    // Capacity 1 gives no slots and a threshold of 0, so a lookup has nothing to examine and the
    // first insertion must grow before it can store.
    StringDictionary<int> table(1, 0.5f);
    int value = 7;
    EXPECT_FALSE(table.TryGetValue("a", value));
    EXPECT_EQ(value, 0);
    table.Add("a", 1);
    EXPECT_EQ(table.SlotCount(), 1u);
    EXPECT_EQ(table.RehashThreshold(), 0);
    ASSERT_TRUE(table.TryGetValue("a", value));
    EXPECT_EQ(value, 1);
    // One slot at rate 0.5 still rounds down to a threshold of 0, so this insertion grows the
    // table too.
    table.Add("b", 2);
    EXPECT_EQ(table.SlotCount(), 3u);
    EXPECT_EQ(table.RehashThreshold(), 1);
    EXPECT_TRUE(table.TryGetValue("b", value));
}

TEST(StringDictionaryTest, InsertionVariantsTreatPresentKeysDifferently) {
    StringDictionary<int> table(8, 0.5f);
    EXPECT_TRUE(table.TryAdd("x", 1));
    EXPECT_FALSE(table.TryAdd("x", 2));
    int value = 0;
    table.TryGetValue("x", value);
    EXPECT_EQ(value, 1);

    int newValue = 0;
    // The key is present, so the stored 1 comes back and 3 is dropped; for the new key y below,
    // the given value is stored and returned.
    table.AddOrGet("x", 3, newValue);
    EXPECT_EQ(newValue, 1);
    table.AddOrGet("y", 4, newValue);
    EXPECT_EQ(newValue, 4);

    // Add does not look for the key first, so code that needs unique keys must use TryAdd or
    // AddOrGet.
    table.Add("x", 5);  // a second entry, found after the first
    EXPECT_EQ(table.Count(), 3);
    table.TryGetValue("x", value);
    EXPECT_EQ(value, 1);
}

TEST(StringDictionaryTest, EmptyKeyIsRefusedAndNeverFound) {
    StringDictionary<int> table(8, 0.5f);
    EXPECT_THROW(table.Add("", 1), std::invalid_argument);
    EXPECT_THROW(table.TryAdd("", 1), std::invalid_argument);
    int out = 0;
    EXPECT_THROW(table.AddOrGet("", 1, out), std::invalid_argument);
    // The refused insertions must leave the count alone, while a lookup with the same key just
    // answers false.
    EXPECT_EQ(table.Count(), 0);
    EXPECT_FALSE(table.TryGetValue("", out));
}

TEST(StringDictionaryTest, CountsOperationsAndExaminedSlots) {
    StringDictionary<int> table(8, 0.5f);
    table.Add("firstName", 1);  // slot 5: 1 operation, 1 slot
    table.Add("a", 2);          // slot 5 taken, 6: 1 operation, 2 slots
    int value = 0;
    table.TryGetValue("zz", value);  // slot 3, empty
    EXPECT_EQ(table.operationCount, 3);
    EXPECT_EQ(table.iterationCount, 4);
    table.Add("b", 3);
    table.Add("c", 4);  // the 4th insertion grows first: 3 re-insertions, then its own
    EXPECT_EQ(table.operationCount, 3 + 1 + 3 + 1);
}

TEST(StringDictionaryTest, CountsWrapPastTheInt32Maximum) {
    StringDictionary<int> table(8, 0.5f);
    // Signed overflow is undefined in C++, so the counters must wrap in a defined way. One lookup
    // adds one to each and crosses the limit.
    table.operationCount = std::numeric_limits<std::int32_t>::max();
    table.iterationCount = std::numeric_limits<std::int32_t>::max();
    int value = 0;
    table.TryGetValue("zz", value);  // one operation, one (empty) slot
    EXPECT_EQ(table.operationCount, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(table.iterationCount, std::numeric_limits<std::int32_t>::min());
}

TEST(StringDictionaryTest, EnumerationIsInSlotOrderAndRepeatsAfterReset) {
    StringDictionary<int> table(8, 0.5f);
    std::string atSlotZero;
    // Searches for a one-letter key that starts at slot 0 instead of fixing one by hand. The table
    // takes three keys without growing, so slots worked out with modulus 7 stay valid.
    for (char c = 'a'; atSlotZero.empty(); ++c)
        if (Traits::Start(std::string(1, c), SlotModulus(7)) == 0) atSlotZero = std::string(1, c);
    table.Add("int32", 1);      // slot 1
    table.Add(atSlotZero, 0);   // slot 0
    table.Add("firstName", 5);  // slot 5
    auto e = table.GetEnumerator();
    // Current has no entry to give before the first MoveNext or after the walk has ended.
    EXPECT_THROW(e.Current(), std::out_of_range);
    std::vector<std::string> first, second;
    while (e.MoveNext()) first.push_back(e.Current().first);
    EXPECT_FALSE(e.MoveNext());
    EXPECT_THROW(e.Current(), std::out_of_range);
    e.Reset();
    while (e.MoveNext()) second.push_back(e.Current().first);
    EXPECT_EQ(first, (std::vector<std::string>{atSlotZero, "int32", "firstName"}));
    EXPECT_EQ(second, first);
    e.Dispose();
    EXPECT_FALSE(e.MoveNext());
}

TEST(StringDictionaryTest, EnumeratorKeepsWalkingTheArraysItStartedWith) {
    StringDictionary<int> table(2, 0.5f);  // 1 slot
    table.Add("a", 1);
    // Adding b makes the table move to new arrays. This enumerator stays on the old ones and
    // yields just a, while a fresh walk finds all three entries.
    auto e = table.GetEnumerator();
    table.Add("b", 2);  // grows to 3 slots
    table.Add("c", 3);
    std::vector<std::string> keys;
    while (e.MoveNext()) keys.push_back(e.Current().first);
    EXPECT_EQ(keys, std::vector<std::string>{"a"});
    EXPECT_EQ(Pairs(table).size(), 3u);
}

TEST(TypeDictionaryTest, KeysByTypeIdentity) {
    TypeDictionary<int> table(0, 0.5f);
    int out = 0;
    EXPECT_FALSE(table.TryGetValue(engine::TypeOf<int>(), out));
    table.AddOrGet(engine::TypeOf<int>(), 1, out);
    table.AddOrGet(engine::TypeOf<std::string>(), 2, out);
    table.AddOrGet(engine::TypeOf<bool>(), 3, out);
    // int is already present, so its value 1 is returned and 9 is dropped; the sum 1 + 2 + 3 = 6
    // below confirms it.
    table.AddOrGet(engine::TypeOf<int>(), 9, out);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(table.Count(), 3);
    // 0 -> 1 -> 3 -> 7 slots; the fourth call grows to 15 before finding int present.
    EXPECT_EQ(table.SlotCount(), 15u);
    ASSERT_TRUE(table.TryGetValue(engine::TypeOf<std::string>(), out));
    EXPECT_EQ(out, 2);
    EXPECT_FALSE(table.TryGetValue(engine::TypeOf<long long>(), out));
    int sum = 0;
    for (auto [type, value] : table) sum += value;
    EXPECT_EQ(sum, 6);
}

TEST(MinimumStringBuilderTest, StartAddGrowsToAtLeastDoubleAndRestarts) {
    MinimumStringBuilder builder(1024);
    builder.StartAdd(5);
    EXPECT_EQ(builder.ToString(), "");
    builder.Add('h');
    builder.Add('i');
    EXPECT_EQ(builder.ToString(), "hi");
    builder.StartAdd(3);
    EXPECT_EQ(builder.ToString(), "");
    EXPECT_EQ(builder.Capacity(), 1024u);
    // A request above the capacity grows the buffer to the larger of twice the capacity and the
    // request: 1500 gives 2048, while 5000 is above 2048 and is taken as it is.
    builder.StartAdd(1500);
    EXPECT_EQ(builder.Capacity(), 2048u);
    MinimumStringBuilder other(1024);
    other.StartAdd(5000);
    EXPECT_EQ(other.Capacity(), 5000u);
}

TEST(MinimumStringBuilderTest, AddPastCapacityIsOutOfRange) {
    MinimumStringBuilder builder(2);
    builder.StartAdd(2);
    builder.Add('a');
    builder.Add('b');
    // Add does not grow the buffer, so StartAdd must be told the size beforehand. The failed call
    // leaves the text unchanged.
    EXPECT_THROW(builder.Add('c'), std::out_of_range);
    EXPECT_EQ(builder.ToString(), "ab");
}

TEST(MinimumStringBuilderTest, AppendAddsRunsUpToTheCapacityAndRefusesMoreWhole) {
    MinimumStringBuilder builder(8);
    builder.StartAdd(5);
    builder.Append("ab");
    builder.Add('c');
    builder.Append("");
    builder.Append("de");
    EXPECT_EQ(builder.ToString(), "abcde");
    builder.StartAdd(8);
    builder.Append("uvwxyz");
    // 6 + 3 = 9 is more than the capacity of 8, and nothing of the run is written, not even the
    // two characters that would fit. The run of 2 below fills the buffer exactly.
    EXPECT_THROW(builder.Append("abc"), std::out_of_range);
    EXPECT_EQ(builder.ToString(), "uvwxyz");
    builder.Append("ab");
    EXPECT_EQ(builder.ToString(), "uvwxyzab");
}

}  // namespace
}  // namespace Brisko::Json
