#include "transforms/utf8.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "transforms/utf8_blocks.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <tmmintrin.h>
#endif

namespace tidewick {
namespace {

#include "transforms/cell_widths.inc"

using namespace utf8_blocks;

inline int Width(char32_t cp) {
    if (cp > 0x10FFFF) return 1;
    return kCellWidthBlocks[kCellWidthBlockOf[cp >> 8]][cp & 0xFF];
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

std::string_view EncodeUtf8(char32_t cp, char (&bytes)[4]) {
    if (cp < 0x80) {
        bytes[0] = static_cast<char>(cp);
        return std::string_view(bytes, 1);
    }
    if (cp < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
        bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return std::string_view(bytes, 2);
    }
    if (cp < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
        bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return std::string_view(bytes, 3);
    }
    bytes[0] = static_cast<char>(0xF0 | (cp >> 18));
    bytes[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return std::string_view(bytes, 4);
}

bool IsAscii(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8)
        if (!AsciiWord(text.data() + i)) return false;
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

namespace {

// One character at a time, the ASCII between characters skipped a word at
// a time.
bool IsValidUtf8Scalar(std::string_view text) {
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
        } else if (PlainThreeByte(p + i, n - i)) {
            i += 3;
        } else {
            const Utf8Char c = DecodeUtf8(text.substr(i));
            if (!c.Valid) return false;
            i += c.Size;
        }
    }
    return true;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TIDEWICK_UTF8_SSSE3 1
// Sixteen bytes a step, each byte judged by three table look-ups on the
// nibbles of itself and the byte before it (Keiser and Lemire, "Validating
// UTF-8 in less than one instruction per byte", 2021): every error of a
// pair of bytes sets a bit that all three tables agree on, and a third or
// fourth byte of a character must be a continuation. The tables need
// SSSE3's byte shuffle, which every x86-64 of the last fifteen years has;
// the caller asks the processor first.
namespace lookup {
constexpr std::uint8_t kTooShort = 1 << 0;    // a lead, then no continuation
constexpr std::uint8_t kTooLong = 1 << 1;     // ASCII, then a continuation
constexpr std::uint8_t kOverlong3 = 1 << 2;   // E0 80..9F
constexpr std::uint8_t kTooLarge = 1 << 3;    // F4 90..BF, F5..FF
constexpr std::uint8_t kSurrogate = 1 << 4;   // ED A0..BF
constexpr std::uint8_t kOverlong2 = 1 << 5;   // C0, C1
constexpr std::uint8_t kTooLarge1000 = 1 << 6;
constexpr std::uint8_t kOverlong4 = 1 << 6;   // F0 80..8F
constexpr std::uint8_t kTwoConts = 1 << 7;    // a continuation after a continuation: fine only inside a character
constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoConts;
}  // namespace lookup

// What the blocks so far left: the errors found, the block before, and
// where it leaves a character unfinished.
struct Utf8Check {
    __m128i Error = _mm_setzero_si128();
    __m128i Previous = _mm_setzero_si128();
    __m128i PreviousUnfinished = _mm_setzero_si128();
};

__attribute__((target("ssse3"))) inline __m128i HighNibble(__m128i x) {
    return _mm_and_si128(_mm_srli_epi16(x, 4), _mm_set1_epi8(0x0F));
}

__attribute__((target("ssse3"))) inline void CheckBlock(__m128i input, Utf8Check& check) {
    using namespace lookup;
    if (_mm_movemask_epi8(input) == 0) {
        // ASCII: only a character the block before left open is wrong.
        check.Error = _mm_or_si128(check.Error, check.PreviousUnfinished);
        check.PreviousUnfinished = _mm_setzero_si128();
        check.Previous = input;
        return;
    }
    const __m128i byte1High = _mm_setr_epi8(
        kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,  // 0_______
        static_cast<char>(kTwoConts), static_cast<char>(kTwoConts), static_cast<char>(kTwoConts),
        static_cast<char>(kTwoConts),                                            // 10______
        kTooShort | kOverlong2,                                                  // 1100____
        kTooShort,                                                               // 1101____
        kTooShort | kOverlong3 | kSurrogate,                                     // 1110____
        static_cast<char>(kTooShort | kTooLarge | kTooLarge1000 | kOverlong4));  // 1111____
    constexpr char kAny = static_cast<char>(kCarry);
    constexpr char kBig = static_cast<char>(kCarry | kTooLarge | kTooLarge1000);
    const __m128i byte1Low = _mm_setr_epi8(
        static_cast<char>(kCarry | kOverlong3 | kOverlong2 | kOverlong4),  // ____0000
        static_cast<char>(kCarry | kOverlong2),                            // ____0001
        kAny, kAny,                                                        // ____001_
        static_cast<char>(kCarry | kTooLarge),                             // ____0100
        kBig, kBig, kBig, kBig, kBig, kBig, kBig, kBig,                    // ____0101 .. ____1100
        static_cast<char>(kCarry | kTooLarge | kTooLarge1000 | kSurrogate),  // ____1101
        kBig, kBig);
    constexpr char kCont1000 =
        static_cast<char>(kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4);
    constexpr char kCont1001 = static_cast<char>(kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge);
    constexpr char kCont101 = static_cast<char>(kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge);
    const __m128i byte2High = _mm_setr_epi8(
        kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,  // 0_______
        kCont1000, kCont1001, kCont101, kCont101,                                                // 10______
        kTooShort, kTooShort, kTooShort, kTooShort);                                             // 11______
    // Where a block's last bytes leave a character unfinished: a lead of
    // two bytes last, of three in the last two, of four in the last three.
    const __m128i unfinished =
        _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xF0 - 1),
                      static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1));

    const __m128i prev1 = _mm_alignr_epi8(input, check.Previous, 15);
    const __m128i special =
        _mm_and_si128(_mm_and_si128(_mm_shuffle_epi8(byte1High, HighNibble(prev1)),
                                    _mm_shuffle_epi8(byte1Low, _mm_and_si128(prev1, _mm_set1_epi8(0x0F)))),
                      _mm_shuffle_epi8(byte2High, HighNibble(input)));
    // Only 111_____ two bytes back and 1111____ three back keep their high bit.
    const __m128i third = _mm_subs_epu8(_mm_alignr_epi8(input, check.Previous, 14), _mm_set1_epi8(0xE0 - 0x80));
    const __m128i fourth = _mm_subs_epu8(_mm_alignr_epi8(input, check.Previous, 13), _mm_set1_epi8(0xF0 - 0x80));
    const __m128i mustContinue = _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(static_cast<char>(0x80)));
    check.Error = _mm_or_si128(check.Error, _mm_xor_si128(mustContinue, special));
    check.PreviousUnfinished = _mm_subs_epu8(input, unfinished);
    check.Previous = input;
}

__attribute__((target("ssse3"))) bool IsValidUtf8Ssse3(std::string_view text) {
    Utf8Check check;
    const char* p = text.data();
    std::size_t n = text.size();
    for (; n >= 16; p += 16, n -= 16) CheckBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), check);
    // The rest padded with NULs, which are ASCII: a character the end cuts
    // off is one that no continuation followed.
    alignas(16) char last[16] = {};
    if (n > 0) std::memcpy(last, p, n);  // an empty text may have no data at all
    CheckBlock(_mm_load_si128(reinterpret_cast<const __m128i*>(last)), check);
    const __m128i error = _mm_or_si128(check.Error, check.PreviousUnfinished);
    return _mm_movemask_epi8(_mm_cmpeq_epi8(error, _mm_setzero_si128())) == 0xFFFF;
}
#endif

}  // namespace

bool IsValidUtf8(std::string_view text) {
#if defined(TIDEWICK_UTF8_SSSE3)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) return IsValidUtf8Ssse3(text);
#endif
    return IsValidUtf8Scalar(text);
}

std::int64_t Utf8Cells(std::string_view text) {
    return Utf8Fit(text, std::numeric_limits<std::int64_t>::max()).Cells;
}

const CellMeasure& Utf8CellMeasure() {
    constexpr auto size = [](std::string_view text) { return DecodeUtf8(text).Size; };
    static constexpr CellMeasure kUtf8Cells{Utf8Cells, Utf8Fit, size, nullptr, nullptr, nullptr,
                                            nullptr, nullptr, nullptr, size};
    return kUtf8Cells;
}

// Character by character: the text rules measure clusters (ClusterFit,
// which has the fast paths), so this count serves the tests and the
// benchmarks as the plain one.
Utf8Span Utf8Fit(std::string_view text, std::int64_t width) {
    std::int64_t cells = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const Utf8Char c = DecodeUtf8(text.substr(i));
        const int w = c.Valid ? Width(c.Point) : 1;
        if (cells + w > width) break;
        cells += w;
        i += c.Size;
    }
    return {i, cells};
}

}  // namespace tidewick
