// How the transforms walk a text without copying it: by its lines at CR LF,
// or by its runs between CRs and LFs. Each walk calls back with views into
// the text, in order, and builds no list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tidewick {

// f(i) for each index i of text whose byte is one of Bytes, in order: one
// pass over the text, sixteen (or eight) bytes a step, instead of a library
// search per line, whose call costs more than a short line's bytes.
//   ForEachByteOf<'\r', '\n'>("a\r\nb\n", f) -> f(1), f(2), f(4)
template <char... Bytes, typename F>
void ForEachByteOf(std::string_view text, F f) {
    const char* p = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8((_mm_cmpeq_epi8(x, _mm_set1_epi8(Bytes)) | ...)));
        for (; mask != 0; mask &= mask - 1) f(i + static_cast<std::size_t>(__builtin_ctz(mask)));
    }
#else
    // A byte of x is zero exactly where bit 7 of ~(((x & 0x7F..) + 0x7F..) |
    // x | 0x7F..) is set; the words are read little-endian, as on every
    // target this builds for, so the lowest set bit is the first byte.
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    const auto zeros = [](std::uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); };
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x;
        std::memcpy(&x, p + i, 8);
        std::uint64_t mask = (zeros(x ^ (kOnes * static_cast<unsigned char>(Bytes))) | ...);
        for (; mask != 0; mask &= mask - 1) f(i + static_cast<std::size_t>(__builtin_ctzll(mask) >> 3));
    }
#endif
    for (; i < n; ++i) {
        if (((p[i] == Bytes) || ...)) f(i);
    }
}

// Sixteen bytes of a text seen at once, with the byte before them and the
// one after them: masks of where given bytes stand, bit k for byte k. With
// SSE2 a mask is a compare; without it, two 64-bit words give the same
// masks a few operations dearer, so every target runs the same scans.
class ByteBlock {
public:
    // The sixteen bytes at p; before and after stand outside them.
    ByteBlock(const char* p, char before, char after) : before_(before), after_(after) {
#if defined(__SSE2__)
        x_ = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
#else
        std::memcpy(words_, p, 16);
#endif
    }

    char Before() const { return before_; }
    char After() const { return after_; }

    // Where c stands.
    unsigned Of(char c) const {
#if defined(__SSE2__)
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x_, _mm_set1_epi8(c))));
#else
        return ZeroBytes(words_[0] ^ (kOnes * static_cast<unsigned char>(c))) |
               ZeroBytes(words_[1] ^ (kOnes * static_cast<unsigned char>(c))) << 8;
#endif
    }

    // Where the bytes low to high stand; both from 0x01 to 0x7E.
    unsigned InRange(char low, char high) const {
#if defined(__SSE2__)
        // Signed compares: bytes from 0x80 up are below low.
        const __m128i in = _mm_and_si128(_mm_cmpgt_epi8(x_, _mm_set1_epi8(static_cast<char>(low - 1))),
                                         _mm_cmplt_epi8(x_, _mm_set1_epi8(static_cast<char>(high + 1))));
        return static_cast<unsigned>(_mm_movemask_epi8(in));
#else
        unsigned mask = 0;
        for (char c = low; c <= high; ++c) mask |= Of(c);
        return mask;
#endif
    }

    // mask moved on by one byte: bit k tells of byte k - 1, and bit 0 of the
    // byte before the block, whose verdict is before.
    //   Preceded(Of('\r'), Before() == '\r'): the bytes that follow a CR
    static unsigned Preceded(unsigned mask, bool before) { return ((mask << 1) | (before ? 1u : 0u)) & 0xFFFFu; }

    // mask moved back by one byte: bit k tells of byte k + 1, and bit 15 of
    // the byte after the block, whose verdict is after.
    static unsigned Followed(unsigned mask, bool after) { return (mask >> 1) | (after ? 0x8000u : 0u); }

private:
#if defined(__SSE2__)
    __m128i x_;
#else
    // A byte of x is zero exactly where bit 7 of ~(((x & 0x7F..) + 0x7F..) |
    // x | 0x7F..) is set; the multiplication gathers those eight bits into
    // the top byte, byte k's into bit k, with no carries between them. The
    // words are read little-endian, as on every target this builds for.
    static constexpr std::uint64_t kOnes = 0x0101010101010101u;
    static unsigned ZeroBytes(std::uint64_t x) {
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
        const std::uint64_t high = ~(((x & kLow7) + kLow7) | x | kLow7);
        return static_cast<unsigned>(((high >> 7) * 0x0102040810204080u) >> 56);
    }
    std::uint64_t words_[2];
#endif
    char before_;
    char after_;
};

// Whether the two bytes at p are a CR and an LF: one load and compare, the
// bytes read little-endian as on every target this builds for.
inline bool IsCrLf(const char* p) {
    std::uint16_t pair;
    std::memcpy(&pair, p, 2);
    return pair == ('\n' << 8 | '\r');
}

// The index of the last byte of text equal to c, or npos: sixteen bytes a
// step back from the end, for a search that may cross a whole line's width
// of bytes without one. Out of line: inlined into a loop that calls it
// rarely, its constant costs the loop a load on every turn.
//   LastOf("a b c", ' ') == 3    LastOf("abc", ' ') == npos
__attribute__((noinline)) inline std::size_t LastOf(std::string_view text, char c) {
    const char* p = text.data();
    std::size_t n = text.size();
    for (; n >= 16; n -= 16) {
        const unsigned mask = ByteBlock(p + n - 16, '\0', '\0').Of(c);
        if (mask != 0) return n - 16 + static_cast<std::size_t>(31 - __builtin_clz(mask));
    }
    while (n > 0) {
        if (p[--n] == c) return n;
    }
    return std::string_view::npos;
}

// Where a line ends: each LF, and each CR that no LF follows (a CR LF pair
// ends its line at its LF).
inline unsigned LineEnds(const ByteBlock& b) {
    const unsigned lf = b.Of('\n');
    return lf | (b.Of('\r') & ~ByteBlock::Followed(lf, b.After() == '\n'));
}

// Where a CR stands that no LF follows, or an LF that no CR precedes: the
// places where a walk that leaves a text's CR LF pairs as they are has work.
inline unsigned LoneLineEnds(const ByteBlock& b) {
    const unsigned cr = b.Of('\r');
    const unsigned lf = b.Of('\n');
    return (cr & ~ByteBlock::Followed(lf, b.After() == '\n')) | (lf & ~ByteBlock::Preceded(cr, b.Before() == '\r'));
}

// block(i, mask), in order, for each sixteen bytes of text from i on in
// which marks(ByteBlock) marks any byte, with bit k of mask for byte i + k:
// for a walk that has work to do once a block, not only once a mark. The
// bytes before the text read as an LF (the text starts a line), those after
// it as NULs that no mask reports.
template <typename Marks, typename Block>
void ForEachMarkedBlock(std::string_view text, Marks marks, Block block) {
    const char* p = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
    char before = '\n';
    // Every block but the last has a byte after it.
    for (; i + 16 < n; i += 16) {
        const unsigned mask = marks(ByteBlock(p + i, before, p[i + 16]));
        if (mask != 0) block(i, mask);
        before = p[i + 15];
    }
    if (i < n) {
        char last[16] = {};
        std::memcpy(last, p + i, n - i);
        const unsigned mask = marks(ByteBlock(last, before, '\0')) & ((1u << (n - i)) - 1);
        if (mask != 0) block(i, mask);
    }
}

// f(i), in order, for each index i of text that marks(block) marks: marks
// sees the text sixteen bytes at a time, as a ByteBlock, and answers a mask.
// The bytes before the text read as an LF (the text starts a line), those
// after it as NULs that no mask reports.
//   ForEachMarked("a\tb\t", [](const ByteBlock& b) { return b.Of('\t'); }, f) -> f(1), f(3)
template <typename Marks, typename F>
void ForEachMarked(std::string_view text, Marks marks, F f) {
    ForEachMarkedBlock(text, marks, [&](std::size_t i, unsigned mask) {
        for (; mask != 0; mask &= mask - 1) f(i + static_cast<std::size_t>(__builtin_ctz(mask)));
    });
}

// f(i) for each index i of text whose byte is one of Bytes, a CR or an LF,
// in order, but with keepCrLf none for a CR and the LF right after it: the
// places where a walk that leaves a text's CR LF pairs as they are has work.
//   ForEachByteOrLoneLineEnd<'\t'>("a\r\n\t\n\r", true, f) -> f(3), f(4), f(5)
template <char... Bytes, typename F>
void ForEachByteOrLoneLineEnd(std::string_view text, bool keepCrLf, F f) {
    ForEachMarked(
        text,
        [&](const ByteBlock& b) {
            // A CR LF pair costs a few bit operations a block here, where a
            // call for each of its bytes costs tens of instructions a line.
            const unsigned ends = keepCrLf ? LoneLineEnds(b) : b.Of('\r') | b.Of('\n');
            return (ends | ... | b.Of(Bytes));
        },
        f);
}

// How a line of a text ends, as ForEachLineEnd reports it.
enum class LineEnd {
    CrLf,  // a CR and the LF after it
    Cr,    // a CR that no LF follows
    Lf,    // an LF that no CR precedes
};

// f(at, end) for each CR and each LF of text, in order, a CR LF pair as one
// call at its CR.
//   "a\r\nb\rc\n" -> f(1, CrLf), f(4, Cr), f(6, Lf)
template <typename F>
void ForEachLineEnd(std::string_view text, F f) {
    const char* p = text.data();
    const std::size_t n = text.size();
    // Each line end is found at its last byte: a CR that an LF follows is
    // left to that LF.
    const auto report = [&](std::size_t at) {
        if (p[at] == '\n') {
            if (at > 0 && p[at - 1] == '\r') {
                f(at - 1, LineEnd::CrLf);
            } else {
                f(at, LineEnd::Lf);
            }
        } else if (at + 1 == n || p[at + 1] != '\n') {
            f(at, LineEnd::Cr);
        }
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    // The CRs of CR LF pairs drop out of the masks: one call a line.
    for (; i + 16 < n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const auto cr = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('\r'))));
        const auto lf = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n'))));
        const unsigned lfAfter = (lf >> 1) | (p[i + 16] == '\n' ? 0x8000u : 0u);
        for (unsigned events = (cr & ~lfAfter) | lf; events != 0; events &= events - 1) {
            report(i + static_cast<std::size_t>(__builtin_ctz(events)));
        }
    }
#endif
    ForEachByteOf<'\r', '\n'>(text.substr(i), [&](std::size_t at) { report(i + at); });
}

// The lines of text, found at CR LF only: f(line, isLast, holdsLf) for each
// piece between CR LF pairs, the empty text included, so m pairs give
// m + 1 calls and the empty text gives one. A lone CR or LF is an ordinary
// byte of its line; holdsLf tells whether a lone LF stands inside it.
//   "a\r\nb"   -> f("a", false, false), f("b", true, false)
//   "a\nb\r\n" -> f("a\nb", false, true), f("", true, false)
template <typename F>
void ForEachCrLfLine(std::string_view text, F f) {
    std::size_t start = 0;
    bool holdsLf = false;
    ForEachByteOf<'\n'>(text, [&](std::size_t lf) {
        // A CR LF needs its CR inside this line: an LF right at the start of
        // a line follows the previous pair's LF, so it is a lone LF.
        if (lf > start && text[lf - 1] == '\r') {
            f(std::string_view(text.data() + start, lf - 1 - start), false, holdsLf);
            start = lf + 1;
            holdsLf = false;
        } else {
            holdsLf = true;
        }
    });
    f(text.substr(start), true, holdsLf);
}

// text with every CR deleted, walked: piece(run) for each non-empty run of
// bytes between CRs and LFs, lineBreak() for each LF, in order. Two runs in
// a row were split by a deleted CR and stand side by side in the text
// without CRs, so a transform over these calls must carry its state across
// them: a pattern that a CR split is still found.
//   "a\r\nb\rc" -> piece("a"), lineBreak(), piece("b"), piece("c")
template <typename Piece, typename LineBreak>
void ForEachCrFreePiece(std::string_view text, Piece piece, LineBreak lineBreak) {
    std::size_t start = 0;
    ForEachLineEnd(text, [&](std::size_t at, LineEnd end) {
        if (at > start) piece(text.substr(start, at - start));
        if (end != LineEnd::Cr) lineBreak();
        start = at + (end == LineEnd::CrLf ? 2 : 1);
    });
    if (start < text.size()) piece(text.substr(start));
}

// f(span) for each non-empty run of text between CRs, in order: together
// they are text with every CR deleted, its LFs kept.
//   "a\r\nb\rc" -> f("a"), f("\nb"), f("c")
template <typename F>
void ForEachCrFreeSpan(std::string_view text, F f) {
    std::size_t start = 0;
    ForEachByteOf<'\r'>(text, [&](std::size_t cr) {
        if (cr > start) f(text.substr(start, cr - start));
        start = cr + 1;
    });
    if (start < text.size()) f(text.substr(start));
}

}  // namespace tidewick
