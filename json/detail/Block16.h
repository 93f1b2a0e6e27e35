#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Brisko::Json::detail {

/// The deserializer's scans look at 16 bytes of text at a time through Block16, whose byte tests
/// answer with a mask: bit i stands for byte i, bits 16 and up are zero.
using ByteMask = std::uint32_t;

/// Block16 in plain C++: the fallback where SSE2 is missing, and under QUILLO_JSON_SCALAR_BLOCKS.
class ScalarBlock16 {
public:
    /// The 16 bytes from bytes on, which must all be readable; no alignment needed.
    static ScalarBlock16 Load(const char* bytes) {
        ScalarBlock16 block;
        std::memcpy(block.bytes_.data(), bytes, block.bytes_.size());
        return block;
    }
    /// The bytes equal to c.
    ByteMask EqualTo(char c) const {
        return Collect([c](unsigned char byte) { return byte == static_cast<unsigned char>(c); });
    }
    /// The bytes equal to the byte at the same place of other.
    ByteMask EqualTo(const ScalarBlock16& other) const {
        ByteMask mask = 0;
        for (unsigned i = 0; i < 16; ++i) mask |= ByteMask{bytes_[i] == other.bytes_[i]} << i;
        return mask;
    }
    /// The bytes at most limit, taken as unsigned.
    ByteMask AtMost(unsigned char limit) const {
        return Collect([limit](unsigned char byte) { return byte <= limit; });
    }

private:
    template <class Test>
    ByteMask Collect(Test test) const {
        ByteMask mask = 0;
        for (unsigned i = 0; i < 16; ++i) mask |= ByteMask{test(bytes_[i])} << i;
        return mask;
    }

    std::array<unsigned char, 16> bytes_;
};

#if defined(__SSE2__)
/// Block16 in one SSE2 register.
class Sse2Block16 {
public:
    static Sse2Block16 Load(const char* bytes) {
        return Sse2Block16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
    }
    ByteMask EqualTo(char c) const { return Mask(_mm_cmpeq_epi8(bytes_, _mm_set1_epi8(c))); }
    ByteMask EqualTo(const Sse2Block16& other) const { return Mask(_mm_cmpeq_epi8(bytes_, other.bytes_)); }
    ByteMask AtMost(unsigned char limit) const {
        // SSE2 compares signed bytes only; the unsigned maximum equals the limit exactly where a byte
        // is at most the limit.
        const __m128i limits = _mm_set1_epi8(static_cast<char>(limit));
        return Mask(_mm_cmpeq_epi8(_mm_max_epu8(bytes_, limits), limits));
    }

private:
    explicit Sse2Block16(__m128i bytes) : bytes_(bytes) {}
    static ByteMask Mask(__m128i matches) { return static_cast<ByteMask>(_mm_movemask_epi8(matches)); }

    __m128i bytes_;
};
#endif

#if defined(__SSE2__) && !defined(QUILLO_JSON_SCALAR_BLOCKS)
using Block16 = Sse2Block16;
#else
using Block16 = ScalarBlock16;
#endif

}  // namespace Brisko::Json::detail
