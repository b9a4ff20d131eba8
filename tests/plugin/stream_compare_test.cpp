// The driver streams each result into the output file; the reference builds
// the whole result as the definitions read, and the output step writes each
// LF as CR LF. Both must give the same bytes for every operation, on random
// texts rich in the bytes the transforms care about, with buffers small
// enough that every pattern and every line sooner or later straddles a
// flush.
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "plugin/driver.h"
#include "tests/reference/reference.h"
#include "tests/support/test_files.h"

namespace tidewick {
namespace {

using test::Visible;

// Bytes drawn mostly from those with a meaning to some transform; runs of
// one byte make long words, long runs of spaces and blank lines.
std::string RandomText(std::mt19937& rng) {
    static const char kBytes[] = {' ', ' ', ' ', '\t', '\r', '\n', '\r', '\n', 'a', 'b', 'x', '\x95', '\xA0', '\x0B'};
    const std::size_t length = rng() % 160;
    std::string text;
    while (text.size() < length) {
        const char c = kBytes[rng() % sizeof kBytes];
        const std::size_t run = rng() % 4 == 0 ? 1 + rng() % 24 : 1;
        if (c == '\r' && rng() % 2 == 0) {
            text += "\r\n";
        } else {
            text.append(run, c);
        }
    }
    return text;
}

std::int32_t Between(std::mt19937& rng, std::int32_t low, std::int32_t high) {
    return low + static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(high - low + 1));
}

TEST(StreamOperation, GivesTheBytesOfTheReferenceForEveryOperation) {
    std::mt19937 rng(20240611);
    const CodePageConversion& codePages = Cp437Cp1252Conversion();
    for (int round = 0; round < 1500; ++round) {
        const std::string text = RandomText(rng);
        Margins m{Between(rng, -3, 12), 0, Between(rng, -3, 12), rng() % 2 == 0};
        m.Right = std::max(m.Left, m.Hanging) + Between(rng, 1, 16);
        const std::int32_t number = Between(rng, -2, 9);
        for (std::int32_t operation = 2; operation <= 14; ++operation) {
            // Mostly tiny, now and then roomy enough for the sink's wide copies.
            const std::size_t capacity = rng() % 3 == 0 ? 32 + rng() % 100 : 1 + rng() % 24;
            StringSink sink(capacity, true);
            ASSERT_TRUE(StreamOperation(operation, text, m, number, codePages, sink));
            const std::string expected =
                reference::ReplaceAll(*reference::Operation(operation, text, m, number, codePages), "\n", "\r\n");
            ASSERT_EQ(Visible(sink.Text()), Visible(expected))
                << "operation " << operation << " on " << Visible(text) << " with LM " << m.Left << ", RM "
                << m.Right << ", HGI " << m.Hanging << ", HI " << m.HangOn << ", N " << number
                << ", a buffer of " << capacity;
        }
    }
}

TEST(StreamOperation, PutsNothingForAnOperationWithoutATransform) {
    for (const std::int32_t operation : {0, 1, 15, -2}) {
        StringSink sink;
        EXPECT_FALSE(StreamOperation(operation, "text", {0, 78, 0, false}, 1, Cp437Cp1252Conversion(), sink));
        EXPECT_EQ(sink.Text(), "") << operation;
    }
}

// Add Indents, Insert Bullets, Number Lines and Fill Paragraph put short
// lines in fixed copies once the buffer has room for a whole block's lines:
// long texts through buffers near that size, so that those copies meet full
// buffers too, with prefixes on both sides of their fixed size and numbers
// that change their count of digits.
TEST(StreamOperation, GivesTheBytesOfTheReferenceThroughRoomyBuffers) {
    std::mt19937 rng(20261213);
    const CodePageConversion& codePages = Cp437Cp1252Conversion();
    const Margins m{0, 78, 0, false};
    for (int round = 0; round < 200; ++round) {
        std::string text;
        while (text.size() < 3000) text += RandomText(rng);
        for (const std::int32_t operation : {5, 11, 13, 14}) {
            const std::size_t capacity = 200 + rng() % 1800;
            const std::int32_t number = operation == 14 ? Between(rng, -150, 150) : Between(rng, -1, 40);
            StringSink sink(capacity, true);
            ASSERT_TRUE(StreamOperation(operation, text, m, number, codePages, sink));
            const std::string expected =
                reference::ReplaceAll(*reference::Operation(operation, text, m, number, codePages), "\n", "\r\n");
            ASSERT_EQ(Visible(sink.Text()), Visible(expected))
                << "operation " << operation << " on " << Visible(text) << ", N " << number << ", a buffer of "
                << capacity;
        }
    }
}

}  // namespace
}  // namespace tidewick
