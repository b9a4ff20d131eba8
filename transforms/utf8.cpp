#include "transforms/utf8.h"

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tidewick {
namespace {

#include "transforms/cell_widths.inc"

inline int Width(char32_t cp) {
    if (cp > 0x10FFFF) return 1;
    return kCellWidthBlocks[kCellWidthBlockOf[cp >> 8]][cp & 0xFF];
}

#if defined(__SSE2__)
// Bits set in x (sixteen at most), counted by halves, quarters and so on: a
// popcount instruction is not in every x86-64, and the library's stands out
// in a profile.
int Ones16(unsigned x) {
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
// a continuation, so the start is whole characters.
Utf8Span LatinBlock(const unsigned char* p) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(static_cast<char>(0xCB))), x);  // <= 0xCB
    const __m128i overlong = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(0xC0))),
                                          _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(0xC1))));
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

// A word of eight bytes with no high bit: the ASCII fast path.
bool AsciiWord(const char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    return (x & 0x8080808080808080u) == 0;
}

// How many of the eight bytes at p, from the first, are ASCII: mixed text
// (a Polish word among English ones) skips its ASCII letters a word at a
// time too, not only whole words of them.
std::size_t AsciiPrefix(const char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    const std::uint64_t high = x & 0x8080808080808080u;
    if (high == 0) return 8;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return static_cast<std::size_t>(__builtin_ctzll(high)) / 8;
#else
    return 0;
#endif
}

}  // namespace

int CellWidth(char32_t cp) { return Width(cp); }

std::string_view CellWidthUnicodeVersion() { return kCellWidthUnicodeVersion; }

Utf8Char DecodeUtf8(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1, true};
    const Utf8Char invalid{lead, 1, false};
    std::size_t size;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    char32_t point;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
        point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        point = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        point = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
    } else {
        return invalid;
    }
    if (text.size() < size || byte(1) < low || byte(1) > high) return invalid;
    for (std::size_t i = 1; i < size; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return invalid;
        point = (point << 6) | (byte(i) & 0x3F);
    }
    return {point, size, true};
}

bool IsAscii(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8)
        if (!AsciiWord(text.data() + i)) return false;
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const auto continues = [&](std::size_t at) { return at < n && (p[at] & 0xC0) == 0x80; };
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            const std::size_t ascii = AsciiPrefix(text.data() + i);
            i += ascii;
            if (ascii == 8) continue;
        }
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
        } else if (lead >= 0xC2 && lead <= 0xDF && continues(i + 1)) {
            i += 2;
        } else if (((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) && continues(i + 1) &&
                   continues(i + 2)) {
            i += 3;
        } else {
            const Utf8Char c = DecodeUtf8(text.substr(i));
            if (!c.Valid) return false;
            i += c.Size;
        }
    }
    return true;
}

std::int64_t Utf8Cells(std::string_view text) {
    return Utf8Fit(text, std::numeric_limits<std::int64_t>::max()).Cells;
}

Utf8Span Utf8Fit(std::string_view text, std::int64_t width) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::int64_t cells = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    std::size_t nextBlock = 0;  // where a block is worth trying again
#endif
    while (i < n) {
        const unsigned char lead = p[i];
#if defined(__SSE2__)
        // Latin text sixteen bytes at a time while they fit whole.
        if (lead < 0xCC && i >= nextBlock && i + 16 <= n && cells + 16 <= width) {
            const Utf8Span block = LatinBlock(p + i);
            i += block.Bytes;
            cells += block.Cells;
            // A block that stops at once is tried again a few bytes on.
            if (block.Bytes == 0) nextBlock = i + 8;
            if (block.Bytes > 0) continue;
        }
#endif
        if (lead < 0x80) {
            // Eight ASCII bytes at a time while they fit whole.
            if (i + 8 <= n && cells + 8 <= width && AsciiWord(text.data() + i)) {
                i += 8;
                cells += 8;
                continue;
            }
            if (cells + 1 > width) break;
            ++cells;
            ++i;
            continue;
        }
        // Two- and three-byte characters, all of European and East Asian
        // text, without the general decoder.
        int w = 1;
        std::size_t size = 1;
        if (lead >= 0xE1 && lead <= 0xEC && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
            w = Width((static_cast<char32_t>(lead & 0x0F) << 12) | (static_cast<char32_t>(p[i + 1] & 0x3F) << 6) |
                      (p[i + 2] & 0x3F));
            size = 3;
        } else if (lead >= 0xC2 && lead <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            w = Width((static_cast<char32_t>(lead & 0x1F) << 6) | (p[i + 1] & 0x3F));
            size = 2;
        } else {
            const Utf8Char c = DecodeUtf8(text.substr(i));
            if (c.Valid) w = Width(c.Point);
            size = c.Size;
        }
        if (cells + w > width) break;
        cells += w;
        i += size;
    }
    return {i, cells};
}

}  // namespace tidewick
