// The fast paths of the UTF-8 measure and checks (unicode_break.cpp,
// utf8.cpp): runs of ASCII and of Latin letters taken many bytes at a time.
#pragma once

#include <cstdint>
#include <cstring>

#include "transforms/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tidewick::utf8_blocks {

#if defined(__SSE2__)
// Bits set in x (sixteen at most), counted by halves, quarters and so on: a
// popcount instruction is not in every x86-64, and the library's stands out
// in a profile.
inline int Ones16(unsigned x) {
    x = (x & 0x5555) + ((x >> 1) & 0x5555);
    x = (x & 0x3333) + ((x >> 2) & 0x3333);
    x = (x & 0x0F0F) + ((x >> 4) & 0x0F0F);
    return static_cast<int>((x & 0x00FF) + (x >> 8));
}

// The longest start of the sixteen bytes at p made of ASCII, continuation
// bytes and leads of characters below U+0300, all of which are one cell wide
// (cell_widths.inc holds no other width below U+0300), that ends with no
// such lead; and its cells: a character is each byte but the continuations
// that follow a lead, a stray continuation being a byte of its own. The
// byte after the start is a lead of another kind or an invalid byte, never
// a continuation, so the start is whole characters. A CR ends the start
// too: it joins the LF after it in one grapheme cluster.
inline Utf8Span LatinBlock(const unsigned char* p) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(static_cast<char>(0xCB))), x);  // <= 0xCB
    // C0 and C1 as one compare, which pays for the CR's.
    const __m128i overlong = _mm_or_si128(_mm_cmpeq_epi8(_mm_and_si128(x, _mm_set1_epi8(static_cast<char>(0xFE))),
                                                         _mm_set1_epi8(static_cast<char>(0xC0))),
                                          _mm_cmpeq_epi8(x, _mm_set1_epi8('\r')));
    const __m128i lead = _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(static_cast<char>(0xC2))), x);  // >= 0xC2
    const __m128i cont = _mm_cmpeq_epi8(_mm_and_si128(x, _mm_set1_epi8(static_cast<char>(0xC0))),
                                        _mm_set1_epi8(static_cast<char>(0x80)));
    const auto ok = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(overlong, below)));
    const auto leads = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(lead, below)));
    // The first byte that is not ok; a block that ends in a lead stops
    // before it.
    unsigned bytes = static_cast<unsigned>(__builtin_ctz(~ok | 0x10000u));
    if (bytes == 16 && (leads & 0x8000) != 0) bytes = 15;
    const unsigned inside = (1u << bytes) - 1;
    const unsigned follows = static_cast<unsigned>(_mm_movemask_epi8(cont)) & (leads << 1) & inside;
    return {bytes, static_cast<std::int64_t>(bytes) - Ones16(follows)};
}
#endif

// A lead of three bytes that any two continuations make well-formed: not
// E0 (overlong below A0) nor ED (surrogates from A0). These are all of
// East Asian text, its fullwidth punctuation (EF) included.
inline bool PlainThreeByteLead(unsigned char lead) { return lead >= 0xE1 && lead <= 0xEF && lead != 0xED; }

// Whether the left bytes at p start with such a character, whole.
inline bool PlainThreeByte(const unsigned char* p, std::size_t left) {
    return left >= 3 && PlainThreeByteLead(p[0]) && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80;
}

// The code point of the three-byte character at p, which is well-formed.
inline char32_t ThreeByteCodePoint(const unsigned char* p) {
    return (static_cast<char32_t>(p[0] & 0x0F) << 12) | (static_cast<char32_t>(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
}

// A word of eight bytes with no high bit: the ASCII fast path.
inline bool AsciiWord(const char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    return (x & 0x8080808080808080u) == 0;
}

// A word of eight ASCII bytes none of which is a CR.
inline bool AsciiWordWithoutCr(const char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    const std::uint64_t cr = x ^ 0x0D0D0D0D0D0D0D0Du;  // a zero byte where x has a CR
    return ((x | ((cr - 0x0101010101010101u) & ~cr)) & 0x8080808080808080u) == 0;
}

}  // namespace tidewick::utf8_blocks
