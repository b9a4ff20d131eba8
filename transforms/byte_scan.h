// Scans for given bytes, sixteen (or eight) bytes a step: one pass over a
// text instead of a library search per line, whose call costs more than a
// short line's bytes. Each gives what its byte-by-byte definition in the
// comment gives; tests/transforms/byte_scan_test.cpp holds them to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "transforms/byte_block.h"
#include "transforms/text.h"

namespace tidewick {

// block(i, mask), in order, for each sixteen bytes of text from i on in
// which marks(Block) marks any byte, with bit k of mask for byte i + k: for
// a walk that has work to do once a block, not only once a mark. The bytes
// before the text read as an LF (the text starts a line), those after it as
// NULs that no mask reports. Block is ByteBlock but in the tests. Inlined
// by force: a walk that puts lines through a SinkWriter keeps its write
// position in a register only while the loop is part of it.
template <typename Block = ByteBlock, typename Marks, typename F>
__attribute__((always_inline)) inline void ForEachMarkedBlock(std::string_view text, Marks marks, F block) {
    const char* p = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
    char before = '\n';
    // Every block but the last has a byte after it.
    for (; i + 16 < n; i += 16) {
        const unsigned mask = marks(Block(p + i, before, p[i + 16]));
        if (mask != 0) block(i, mask);
        before = p[i + 15];
    }
    if (i < n) {
        char last[16] = {};
        std::memcpy(last, p + i, n - i);
        const unsigned mask = marks(Block(last, before, '\0')) & ((1u << (n - i)) - 1);
        if (mask != 0) block(i, mask);
    }
}

// f(i), in order, for each index i of text that marks(block) marks: marks
// sees the text sixteen bytes at a time and answers a mask, as for
// ForEachMarkedBlock.
//   ForEachMarked("a\tb\t", [](const ByteBlock& b) { return b.Of('\t'); }, f) -> f(1), f(3)
template <typename Block = ByteBlock, typename Marks, typename F>
void ForEachMarked(std::string_view text, Marks marks, F f) {
    ForEachMarkedBlock<Block>(text, marks, [&](std::size_t i, unsigned mask) {
        for (; mask != 0; mask &= mask - 1) f(i + static_cast<std::size_t>(__builtin_ctz(mask)));
    });
}

// f(i) for each index i of text whose byte is one of Bytes, in order: its
// own loop, without the bytes beside a block that ForEachMarked keeps, for
// the line searches of long texts. ForEachByteOfIn takes the Block too, for
// the tests.
//   ForEachByteOf<'\r', '\n'>("a\r\nb\n", f) -> f(1), f(2), f(4)
template <typename Block, char... Bytes, typename F>
void ForEachByteOfIn(std::string_view text, F f) {
    const char* p = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const Block b(p + i, '\0', '\0');
        for (unsigned mask = (b.Of(Bytes) | ...); mask != 0; mask &= mask - 1) {
            f(i + static_cast<std::size_t>(__builtin_ctz(mask)));
        }
    }
    for (; i < n; ++i) {
        if (((p[i] == Bytes) || ...)) f(i);
    }
}
template <char... Bytes, typename F>
void ForEachByteOf(std::string_view text, F f) {
    ForEachByteOfIn<ByteBlock, Bytes...>(text, f);
}

// The index of the last byte of text equal to c, or npos: sixteen bytes a
// step back from the end, for a search that may cross a whole line's width
// of bytes without one. Out of line: inlined into a loop that calls it
// rarely, its constant costs the loop a load on every turn.
//   LastOf("a b c", ' ') == 3    LastOf("abc", ' ') == npos
template <typename Block = ByteBlock>
__attribute__((noinline)) std::size_t LastOf(std::string_view text, char c) {
    const char* p = text.data();
    std::size_t n = text.size();
    for (; n >= 16; n -= 16) {
        const unsigned mask = Block(p + n - 16, '\0', '\0').Of(c);
        if (mask != 0) return n - 16 + static_cast<std::size_t>(31 - __builtin_clz(mask));
    }
    while (n > 0) {
        if (p[--n] == c) return n;
    }
    return std::string_view::npos;
}

// The index of the first space in t that another space follows, or that
// ends t; t.size() when there is none. Spaces between words, the common
// case, are skipped eight bytes at a time without a call per word: x is the
// bytes at i ORed with those at i + 1, each XORed with spaces, and a byte of
// x is zero exactly where the high bit of ~(((x & 0x7F..) + 0x7F..) | x |
// 0x7F..) is set.
//   FindSpaceRun("a b  c") == 3    FindSpaceRun("a b ") == 3    FindSpaceRun("a b") == 3
inline std::size_t FindSpaceRun(std::string_view t) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    std::size_t i = 0;
    for (; i + 9 <= t.size(); i += 8) {
        std::uint64_t here, next;
        std::memcpy(&here, t.data() + i, 8);
        std::memcpy(&next, t.data() + i + 1, 8);
        const std::uint64_t x = (here ^ (kOnes * ' ')) | (next ^ (kOnes * ' '));
        if (~(((x & kLow7) + kLow7) | x | kLow7) != 0) break;  // the pair is among these eight
    }
    for (; i < t.size(); ++i) {
        if (t[i] == ' ' && (i + 1 == t.size() || t[i + 1] == ' ')) return i;
    }
    return t.size();
}

// The index of the first white space (IsAsciiWhitespace) in t that is not a
// single space between words: any other white space, or a space that white
// space follows or that ends t; t.size() when there is none. Sixteen bytes
// a step, for a line's words one space apart, the common case, are read
// once a line.
//   SingleSpacedRun("a b  c") == 3    SingleSpacedRun("a b\tc") == 3    SingleSpacedRun("a b c") == 5
template <typename Block = ByteBlock>
inline std::size_t SingleSpacedRun(std::string_view t) {
    const char* p = t.data();
    std::size_t i = 0;
    // Every block but the last has the byte after it, which decides about
    // its last space.
    for (; i + 16 < t.size(); i += 16) {
        const Block b(p + i, '\0', p[i + 16]);
        const unsigned space = b.Of(' ');
        const unsigned white = space | b.InRange('\t', '\r');
        const unsigned stop = (white & ~space) | (space & Block::Followed(white, IsAsciiWhitespace(b.After())));
        if (stop != 0) return i + static_cast<std::size_t>(__builtin_ctz(stop));
    }
    for (; i < t.size(); ++i) {
        if (IsAsciiWhitespace(t[i]) && (t[i] != ' ' || i + 1 == t.size() || IsAsciiWhitespace(t[i + 1]))) return i;
    }
    return t.size();
}

}  // namespace tidewick
