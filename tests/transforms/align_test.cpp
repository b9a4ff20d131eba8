// AlignLeft, AlignRight and AlignCenter: the worked examples and the edges,
// each row run against the shipped transform and against the reference, and
// the shipped loop against the reference on many random texts.
#include "transforms/align.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "tests/reference/reference.h"
#include "tests/support/test_files.h"
#include "tests/transforms/notation.h"

namespace tidewick {
namespace {

using test::Input;
using test::Result;
using test::Visible;

// Together with kMax, this gives margins whose width RM - LM does not fit in 32 bits: kMax - kMin
// is 2^32 - 1.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// ---------------------------------------------------------------------------
// AlignLeft

struct LeftCase {
    // Printed with each failing row, so a failure names its case.
    const char* why;
    // The hanging-indent flag is kept as an int, so rows can pass 2 and -1 as well as 0 and 1.
    std::int32_t lm, rm, hgi, hi;
    // Each row is checked both through the shipped transform and through the reference, and both
    // must give the same result string.
    std::string_view input, result;  // notation.h
};

// Traced for "a long word is cut at the width": the width is 5, so "abcdefghijklmnopq" is cut
// every 5 bytes into abcde, fghij and klmno. The remaining "pq rs" fits in 5 bytes and stays as
// one line.
const LeftCase kLeftExamples[] = {
    {"plain, 0..10", 0, 10, 0, 0, "The·quick·brown·fox·jumps·over·the·lazy·dog",
     "The·quick·↵brown·fox·↵jumps·↵over·the·↵lazy·dog↵"},
    {"left margin 2", 2, 12, 0, 0, "The·quick·brown·fox·jumps·over·the·lazy·dog",
     "··The·quick·↵··brown·fox·↵··jumps·↵··over·the·↵··lazy·dog↵"},
    {"hanging indent 4 right of LM", 0, 14, 4, 1, "The·quick·brown·fox·jumps·over·the·lazy·dog",
     "The·quick·↵····brown·fox·↵····jumps·↵····over·the·↵····lazy·dog↵"},
    {"hanging indent 0 left of LM", 4, 14, 0, 1, "The·quick·brown·fox·jumps·over·the·lazy·dog",
     "····The·quick·↵brown·fox·↵jumps·over·↵the·lazy·dog↵"},
    {"later width applies to the loop test", 0, 10, 3, 1, "aaaa·bbbb·cccc·ddd",
     "aaaa·bbbb·↵···cccc·↵···ddd↵"},
    {"lines run together", 0, 10, 0, 0, "aaa↵bbb", "aaabbb↵"},
    {"a trailing space keeps words apart", 0, 10, 0, 0, "aaa·↵bbb", "aaa·bbb↵"},
    {"blank lines vanish", 0, 10, 0, 0, "one·two·↵↵three", "one·two·↵three↵"},
    {"a long word is cut at the width", 0, 5, 0, 0, "abcdefghijklmnopq·rs", "abcde↵fghij↵klmno↵pq·rs↵"},
    {"a run of spaces: the break takes the first", 0, 4, 0, 0, "aaa··bbb·ccc", "aaa·↵·↵bbb·↵ccc↵"},
    {"empty input", 3, 10, 0, 0, "(empty)", "···↵"},
};

// Traced for "negative HGI": LM 1 gives a one-space prefix and a first width of 3, so the first
// line is "abc". HGI -2 gives no prefix and a later width of 4 - (-2) = 6, so the next lines are
// "defghi" and then "jk".
const LeftCase kLeftEdges[] = {
    {"spaces and line breaks only", 2, 10, 0, 0, "···↵↵·↵", "··↵"},
    {"a final CR LF changes nothing", 0, 10, 0, 0, "one·two·three·four↵", "one·two·↵three·four↵"},
    {"a fitting line keeps its trailing spaces", 1, 10, 0, 0, "··ab··", "·ab··↵"},
    {"exactly the width fits", 0, 5, 0, 0, "abcde", "abcde↵"},
    {"one byte over the width is cut", 0, 5, 0, 0, "abcdef", "abcde↵f↵"},
    {"break at a space at the width's last byte", 0, 5, 0, 0, "abcd·ef", "abcd·↵ef↵"},
    {"a space right after the width is not seen", 0, 5, 0, 0, "abcde·f", "abcde↵·f↵"},
    {"spaces after a break begin the next line", 0, 3, 0, 0, "ab···cd", "ab·↵··↵cd↵"},
    {"HI 1 with HGI equal to LM", 2, 12, 2, 1, "The·quick·brown·fox·jumps·over·the·lazy·dog",
     "··The·quick·↵··brown·fox·↵··jumps·↵··over·the·↵··lazy·dog↵"},
    {"HI 0: HGI plays no part", 2, 12, 7, 0, "The·quick·brown·fox·jumps·over·the·lazy·dog",
     "··The·quick·↵··brown·fox·↵··jumps·↵··over·the·↵··lazy·dog↵"},
    {"HI 2 is off", 2, 12, 7, 2, "The·quick·brown·fox·jumps·over·the·lazy·dog",
     "··The·quick·↵··brown·fox·↵··jumps·↵··over·the·↵··lazy·dog↵"},
    {"HI -1 is off", 2, 12, 7, -1, "The·quick·brown·fox·jumps·over·the·lazy·dog",
     "··The·quick·↵··brown·fox·↵··jumps·↵··over·the·↵··lazy·dog↵"},
    {"hanging indent on, one line only", 2, 12, 6, 1, "short", "··short↵"},
    {"hanging indent on a later input line", 0, 6, 2, 1, "abc·def↵ghi·jkl",
     "abc·↵··defg↵··hi·↵··jkl↵"},
    {"a cut line after a hanging indent holds the later width", 0, 6, 2, 1, "abcdefghijklmn",
     "abcdef↵··ghij↵··klmn↵"},
    {"first line flag lasts the run", 0, 4, 2, 1, "ab·cd↵ef↵gh", "ab·↵··cd↵··ef↵··gh↵"},
    {"a tab is no break and is not stripped", 0, 4, 0, 0, "ab↵⇥cd·ef", "ab⇥c↵d·ef↵"},
    {"a lone LF is an ordinary byte", 0, 4, 0, 0, "ab␊cd·e", "ab\nc↵d·e↵"},
    {"a lone CR is an ordinary byte", 0, 10, 0, 0, "ab␍cd", "ab\rcd↵"},
    {"a leading tab after carried text", 0, 10, 0, 0, "ab·↵⇥cd", "ab·⇥cd↵"},
    {"bytes above 0x7F are one column", 0, 3, 0, 0, "\x95\xA0\x95\xA0·x", "\x95\xA0\x95↵\xA0·x↵"},
    {"negative LM: no prefix, width RM - LM", -5, 10, 0, 0, "abcdefghijklmno·pq", "abcdefghijklmno↵·pq↵"},
    {"negative HGI: no prefix, width RM - HGI", 1, 4, -2, 1, "abcdefghijk", "·abc↵defghi↵jk↵"},
};

// Runs the shipped AlignLeft into a fresh StringSink with its default arguments and returns what
// the sink collected.
std::string Left(std::string_view text, const Margins& m) {
    StringSink sink;
    AlignLeft(text, m, sink);
    return sink.Text();
}

// The rows are taken as an array reference, so N is deduced and the same helper serves both
// tables.
template <std::size_t N>
void ExpectLeftRows(const LeftCase (&cases)[N]) {
    for (const LeftCase& c : cases) {
        // Only HI equal to 1 turns the hanging indent on. HI 0, 2 and -1 all become false, which
        // is why those edge rows with HGI 7 expect the plain left-margin layout.
        const Margins m{c.lm, c.rm, c.hgi, c.hi == 1};
        // Both sides go through Visible, so invisible bytes can be compared and shown in the
        // message. It writes an LF as backslash n, as the extreme-margin test below expects.
        EXPECT_EQ(Visible(Left(Input(c.input), m)), Visible(Result(c.result))) << c.why;
        EXPECT_EQ(Visible(reference::AlignLeft(Input(c.input), m)), Visible(Result(c.result))) << "reference: " << c.why;
    }
}

TEST(AlignLeft, WorkedExamples) { ExpectLeftRows(kLeftExamples); }

TEST(AlignLeft, Edges) { ExpectLeftRows(kLeftEdges); }

// The expected text comes from the shipped code on the bare text, not from a table. The test only
// checks that the extra line breaks change nothing.
TEST(AlignLeft, AFinalLineBreakAndBlankLinesChangeNothing) {
    const std::string text = "The quick brown\r\nfox jumps over\r\nthe lazy dog";
    const std::string expected = Left(text, {2, 12, 4, true});
    EXPECT_EQ(Visible(Left(text + "\r\n", {2, 12, 4, true})), Visible(expected));
    // This input adds two leading blank lines and, at the end, a line holding one space and two
    // more blank lines. All of them must vanish.
    EXPECT_EQ(Visible(Left("\r\n\r\n" + text + "\r\n \r\n\r\n", {2, 12, 4, true})), Visible(expected));
}

// Its lines end with their break spaces, so reflowing its own result, each
// LF written as CR LF, joins them back into the same words.
TEST(AlignLeft, ReflowingItsResultGivesTheSameAsReflowingTheInput) {
    // The sentence is long enough that a width of 12 breaks it into many lines.
    const std::string text = "The quick brown fox jumps over the lazy dog, and then some more words follow.";
    // The true flag makes each LF come out as CR LF. The narrow result then reads as input with CR
    // LF line ends, like the original text.
    StringSink narrow(4096, true);
    AlignLeft(text, {0, 12, 0, false}, narrow);
    EXPECT_EQ(Visible(Left(narrow.Text(), {4, 40, 0, false})), Visible(Left(text, {4, 40, 0, false})));
}

TEST(AlignLeft, ExtremeMarginsFitEverythingOnOneUnprefixedLine) {
    // The width is 2^32 - 1 and the negative LM writes no prefix. Everything fits, and the CR LF
    // joins "def" and "ghi" with no space.
    EXPECT_EQ(Visible(Left("abc def\r\nghi", {kMin, kMax, 0, false})), "abc defghi\\n");
    // With HGI kMin and hanging on, the later width is also far beyond 32 bits, and the result
    // matches the row above.
    EXPECT_EQ(Visible(Left("abc def\r\nghi", {kMin, kMax, kMin, true})), "abc defghi\\n");
    // An empty text still gives one line, which here is only the LF, because the negative LM
    // writes no prefix.
    EXPECT_EQ(Visible(Left("", {kMin, kMax, kMin, true})), "\\n");
}

TEST(AlignLeft, AHugeLaterWidthAfterANarrowFirstLine) {
    // The first width of 3 holds exactly "aaa". The space after it falls outside the width, so the
    // next line begins with it. That line has width 3 - kMin = 2^31 + 3 and no prefix.
    EXPECT_EQ(Visible(Left("aaa bbb ccc", {0, 3, kMin, true})), Visible("aaa\n bbb ccc\n"));
    // The first width is 2^32 - 1, so all of the text fits before the later width of 3 can matter.
    EXPECT_EQ(Visible(Left("aaa bbb ccc", {kMin, kMax, kMax - 3, true})), Visible("aaa bbb ccc\n"));
}

// ---------------------------------------------------------------------------
// AlignRight, AlignCenter

enum class Op { Right, Center };

// Right and center alignment take only LM and RM, with no hanging indent.
struct RightCenterCase {
    const char* why;
    Op op;
    std::int32_t lm, rm;
    std::string_view input, result;  // notation.h
};

// Traced for "center, 0..10": the width is 10. "jumps" has 5 free columns, and 5 / 2 gives two
// leading spaces. Centred lines get no trailing pad.
const RightCenterCase kRightCenterExamples[] = {
    {"right, 0..10", Op::Right, 0, 10, "The·quick·brown·fox·jumps·over·the·lazy·dog",
     "The·quick·↵brown·fox·↵····jumps·↵·over·the·↵·lazy·dog·↵"},
    {"right, 2..12, two lines", Op::Right, 2, 12, "The·quick·brown·fox↵jumps·over·the·lazy·dog",
     "··The·quick·↵··brown·fox·↵······jumps·↵···over·the·↵···lazy·dog·↵"},
    {"right, a blank line adds a space", Op::Right, 0, 10, "ab↵↵cd", "···ab··cd·↵"},
    {"right, a long word cut after LM", Op::Right, 2, 7, "abcdefghijklmnop·qr", "··abcde↵··fghij↵··klmno↵··p·qr·↵"},
    {"right, empty input", Op::Right, 2, 7, "(empty)", "·······↵"},
    {"center, 0..10", Op::Center, 0, 10, "The·quick·brown·fox·jumps·over·the·lazy·dog",
     "The·quick·↵brown·fox·↵··jumps·↵over·the·↵·lazy·dog↵"},
    {"center, 2..12, two lines run together", Op::Center, 2, 12, "The·quick·brown·fox↵jumps·over·the·lazy·dog",
     "··The·quick·↵····brown·↵··foxjumps·↵··over·the·↵···lazy·dog↵"},
    {"center, a long word cut after LM", Op::Center, 2, 7, "abcdefghijklmnop·qr", "··abcde↵··fghij↵··klmno↵··p·qr↵"},
    {"center, empty input", Op::Center, 2, 7, "(empty)", "····↵"},
};

// Traced for "right, negative LM": W is 5 - (-5) = 10. "abc" plus the added space is m = 4, and
// the pad RM - m = 1 gives one space. For "center, negative LM, pad below 0": -4 + (8 - 2) / 2 =
// -1, so no spaces are written.
const RightCenterCase kRightCenterEdges[] = {
    // AlignRight
    {"right, empty input is RM spaces", Op::Right, 0, 5, "(empty)", "·····↵"},
    {"right, spaces only", Op::Right, 1, 4, "···", "····↵"},
    {"right, stripped at both ends, one space added", Op::Right, 0, 8, "··ab··", "·····ab·↵"},
    {"right, W - 1 bytes fit with the added space", Op::Right, 0, 5, "abcd", "abcd·↵"},
    {"right, W bytes and the added space: broken", Op::Right, 0, 5, "aa·bb", "··aa·↵··bb·↵"},
    {"right, W bytes without a space: cut, then RM spaces", Op::Right, 0, 5, "aabbc", "aabbc↵·····↵"},
    {"right, a final CR LF adds one more space", Op::Right, 0, 10, "ab·cd↵", "···ab·cd··↵"},
    {"right, a final CR LF after a full line", Op::Right, 0, 10, "The·quick·brown·fox↵",
     "The·quick·↵brown·fox·↵··········↵"},
    {"right, lines stay one space apart", Op::Right, 0, 20, "aaa↵··bbb··↵ccc", "········aaa·bbb·ccc·↵"},
    {"right, a tab is no break", Op::Right, 0, 4, "a⇥b·c", "a⇥b·↵··c·↵"},
    {"right, negative LM: width RM - LM, pad may be empty", Op::Right, -5, 5, "abc", "·abc·↵"},
    {"right, negative LM, a long line", Op::Right, -3, 2, "abcdefg", "abcde↵fg·↵"},
    // AlignCenter
    {"center, empty input is LM + W / 2 spaces", Op::Center, 0, 5, "(empty)", "··↵"},
    {"center, odd free columns: the odd one right", Op::Center, 0, 5, "ab", "·ab↵"},
    {"center, even free columns", Op::Center, 0, 6, "ab", "··ab↵"},
    {"center, exactly W after stripping", Op::Center, 1, 6, "···abcde", "·abcde↵"},
    {"center, trailing spaces are centred too", Op::Center, 0, 10, "ab··", "···ab··↵"},
    {"center, the break space counts", Op::Center, 0, 6, "abc·def·ghi", "·abc·↵·def·↵·ghi↵"},
    {"center, a final CR LF changes nothing", Op::Center, 0, 6, "abc·def·ghi↵↵", "·abc·↵·def·↵·ghi↵"},
    {"center, no space added at the joins", Op::Center, 0, 10, "ab↵cd", "···abcd↵"},
    {"center, negative LM", Op::Center, -1, 7, "ab", "··ab↵"},
    {"center, negative LM, pad below 0", Op::Center, -4, 4, "ab", "ab↵"},
};

// Picks the shipped transform for op and collects its output in a fresh StringSink.
std::string Align(Op op, std::string_view text, std::int32_t lm, std::int32_t rm) {
    StringSink sink;
    if (op == Op::Right) {
        AlignRight(text, lm, rm, sink);
    } else {
        AlignCenter(text, lm, rm, sink);
    }
    return sink.Text();
}

// The reference returns its result as a string, so it needs no sink.
std::string ReferenceAlign(Op op, std::string_view text, std::int32_t lm, std::int32_t rm) {
    return op == Op::Right ? reference::AlignRight(text, lm, rm) : reference::AlignCenter(text, lm, rm);
}

// This works like ExpectLeftRows: each row is run through the shipped transform and the reference,
// and the failure message marks which one failed.
template <std::size_t N>
void ExpectRightCenterRows(const RightCenterCase (&cases)[N]) {
    for (const RightCenterCase& c : cases) {
        EXPECT_EQ(Visible(Align(c.op, Input(c.input), c.lm, c.rm)), Visible(Result(c.result))) << c.why;
        EXPECT_EQ(Visible(ReferenceAlign(c.op, Input(c.input), c.lm, c.rm)), Visible(Result(c.result)))
            << "reference: " << c.why;
    }
}

TEST(AlignRightAndAlignCenter, WorkedExamples) { ExpectRightCenterRows(kRightCenterExamples); }

TEST(AlignRightAndAlignCenter, Edges) { ExpectRightCenterRows(kRightCenterEdges); }

TEST(AlignRight, EveryLineIsRmBytesLong) {
    const std::string text = "The quick brown fox\r\njumps over the lazy dog\r\n\r\n  a b  c\r\nxxxxxxxxxxxxxxxxxxxx\r\n";
    reference::LineList lines;
    // Splitting on LF leaves an empty last piece after the final line break, which the next two
    // checks rely on.
    reference::SplitString(Align(Op::Right, text, 3, 11), "\n", lines);
    // Requiring at least two pieces makes lines.back() and the loop bound i + 1 < size valid.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(lines.back().empty());
    // Each piece but the empty last one is checked. A line is padded to exactly RM = 11 bytes and
    // starts with the LM = 3 spaces, even the one cut from the 20-byte run of x.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), 11u) << Visible(lines[i]);
        EXPECT_EQ(lines[i].substr(0, 3), "   ") << Visible(lines[i]);
    }
}

// Margins from a hand-edited file: the width no longer fits 32 bits.
TEST(AlignRightAndAlignCenter, ExtremeMargins) {
    // W = 2^31 + 20: everything fits; the pad RM - m is 20 - 8.
    EXPECT_EQ(Visible(Align(Op::Right, "abc\r\ndef", kMin, 20)), Visible(std::string(12, ' ') + "abc def \n"));
    // W = 2^31 + 3: the pad 3 - 8 is not positive, so empty.
    EXPECT_EQ(Visible(Align(Op::Right, "abc\r\ndef", kMin, 3)), Visible("abc def \n"));
    // W = 2^32 - 1: the pad LM + (W - m) / 2 is about -m / 2, so empty.
    EXPECT_EQ(Visible(Align(Op::Center, "abc\r\ndef", kMin, kMax)), Visible("abcdef\n"));
    // Here W / 2 is 2147483647, so the pad is kMin + kMax = -1 and no spaces are written before
    // the LF.
    EXPECT_EQ(Visible(Align(Op::Center, "", kMin, kMax)), Visible("\n"));
    // W = 2^32 - 49: the pad -2147483600 + (W - 3) / 2 is 22.
    EXPECT_EQ(Visible(Align(Op::Center, "abc", kMin + 48, kMax)), Visible(std::string(22, ' ') + "abc\n"));
}

// ---------------------------------------------------------------------------
// The shipped loop against the reference, which copies the working text at
// every step, on many random texts.

// Texts built from words, runs of spaces, line breaks (CR LF, lone CR, lone
// LF), tabs and high bytes; margins small, negative ones included.
std::string RandomText(std::mt19937& random, std::size_t maxPieces) {
    // " " and "\r\n" appear twice, so each is drawn twice as often as any other piece.
    static const char* const kPieces[] = {"a", "bb", "cccc", "dddddddd", " ", " ", "  ", "\r\n", "\r\n", "\r\n\r\n",
                                          "\t", "\r", "\n", "\x95", " \r\n", "\r\n "};
    std::string text;
    // The count runs from 0 to maxPieces, so empty texts are drawn as well.
    const std::size_t count = random() % (maxPieces + 1);
    for (std::size_t i = 0; i < count; ++i) text += kPieces[random() % (sizeof kPieces / sizeof *kPieces)];
    return text;
}

TEST(Reflow, AgreesWithTheReferenceOnManyTexts) {
    // A fixed seed makes every run draw the same texts, so a failure repeats.
    std::mt19937 random(20240607);
    for (int run = 0; run < 4000; ++run) {
        // The first 3000 runs use at most 20 pieces. The last 1000 use up to 200, so long texts
        // span many lines.
        const std::string text = RandomText(random, run < 3000 ? 20 : 200);
        // LM ranges over -3 to 6, so negative margins, which write no prefix, are included.
        const std::int32_t lm = static_cast<std::int32_t>(random() % 10) - 3;
        // RM is always above LM, so the width is 1 to 8 on even runs and 1 to 40 on odd runs.
        const std::int32_t rm = lm + 1 + static_cast<std::int32_t>(random() % (run % 2 == 0 ? 8 : 40));
        // HGI ranges from RM - 12 to RM - 1, so the later width RM - HGI is 1 to 12. HGI may fall
        // below LM or below 0.
        const std::int32_t hgi = rm - 1 - static_cast<std::int32_t>(random() % 12);
        const Margins m{lm, rm, hgi, random() % 2 == 0};
        // An assertion ends the test at the first disagreement and reports the margins and the
        // text, out of thousands of draws.
        ASSERT_EQ(Visible(Left(text, m)), Visible(reference::AlignLeft(text, m)))
            << "left " << lm << ".." << rm << " hgi " << hgi << " hi " << m.HangOn << ": " << Visible(text);
        // Right and center take the same LM and RM but ignore HGI and the hanging flag.
        for (const Op op : {Op::Right, Op::Center}) {
            ASSERT_EQ(Visible(Align(op, text, lm, rm)), Visible(ReferenceAlign(op, text, lm, rm)))
                << (op == Op::Right ? "right " : "center ") << lm << ".." << rm << ": " << Visible(text);
        }
    }
}

// Many short lines under a wide width: the carried text grows across lines
// and is taken off the front in small pieces.
TEST(Reflow, AgreesWithTheReferenceWhenMuchIsCarried) {
    std::string text;
    // Line i is "word word " when i is a multiple of 7. Otherwise it is thirteen x with no
    // trailing space when i is a multiple of 5, else "ab ". Each line ends with CR LF, so a run of
    // x joins the next line's first word.
    for (int i = 0; i < 400; ++i) text += (i % 7 == 0 ? "word word " : i % 5 == 0 ? "xxxxxxxxxxxxx" : "ab ") + std::string("\r\n");
    // Widths 3 and 11 are shorter than thirteen x, so those runs get cut. A width of 5000 carries
    // many input lines into one output line.
    for (const std::int32_t rm : {3, 11, 50, 333, 5000}) {
        // HGI 1 with hanging on gives later lines a one-space prefix and width rm - 1.
        EXPECT_EQ(Left(text, {0, rm, 1, true}), reference::AlignLeft(text, {0, rm, 1, true})) << rm;
        for (const Op op : {Op::Right, Op::Center}) EXPECT_EQ(Align(op, text, 0, rm), ReferenceAlign(op, text, 0, rm)) << rm;
    }
}

// The module's input buffer of an empty file holds no data at all.
TEST(Reflow, AnEmptyTextWithoutDataIsAnEmptyParagraph) {
    // A default string_view has a null data pointer and size 0. The result is still the LM prefix
    // of two spaces and an LF.
    EXPECT_EQ(Visible(Left(std::string_view(), {2, 10, 0, false})), Visible("  \n"));
    // An empty paragraph aligned right is RM spaces, here 3.
    EXPECT_EQ(Visible(Align(Op::Right, std::string_view(), 0, 3)), Visible("   \n"));
    // An empty paragraph centred is LM + W / 2 spaces, here 0 + 4 / 2 = 2.
    EXPECT_EQ(Visible(Align(Op::Center, std::string_view(), 0, 4)), Visible("  \n"));
}

// Texts of many KiB, whose lines are gathered and fed a few KiB at a time:
// many short lines, lines of a few KiB around the size of such a feed with
// and without spaces, a lone LF among short lines, and lines longer than a
// feed, so that every way a line can meet the end of one is taken.
TEST(Reflow, AgreesWithTheReferenceOnTextsOfManyKiB) {
    std::mt19937 random(20261213);
    const struct {
        const char* why;
        std::string text;
    } kTexts[] = {
        {"short lines", [&] {
             std::string t;
             while (t.size() < 30000) t += std::string(random() % 13, "ab c"[random() % 4]) + "\r\n";
             return t;
         }()},
        {"lines of 4000 to 4200 bytes, some led by spaces", [&] {
             std::string t;
             for (std::size_t n = 4000; n <= 4200; n += 13) {
                 // For n = 4000 the line is one space, then 3999 x, then y. For odd n such as 4013
                 // it is two spaces and 4011 more spaces before y. This gives space-led lines
                 // whose only word is y.
                 t += std::string(n % 3, ' ') + std::string(n - n % 3, n % 2 == 0 ? 'x' : ' ') + "y\r\nab\r\n";
             }
             return t;
         }()},
        {"a lone LF and a lone CR among short lines", [&] {
             std::string t;
             for (int i = 0; i < 3000; ++i) t += i == 1700 ? "a\nb\r\n" : i == 2500 ? "c\rd\r\n" : "ef g\r\n";
             return t;
         }()},
        {"lines longer than a feed between short ones", [&] {
             std::string t;
             // Each of these lines has two spaces, 9000 + i bytes of z on even i or spaces on odd
             // i, then two more spaces. It is followed by the short line "q r".
             for (int i = 0; i < 6; ++i) t += "  " + std::string(9000 + i, i % 2 == 0 ? 'z' : ' ') + "  \r\nq r\r\n";
             for (int i = 0; i < 3; ++i) t += "w " + std::string(6000, 'w') + " w\r\n";
             return t;
         }()},
    };
    // As the driver writes: each LF as CR LF, so a lone LF must be found.
    const auto asCrLf = [](auto transform) {
        // The shipped side goes through this sink, and the reference side through test::AsCrLf.
        // Both results are then compared in the same CR LF form.
        StringSink sink(4096, true);
        transform(sink);
        return sink.Text();
    };
    for (const auto& t : kTexts) {
        for (const std::int32_t rm : {1, 7, 78, 5000}) {
            // With hanging on, HGI rm / 2 gives a later width of rm - rm / 2. For rm 7 that is 4
            // after a three-space prefix. For rm 1 it is 1 with no prefix.
            const Margins m{0, rm, rm / 2, true};
            EXPECT_EQ(asCrLf([&](TextSink& out) { AlignLeft(t.text, m, out); }),
                      test::AsCrLf(reference::AlignLeft(t.text, m)))
                << t.why << ", left 0.." << rm;
            // With LM 1 and RM rm + 1, right and center get the same width rm as the left case.
            EXPECT_EQ(asCrLf([&](TextSink& out) { AlignRight(t.text, 1, rm + 1, out); }),
                      test::AsCrLf(reference::AlignRight(t.text, 1, rm + 1)))
                << t.why << ", right 1.." << rm + 1;
            EXPECT_EQ(asCrLf([&](TextSink& out) { AlignCenter(t.text, 1, rm + 1, out); }),
                      test::AsCrLf(reference::AlignCenter(t.text, 1, rm + 1)))
                << t.why << ", center 1.." << rm + 1;
        }
    }
}

}  // namespace
}  // namespace tidewick
