#include "json/detail/Block16.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace Brisko::Json {
namespace {

using detail::ByteMask;

// Every implementation of the block, each checked against the bytes one at a time.
template <class Block>
class Block16Test : public ::testing::Test {};

#if defined(__SSE2__)
using Blocks = ::testing::Types<detail::ScalarBlock16, detail::Sse2Block16>;
#else
using Blocks = ::testing::Types<detail::ScalarBlock16>;
#endif
TYPED_TEST_SUITE(Block16Test, Blocks);

template <class Test>
ByteMask Expected(const std::string& bytes, Test test) {
    ByteMask mask = 0;
    for (unsigned i = 0; i < 16; ++i) mask |= ByteMask{test(static_cast<unsigned char>(bytes[i]))} << i;
    return mask;
}

// Blocks holding every byte value once (the high half tells signed from unsigned tests), and the
// tokens the scans look for at the first, a middle and the last place.
std::vector<std::string> Cases() {
    std::vector<std::string> cases;
    for (int start = 0; start < 256; start += 16) {
        std::string block;
        for (int b = start; b < start + 16; ++b) block += static_cast<char>(b);
        cases.push_back(block);
    }
    cases.push_back("\"abcdefghijklmn\\");
    cases.push_back("   \t\n\"key\\\"\x7F\x80\xFF\x20\x21");
    cases.push_back(std::string(16, ' '));
    cases.push_back(std::string(16, '"'));
    cases.push_back(std::string(15, '\0') + '\\');
    return cases;
}

TYPED_TEST(Block16Test, MasksMatchTheBytesOneByOne) {
    for (const std::string& bytes : Cases()) {
        ASSERT_EQ(bytes.size(), 16u);
        const TypeParam block = TypeParam::Load(bytes.data());
        EXPECT_EQ(block.EqualTo('"'), Expected(bytes, [](unsigned char b) { return b == '"'; })) << bytes;
        EXPECT_EQ(block.EqualTo('\\'), Expected(bytes, [](unsigned char b) { return b == '\\'; })) << bytes;
        EXPECT_EQ(block.EqualTo('\xFF'), Expected(bytes, [](unsigned char b) { return b == 0xFF; })) << bytes;
        for (unsigned char limit : {0x00, 0x20, 0x7F, 0x80, 0xFE, 0xFF})
            EXPECT_EQ(block.AtMost(limit), Expected(bytes, [limit](unsigned char b) { return b <= limit; }))
                << bytes << " at most " << int{limit};
    }
}

TYPED_TEST(Block16Test, BlocksCompareBytewiseAndLoadUnaligned) {
    const std::string text = "0123456789abcdef0123456789abcdeX!";
    const TypeParam base = TypeParam::Load(text.data());
    EXPECT_EQ(base.EqualTo(TypeParam::Load(text.data() + 16)), 0x7FFFu);
    EXPECT_EQ(base.EqualTo(base), 0xFFFFu);
    // From an odd address: "123456789abcdef0" against the same bytes at offset 17.
    EXPECT_EQ(TypeParam::Load(text.data() + 1).EqualTo(TypeParam::Load(text.data() + 17)), 0x3FFFu);
    EXPECT_EQ(TypeParam::Load(text.data() + 1).EqualTo('0'), 0x8000u);
}

}  // namespace
}  // namespace Brisko::Json
