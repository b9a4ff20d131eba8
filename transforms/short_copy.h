// Copies of a few bytes where a library call would cost more than the bytes
// do: a short line's bytes, a prefix, a label. Each copies what memcpy of
// the same count copies; tests/transforms/short_copy_test.cpp holds them to
// it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tidewick {

// The n bytes at from, n at most 16, to to: two copies that may overlap
// cover 4 to 16, a byte loop fewer. Nothing outside the n bytes is read or
// written.
// Inlined by force: a call costs what the copy saves, and the compiler
// weighs it as too large for the busy callers that put every short piece.
//   CopyShort(to, "abcdefghij", 10): two 8-byte copies, at 0 and at 2
__attribute__((always_inline)) inline void CopyShort(char* to, const char* from, std::size_t n) {
    if (n >= 8) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

// The first n of the 16 (32) bytes at from, n at most 16 (32), to to, in
// fixed copies of all 16 (32): both sides must have room for them, and the
// bytes at to after the n are left for the next copy to overwrite.
inline void Copy16(char* to, const char* from) { std::memcpy(to, from, 16); }
inline void Copy32(char* to, const char* from) {
    std::memcpy(to, from, 16);
    std::memcpy(to + 16, from + 16, 16);
}

}  // namespace tidewick
