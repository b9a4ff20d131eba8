// The short copies against memcpy: every count they take, at every offset
// of a few bytes, with the bytes around the destination watched.
#include "transforms/short_copy.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace tidewick {
namespace {

// A source of 48 distinct bytes and a destination of 80, filled with '.'.
struct Buffers {
    char from[48];
    char to[80];
    Buffers() {
        for (std::size_t i = 0; i < sizeof from; ++i) from[i] = static_cast<char>('A' + i);
        std::memset(to, '.', sizeof to);
    }
};

TEST(CopyShort, CopiesWhatMemcpyCopiesAndNothingElse) {
    for (std::size_t n = 0; n <= 16; ++n) {
        for (std::size_t fromOffset = 0; fromOffset < 8; ++fromOffset) {
            for (std::size_t toOffset = 0; toOffset < 8; ++toOffset) {
                Buffers got, want;
                CopyShort(got.to + 16 + toOffset, got.from + fromOffset, n);
                std::memcpy(want.to + 16 + toOffset, want.from + fromOffset, n);
                ASSERT_EQ(std::string(got.to, sizeof got.to), std::string(want.to, sizeof want.to))
                    << n << " bytes from " << fromOffset << " to " << toOffset;
            }
        }
    }
}

TEST(Copy16And32, CopyTheirFirstBytes) {
    for (std::size_t offset = 0; offset < 8; ++offset) {
        Buffers b;
        Copy16(b.to + offset, b.from + offset);
        EXPECT_EQ(std::string(b.to + offset, 16), std::string(b.from + offset, 16)) << offset;
        Copy32(b.to + offset, b.from + offset);
        EXPECT_EQ(std::string(b.to + offset, 32), std::string(b.from + offset, 32)) << offset;
        EXPECT_EQ(b.to[offset + 32], '.') << offset;
    }
}

}  // namespace
}  // namespace tidewick
