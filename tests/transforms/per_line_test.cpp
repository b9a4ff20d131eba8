// TrimTrailingSpaces and NumberLines: the worked examples and the edges, each
// row run against the shipped transform and against the reference.
#include "transforms/per_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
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

// ---------------------------------------------------------------------------
// TrimTrailingSpaces

struct TrimCase {
    const char* why;
    std::string_view input, result;  // notation.h
};

const TrimCase kTrimExamples[] = {
    {"spaces and a tab; a final CR LF gives one more line", "ab··↵cd⇥↵", "ab↵cd↵↵"},
    {"a last line without a break gains one", "ab··↵cd", "ab↵cd↵"},
    {"empty input: one LF", "(empty)", "↵"},
    {"two line breaks: three", "↵↵", "↵↵↵"},
    {"a lone LF stays inside its line", "x·␊·y·↵", "x·↵·y↵↵"},
    {"a CR before CR LF goes, a CR inside stays", "a␍↵·b␍·c·↵", "a↵·b␍·c↵↵"},
};

const TrimCase kTrimEdges[] = {
    {"one line with CR LF", "a↵", "a↵↵"},
    {"one line", "a", "a↵"},
    {"0xA0 stays", "a\xA0↵b·\xA0", "a\xA0↵b·\xA0↵"},
    {"VT and FF go", "a\v\f↵", "a↵↵"},
    {"leading and inner white space stay", "·⇥a·⇥·b··", "·⇥a·⇥·b↵"},
    {"lines ending in LF alone are one line", "a··␊b··␊", "a··\nb↵"},
    {"white space only", "··⇥↵·", "↵↵"},
    {"a lone CR at the end", "a·␍", "a↵"},
};

// crLf: through a sink that writes LF as CR LF, as the output step does.
std::string Trim(std::string_view text, bool crLf = false) {
    StringSink sink(4096, crLf);
    TrimTrailingSpaces(text, sink);
    return sink.Text();
}

template <std::size_t N>
void ExpectTrimRows(const TrimCase (&cases)[N]) {
    for (const TrimCase& c : cases) {
        EXPECT_EQ(Visible(Trim(Input(c.input))), Visible(Result(c.result))) << c.why;
        EXPECT_EQ(Visible(Trim(Input(c.input), true)), Visible(test::AsCrLf(Result(c.result)))) << "CR LF: " << c.why;
        EXPECT_EQ(Visible(reference::TrimTrailingSpaces(Input(c.input))), Visible(Result(c.result)))
            << "reference: " << c.why;
    }
}

TEST(TrimTrailingSpaces, WorkedExamples) { ExpectTrimRows(kTrimExamples); }

TEST(TrimTrailingSpaces, Edges) { ExpectTrimRows(kTrimEdges); }

// ---------------------------------------------------------------------------
// NumberLines

struct NumberCase {
    const char* why;
    std::int32_t start;
    std::string_view input, result;  // notation.h
};

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

const NumberCase kNumberExamples[] = {
    {"the empty piece after a final break is numbered", 1, "a↵b↵", "1.·a↵2.·b↵3.·"},
    {"no fill before a shorter number", 9, "a↵b", "9.·a↵10.·b"},
    {"empty input", 1, "(empty)", "1.·"},
    {"empty lines numbered, from 0", 0, "x↵↵y", "0.·x↵1.·↵2.·y"},
    {"lone CR vanishes, lone LF a break", 1, "a␍b␊c", "1.·ab↵2.·c"},
};

const NumberCase kNumberEdges[] = {
    {"empty input from 0", 0, "(empty)", "0.·"},
    {"one line, no break after it", 300, "abc", "300.·abc"},
    {"CRs only", 5, "␍␍", "5.·"},
    {"lines keep their spaces", 1, "·a·↵⇥", "1.··a·↵2.·⇥"},
    {"past the 32-bit range: no overflow", kMax, "a↵b", "2147483647.·a↵2147483648.·b"},
    {"the smallest start", kMin, "a↵b", "-2147483648.·a↵-2147483647.·b"},
    {"negative to positive", -1, "a↵b↵c", "-1.·a↵0.·b↵1.·c"},
};

std::string Numbered(std::string_view text, std::int32_t start, bool crLf = false) {
    StringSink sink(4096, crLf);
    NumberLines(text, start, sink);
    return sink.Text();
}

template <std::size_t N>
void ExpectNumberRows(const NumberCase (&cases)[N]) {
    for (const NumberCase& c : cases) {
        EXPECT_EQ(Visible(Numbered(Input(c.input), c.start)), Visible(Result(c.result))) << c.why;
        EXPECT_EQ(Visible(Numbered(Input(c.input), c.start, true)), Visible(test::AsCrLf(Result(c.result))))
            << "CR LF: " << c.why;
        EXPECT_EQ(Visible(reference::NumberLines(Input(c.input), c.start)), Visible(Result(c.result)))
            << "reference: " << c.why;
    }
}

TEST(NumberLines, WorkedExamples) { ExpectNumberRows(kNumberExamples); }

TEST(NumberLines, Edges) { ExpectNumberRows(kNumberEdges); }

// The label counts up in its digits once positive: from a negative start,
// through 0, then 9 -> 10, 99 -> 100 and 999 -> 1000, on lines short and
// long enough for both ways of putting a line.
TEST(NumberLines, CountsUpPastWhatANegativeStartLeft) {
    std::string text;
    for (int i = 0; i < 3100; ++i) text += i % 7 == 0 ? "a longer line than sixteen bytes\r\n" : "ab\r\n";
    for (const std::int32_t start : {-1999, -99, -9}) {
        const std::string expected = reference::NumberLines(text, start);
        EXPECT_EQ(Numbered(text, start), expected) << start;
        EXPECT_EQ(Numbered(text, start, true), test::AsCrLf(expected)) << "CR LF: " << start;
    }
}

// The common short line's label is counted up apart from the one lone line
// ends and long lines are put with: every way between them keeps the count,
// across the 9s of several starts.
TEST(NumberLines, KeepsItsCountAcrossEveryKindOfLine) {
    std::string text;
    for (int i = 0; i < 2500; ++i) {
        text += i % 13 == 5 ? "lone\n" : i % 17 == 3 ? "cr\rhere\r\n" : i % 29 == 0 ? "a line longer than sixteen bytes\r\n"
                : i % 31 == 7 ? "\n\n" : std::string(static_cast<std::size_t>(i % 15), 'x') + "\r\n";
    }
    for (const std::int32_t start : {1, 7, 95, 9990, kMax - 1234}) {
        const std::string expected = reference::NumberLines(text, start);
        EXPECT_EQ(Numbered(text, start, true), test::AsCrLf(expected)) << start;
    }
}

}  // namespace
}  // namespace tidewick
