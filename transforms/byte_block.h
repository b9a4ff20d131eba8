// Sixteen bytes of a text seen at once: masks of where given bytes stand,
// bit k for byte k, so that a scan looks at a block where a library search
// per line would cost more than a short line's bytes. With SSE2 a mask is a
// compare; without it (the i686 build by default) two 64-bit words give the
// same masks a few operations dearer, so every target runs the same scans.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tidewick {

// The plain way, on every target: a byte of x is zero exactly where bit 7 of
// ~(((x & 0x7F..) + 0x7F..) | x | 0x7F..) is set, and the multiplication
// gathers those eight bits into the top byte, byte k's into bit k, with no
// carries between them. The words are read little-endian, as on every
// target this builds for.
class WordBytes {
public:
    explicit WordBytes(const char* p) { std::memcpy(words_, p, 16); }

    unsigned Of(char c) const {
        const std::uint64_t spread = kOnes * static_cast<unsigned char>(c);
        return ZeroBytes(words_[0] ^ spread) | ZeroBytes(words_[1] ^ spread) << 8;
    }

    // Where the bytes low to high stand; both from 0x01 to 0x7E.
    unsigned InRange(char low, char high) const {
        unsigned mask = 0;
        for (char c = low; c <= high; ++c) mask |= Of(c);
        return mask;
    }

private:
    static constexpr std::uint64_t kOnes = 0x0101010101010101u;
    static unsigned ZeroBytes(std::uint64_t x) {
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
        const std::uint64_t high = ~(((x & kLow7) + kLow7) | x | kLow7);
        return static_cast<unsigned>(((high >> 7) * 0x0102040810204080u) >> 56);
    }
    std::uint64_t words_[2];
};

#if defined(__SSE2__)
// The same masks by SSE2 compares.
class SseBytes {
public:
    explicit SseBytes(const char* p) : x_(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) {}

    unsigned Of(char c) const {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x_, _mm_set1_epi8(c))));
    }

    // Where the bytes low to high stand; both from 0x01 to 0x7E. Signed
    // compares: bytes from 0x80 up are below low.
    unsigned InRange(char low, char high) const {
        const __m128i in = _mm_and_si128(_mm_cmpgt_epi8(x_, _mm_set1_epi8(static_cast<char>(low - 1))),
                                         _mm_cmplt_epi8(x_, _mm_set1_epi8(static_cast<char>(high + 1))));
        return static_cast<unsigned>(_mm_movemask_epi8(in));
    }

private:
    __m128i x_;
};
#endif

// Sixteen bytes (Bytes: WordBytes or SseBytes) with the byte before them and
// the one after them, for masks that look one byte beyond the block.
template <typename Bytes>
class BasicByteBlock {
public:
    // The sixteen bytes at p; before and after stand outside them.
    BasicByteBlock(const char* p, char before, char after) : bytes_(p), before_(before), after_(after) {}

    char Before() const { return before_; }
    char After() const { return after_; }

    // Where c stands.
    unsigned Of(char c) const { return bytes_.Of(c); }
    // Where the bytes low to high stand; both from 0x01 to 0x7E.
    unsigned InRange(char low, char high) const { return bytes_.InRange(low, high); }

    // mask moved on by one byte: bit k tells of byte k - 1, and bit 0 of the
    // byte before the block, whose verdict is before.
    //   Preceded(Of('\r'), Before() == '\r'): the bytes that follow a CR
    static unsigned Preceded(unsigned mask, bool before) { return ((mask << 1) | (before ? 1u : 0u)) & 0xFFFFu; }

    // mask moved back by one byte: bit k tells of byte k + 1, and bit 15 of
    // the byte after the block, whose verdict is after.
    static unsigned Followed(unsigned mask, bool after) { return (mask >> 1) | (after ? 0x8000u : 0u); }

private:
    Bytes bytes_;
    char before_;
    char after_;
};

#if defined(__SSE2__)
using ByteBlock = BasicByteBlock<SseBytes>;
#else
using ByteBlock = BasicByteBlock<WordBytes>;
#endif

// Whether the two bytes at p are a CR and an LF: one load and compare, the
// bytes read little-endian as on every target this builds for.
inline bool IsCrLf(const char* p) {
    std::uint16_t pair;
    std::memcpy(&pair, p, 2);
    return pair == ('\n' << 8 | '\r');
}

}  // namespace tidewick
