// The wide scans against their plain versions and their byte-by-byte
// definitions on random texts: every offset into a buffer, so that blocks
// start on every alignment, lengths on both sides of every block edge, and
// the ends of texts. In a build with SSE2 the word-at-a-time blocks, which
// the i686 build runs, are held to the same masks.
#include "transforms/byte_scan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_files.h"

namespace tidewick {
namespace {

using test::Visible;

using WordBlock = BasicByteBlock<WordBytes>;

// A buffer of random bytes, mostly those the scans look for, with runs of
// spaces and high bytes; the views into it are the texts.
std::string RandomBuffer(std::mt19937& rng, std::size_t size) {
    static const char kBytes[] = {' ', ' ', '\t', '\r', '\n', 'a', 'z', '\x0b', '\x0c', '\x7f',
                                  '\x80', '\xa0', '\xff', '\x0d', '\x08', '\x0e', '\x00'};
    std::string buffer;
    while (buffer.size() < size) {
        const char c = rng() % 8 == 0 ? static_cast<char>(rng() % 256) : kBytes[rng() % sizeof kBytes];
        buffer.append(rng() % 5 == 0 ? 1 + rng() % 6 : 1, c);
    }
    buffer.resize(size);
    return buffer;
}

// Every view of a few random buffers: offsets 0 to 31, lengths 0 to 80.
std::vector<std::string_view> Views(const std::vector<std::string>& buffers) {
    std::vector<std::string_view> views;
    for (const std::string& b : buffers) {
        for (std::size_t offset = 0; offset < 32; ++offset) {
            for (std::size_t length = 0; offset + length <= b.size() && length <= 80; ++length) {
                views.push_back(std::string_view(b).substr(offset, length));
            }
        }
    }
    return views;
}

// The buffers, made once: the views point into them.
const std::vector<std::string>& Buffers() {
    static const std::vector<std::string> buffers = [] {
        std::mt19937 rng(20261213);
        std::vector<std::string> made;
        for (int i = 0; i < 6; ++i) made.push_back(RandomBuffer(rng, 112));
        return made;
    }();
    return buffers;
}

// The masks of one block, by their definitions.
unsigned DefinedOf(const char* p, char c) {
    unsigned mask = 0;
    for (unsigned k = 0; k < 16; ++k) mask |= (p[k] == c ? 1u : 0u) << k;
    return mask;
}
unsigned DefinedInRange(const char* p, char low, char high) {
    unsigned mask = 0;
    for (unsigned k = 0; k < 16; ++k) mask |= (p[k] >= low && p[k] <= high ? 1u : 0u) << k;
    return mask;
}

TEST(ByteBlock, MasksMatchTheirDefinitionsOnRandomBlocks) {
    std::mt19937 rng(7);
    const char kSought[] = {'\t', '\n', '\r', ' ', '\x00', '\x7f', '\x80', '\xa0', '\xff'};
    for (int round = 0; round < 4000; ++round) {
        char bytes[16];
        for (char& b : bytes) b = rng() % 2 == 0 ? kSought[rng() % sizeof kSought] : static_cast<char>(rng() % 256);
        const std::string shown = Visible(std::string_view(bytes, 16));
        const WordBlock word(bytes, '\0', '\0');
        const ByteBlock block(bytes, '\0', '\0');
        for (const char c : kSought) {
            EXPECT_EQ(word.Of(c), DefinedOf(bytes, c)) << "words, " << int(c) << " in " << shown;
            EXPECT_EQ(block.Of(c), DefinedOf(bytes, c)) << int(c) << " in " << shown;
        }
        for (const auto& [low, high] : {std::pair{'\t', '\r'}, std::pair{'\x01', '\x7e'}, std::pair{'a', 'a'}}) {
            EXPECT_EQ(word.InRange(low, high), DefinedInRange(bytes, low, high)) << "words, " << shown;
            EXPECT_EQ(block.InRange(low, high), DefinedInRange(bytes, low, high)) << shown;
        }
    }
}

// ForEachMarked and ForEachMarkedBlock through both kinds of block, marks
// that look at the bytes beside the block included, against the definition
// byte by byte: the text starts a line, and nothing after it is marked.
template <typename Block>
void ExpectMarkedAsDefined(const char* kind) {
    const std::vector<std::string>& buffers = Buffers();
    const auto marks = [](const Block& b) {
        const unsigned lf = b.Of('\n');
        return b.Of('\t') | (b.Of('\r') & ~Block::Followed(lf, b.After() == '\n')) |
               (b.Of(' ') & Block::Preceded(lf, b.Before() == '\n'));
    };
    for (const std::string_view text : Views(buffers)) {
        std::vector<std::size_t> want, got, gotByBlock;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool loneCr = text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
            const bool lineStartSpace = text[i] == ' ' && (i == 0 || text[i - 1] == '\n');
            if (text[i] == '\t' || loneCr || lineStartSpace) want.push_back(i);
        }
        ForEachMarked<Block>(text, marks, [&](std::size_t i) { got.push_back(i); });
        ForEachMarkedBlock<Block>(text, marks, [&](std::size_t i, unsigned mask) {
            EXPECT_EQ(i % 16, 0u) << kind;
            EXPECT_NE(mask, 0u) << kind;
            for (unsigned k = 0; k < 16; ++k) {
                if (mask & (1u << k)) gotByBlock.push_back(i + k);
            }
        });
        ASSERT_EQ(got, want) << kind << ": " << Visible(text);
        ASSERT_EQ(gotByBlock, want) << kind << ": " << Visible(text);
    }
}

TEST(ForEachMarked, GivesTheDefinedPlacesThroughEitherBlock) {
    ExpectMarkedAsDefined<WordBlock>("words");
    ExpectMarkedAsDefined<ByteBlock>("ByteBlock");
}

TEST(ForEachByteOf, GivesEachByteSoughtThroughEitherBlock) {
    for (const std::string_view text : Views(Buffers())) {
        std::vector<std::size_t> want, got, gotByWords;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' || text[i] == '\xff') want.push_back(i);
        }
        ForEachByteOf<'\r', '\xff'>(text, [&](std::size_t i) { got.push_back(i); });
        ForEachByteOfIn<WordBlock, '\r', '\xff'>(text, [&](std::size_t i) { gotByWords.push_back(i); });
        ASSERT_EQ(got, want) << Visible(text);
        ASSERT_EQ(gotByWords, want) << "words: " << Visible(text);
    }
}

TEST(LastOf, AgreesWithRfindThroughEitherBlock) {
    for (const std::string_view text : Views(Buffers())) {
        for (const char c : {' ', '\r', '\xff', 'q'}) {
            ASSERT_EQ(LastOf<WordBlock>(text, c), text.rfind(c)) << "words: " << Visible(text);
            ASSERT_EQ(LastOf(text, c), text.rfind(c)) << Visible(text);
        }
    }
}

// The first space that another space follows, or that ends the text.
std::size_t DefinedSpaceRun(std::string_view t) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == ' ' && (i + 1 == t.size() || t[i + 1] == ' ')) return i;
    }
    return t.size();
}

TEST(FindSpaceRun, AgreesWithItsDefinition) {
    const struct {
        const char* why;
        std::string_view text;
        std::size_t at;
    } kCases[] = {
        {"two spaces", "a b  c", 3},
        {"a space at the end", "a b ", 3},
        {"single spaces only", "a b", 3},
        {"the pair across an eight-byte step", "abcdefg  h", 7},
        {"the pair just after a step", "abcdefgh  i", 8},
        {"empty text", "", 0},
        {"a space alone", " ", 0},
    };
    for (const auto& c : kCases) EXPECT_EQ(FindSpaceRun(c.text), c.at) << c.why;
    for (const std::string_view text : Views(Buffers())) {
        ASSERT_EQ(FindSpaceRun(text), DefinedSpaceRun(text)) << Visible(text);
    }
}

// The first white space that is not one space between words.
std::size_t DefinedSingleSpacedRun(std::string_view t) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        const bool white = t[i] == ' ' || (t[i] >= '\t' && t[i] <= '\r');
        const bool whiteAfter = i + 1 == t.size() || t[i + 1] == ' ' || (t[i + 1] >= '\t' && t[i + 1] <= '\r');
        if (white && (t[i] != ' ' || whiteAfter)) return i;
    }
    return t.size();
}

TEST(SingleSpacedRun, AgreesWithItsDefinitionThroughEitherBlock) {
    const struct {
        const char* why;
        std::string_view text;
        std::size_t at;
    } kCases[] = {
        {"two spaces", "a b  c", 3},
        {"a tab", "a b\tc", 3},
        {"single spaces only", "a b c", 5},
        {"a space, then a tab", "a \tb", 1},
        {"a space that ends the text", "a ", 1},
        {"a space last in a block, a tab after it", "abcdefghijklmno \tx", 15},
        {"a space last in a block, a word after it", "abcdefghijklmno xy", 18},
        {"a form feed far in", "abcdefghijklmnopqrstuvwxyz a\fb", 28},
    };
    for (const auto& c : kCases) EXPECT_EQ(SingleSpacedRun(c.text), c.at) << c.why;
    for (const std::string_view text : Views(Buffers())) {
        const std::size_t want = DefinedSingleSpacedRun(text);
        ASSERT_EQ(SingleSpacedRun<WordBlock>(text), want) << "words: " << Visible(text);
        ASSERT_EQ(SingleSpacedRun(text), want) << Visible(text);
    }
}

}  // namespace
}  // namespace tidewick
