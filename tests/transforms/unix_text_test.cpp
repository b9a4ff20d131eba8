// The Unix rules: a table per rule, then properties of the reflows on
// random paragraphs and widths.
#include "transforms/unix_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/transforms/notation.h"
#include "transforms/operations.h"
#include "transforms/text.h"

namespace tidewick {
namespace {

using test::Unix;
using test::Visible;
using test::Lines;
using test::OperationName;
using test::Paragraphs;
using test::Words;

// m for the reflows, n for the others.
std::string RunUnix(Operation op, std::string_view text, const Margins& m, std::int32_t n,
                    TextEncoding e = TextEncoding::Bytes) {
    StringSink out(7);  // small, so that lines straddle its flushes
    // Margins and Number are both always filled in, so one helper serves every operation; each
    // table below gives a meaningful value only to the field its operations read.
    OperationValues values;
    values.Margins = m;
    values.Number = n;
    values.Encoding = e;
    // The result is read back from the sink only after RunOperation returns.
    RunOperation(TextRules::Unix, op, text, values, out);
    return out.Text();
}

// ---------------------------------------------------------------------------
// Lines: the last LF ends the last line.

TEST(UnixText, TheEmptyTextGivesTheEmptyResult) {
    // With margins 0..10 and n 3, no operation may emit anything for an empty text, not even a
    // line number or a bullet, since there is no line to carry one.
    for (const Operation op : kEveryOperation)
        EXPECT_EQ(Visible(RunUnix(op, "", {0, 10, 0, false}, 3)), "") << OperationName(op);
}

// Runs every operation on the same two lines, once without and once with the closing LF, so the
// two results can be compared.
TEST(UnixText, ALastLineWithoutLfStaysWithoutOne) {
    for (const Operation op : kEveryOperation) {
        const std::string result = RunUnix(op, "a b\nc", {0, 10, 0, false}, 2);
        // The input holds text, so every operation must give some output before its last byte is
        // examined.
        EXPECT_FALSE(result.empty()) << OperationName(op);
        EXPECT_NE(result.back(), '\n') << OperationName(op) << ": " << Visible(result);
        // Adding one LF to the input must add exactly one LF to the output: AlignLeft at width 10
        // turns "a b\nc" into "a b c", and "a b\nc\n" into "a b c\n".
        const std::string ended = RunUnix(op, "a b\nc\n", {0, 10, 0, false}, 2);
        EXPECT_EQ(Visible(ended), Visible(result + "\n")) << OperationName(op);
    }
}

// ---------------------------------------------------------------------------
// The reflows

struct ReflowCase {
    const char* why;
    Operation op;
    // ExpectReflows passes these to RunUnix, in this order, as its Margins. The random test below
    // checks lines against them: lm is the column where lines start, rm the column no line passes,
    // and hgi the start of a paragraph's later lines when hi is set.
    std::int32_t lm, rm, hgi;
    bool hi;
    std::string_view input, result;  // notation.h, Unix()
};

// Each case runs at columns lm..rm. In the first, "The quick brown fox" is 19 columns and adding "
// jumps" would make 25, past 20, so "jumps" starts the second line. In the centre case, "ab cd"
// leaves 2 free columns of 7, so 1 goes left; "ef" leaves 5, so 2 go left and 3 go right.
const ReflowCase kParagraphs[] = {
    {"paragraphs stay apart, lines join with a space", Operation::AlignLeft, 0, 20, 0, false,
     "The·quick·brown·fox↵jumps·over·the↵lazy·dog.↵↵Second·paragraph·here↵and·more.↵",
     "The·quick·brown·fox↵jumps·over·the·lazy↵dog.↵↵Second·paragraph↵here·and·more.↵"},
    {"a white-space-only line separates and comes out empty", Operation::AlignLeft, 0, 10, 0, false,
     "a↵·⇥·↵b↵", "a↵↵b↵"},
    {"leading white space dropped, runs become one space", Operation::AlignLeft, 0, 20, 0, false,
     "··a···b⇥c↵···d↵", "a·b·c·d↵"},
    {"blank lines before and after are kept", Operation::AlignLeft, 0, 10, 0, false, "↵a↵↵", "↵a↵↵"},
    {"only blank lines", Operation::AlignLeft, 0, 10, 0, false, "·↵↵", "↵↵"},
    {"the break space is not counted", Operation::AlignLeft, 0, 5, 0, false, "ab·cd·ef↵", "ab·cd↵ef↵"},
    {"exactly the width fits", Operation::AlignLeft, 0, 5, 0, false, "abcde↵", "abcde↵"},
    {"a word wider than the line stands whole", Operation::AlignLeft, 0, 8, 0, false,
     "see·https://example.org/a/b·now↵",
     "see↵https://example.org/a/b↵now↵"},
    {"a wide word first, then a short one", Operation::AlignLeft, 0, 4, 0, false, "abcdefgh·i↵", "abcdefgh↵i↵"},
    {"a wide word last, without LF", Operation::AlignLeft, 0, 4, 0, false, "a·abcdefgh", "a↵abcdefgh"},
    {"a wide word begun in the carried text", Operation::AlignLeft, 0, 4, 0, false, "ab↵cdefghij·k↵", "ab↵cdefghij↵k↵"},
    {"the last line keeps having no LF", Operation::AlignLeft, 0, 10, 0, false, "a·b↵c", "a·b·c"},
    {"a blank last line without LF is nothing", Operation::AlignLeft, 0, 10, 0, false, "a↵··", "a↵"},
    {"left margin", Operation::AlignLeft, 2, 10, 0, false, "aaa·bbb·ccc↵", "··aaa·bbb↵··ccc↵"},
    {"hanging indent in each paragraph", Operation::AlignLeft, 0, 10, 2, true, "aaaa·bbbb·cccc↵↵dddd·eeee·ffff↵",
     "aaaa·bbbb↵··cccc↵↵dddd·eeee↵··ffff↵"},
    {"hanging indent off: HGI plays no part", Operation::AlignLeft, 0, 10, 2, false,
     "aaaa·bbbb·cccc↵", "aaaa·bbbb↵cccc↵"},
    {"right: flush at the right margin", Operation::AlignRight, 0, 10, 0, false,
     "The·quick·brown·fox↵", "·The·quick↵·brown·fox↵"},
    {"right: a wide word starts at the left margin", Operation::AlignRight, 2, 6, 0, false, "ab·abcdefgh·c↵",
     "····ab↵··abcdefgh↵·····c↵"},
    {"right: paragraphs", Operation::AlignRight, 0, 6, 0, false, "ab↵↵cd·e", "····ab↵↵··cd·e"},
    {"center: an odd free column goes right", Operation::AlignCenter, 0, 7, 0, false, "ab·cd·ef↵", "·ab·cd↵··ef↵"},
    {"center with a left margin", Operation::AlignCenter, 2, 8, 0, false, "ab↵", "····ab↵"},
    {"fill: each paragraph one line", Operation::FillParagraph, 0, 0, 0, false, "a↵b↵↵>·c↵>·d↵", "a·b↵↵>·c·d↵"},
    {"fill: no width at all", Operation::FillParagraph, 0, 0, 0, false,
     "The·quick·brown·fox↵jumps·over·the·lazy·dog·and·keeps·running·far·away.",
     "The·quick·brown·fox·jumps·over·the·lazy·dog·and·keeps·running·far·away."},
};

// A line's quote prefix counts toward the width: "> aaa bbb" is 9 columns, and " ccc" would make
// 13, past 12. Depth is the count of '>' marks whatever the spaces between them, and a joined run
// keeps the prefix of its first line.
const ReflowCase kQuotes[] = {
    {"the prefix counts in the width", Operation::AlignLeft, 0, 12, 0, false,
     ">·aaa↵>·bbb·ccc·ddd↵", ">·aaa·bbb↵>·ccc·ddd↵"},
    {"marks with or without spaces between: one depth, the first line's prefix", Operation::AlignLeft, 0, 20, 0, false,
     ">>·a↵>·>·b↵>>c↵", ">>·a·b·c↵"},
    {"depths are never joined", Operation::AlignLeft, 0, 20, 0, false, ">>·a↵>·b↵c↵", ">>·a↵>·b↵c↵"},
    {"a quoted line without text separates", Operation::AlignLeft, 0, 20, 0, false, ">·a↵>↵>·b↵>·>··↵",
     ">·a↵>↵>·b↵>·>↵"},
    {"right alignment applies after the prefix", Operation::AlignRight, 0, 8, 0, false,
     ">·ab·cd·ef↵", ">··ab·cd↵>·····ef↵"},
    {"center alignment applies after the prefix", Operation::AlignCenter, 0, 8, 0, false, ">·ab↵", ">···ab↵"},
    {"a left margin stands after the prefix", Operation::AlignLeft, 2, 10, 0, false,
     ">·ab·cd·ef↵", ">···ab·cd↵>···ef↵"},
    {"a mark after white space is text", Operation::AlignLeft, 0, 20, 0, false, "·>·a↵b↵", ">·a·b↵"},
    {"a quote deeper than the width: one word a line", Operation::AlignLeft, 0, 4, 0, false,
     ">>>·a·b↵", ">>>·a↵>>>·b↵"},
    {"a reply", Operation::AlignLeft, 0, 30, 0, false,
     "Jonas·wrote:↵>·Hi·Jonas,↵>↵>·could·you·send·the·file?↵↵Sure,·here·it·is:↵https://example.org/files/report-2024-final.pdf↵",
     "Jonas·wrote:↵>·Hi·Jonas,↵>↵>·could·you·send·the·file?↵↵Sure,·here·it·is:↵https://example.org/files/report-2024-final.pdf↵"},
};

// From a line "-- " or "--", lines pass unchanged. In the quoted case, the lines under "> -- ",
// including the deeper ">> x", stay as written, and reflowing resumes only at the unquoted "c",
// which joins "d".
const ReflowCase kSignatures[] = {
    {"the signature passes byte for byte", Operation::AlignLeft, 0, 10, 0, false,
     "a↵b↵--·↵Jonas··↵a·long·signature·line·here↵", "a·b↵--·↵Jonas··↵a·long·signature·line·here↵"},
    {"right and center leave it too", Operation::AlignRight, 0, 10, 0, false, "a↵--·↵x··↵", "·········a↵--·↵x··↵"},
    {"fill leaves it", Operation::FillParagraph, 0, 0, 0, false, "a↵b↵--·↵c↵d", "a·b↵--·↵c↵d"},
    {"the signature begins the text", Operation::AlignCenter, 0, 10, 0, false, "--·↵a·b", "--·↵a·b"},
    {"-- without its space starts one too", Operation::AlignLeft, 0, 20, 0, false, "a↵--↵b··c↵", "a↵--↵b··c↵"},
    {"-- with two spaces is text", Operation::AlignLeft, 0, 20, 0, false, "a↵--··↵b↵", "a·--·b↵"},
    {"an indented -- is text", Operation::AlignLeft, 0, 20, 0, false, "a↵·--↵b↵", "a·--·b↵"},
    {"a quoted signature lasts while its depth does", Operation::AlignLeft, 0, 20, 0, false,
     ">·a↵>·b↵>·--·↵>·Jo··↵>>·x↵>↵>·y↵c↵d↵", ">·a·b↵>·--·↵>·Jo··↵>>·x↵>↵>·y↵c·d↵"},
    {"a quoted signature as --", Operation::AlignLeft, 0, 20, 0, false, ">·a↵>--↵>·b↵", ">·a↵>--↵>·b↵"},
    {"the signature after a letter's closing", Operation::AlignLeft, 0, 30, 0, false,
     "Thanks·for·the·list.↵Cheers,↵Jonas↵--↵Jonas·Berg·|·Operations↵",
     "Thanks·for·the·list.↵Cheers,↵Jonas↵--↵Jonas·Berg·|·Operations↵"},
};

void ExpectReflows(const ReflowCase* begin, const ReflowCase* end) {
    // Number is 0 for every reflow case; both input and expected result go through Unix() before
    // the run and the comparison, and why labels a failing case.
    for (const ReflowCase* c = begin; c != end; ++c) {
        EXPECT_EQ(Visible(RunUnix(c->op, Unix(c->input), {c->lm, c->rm, c->hgi, c->hi}, 0)), Visible(Unix(c->result)))
            << c->why;
    }
}

// Each table runs as its own test, so a failure names its group as well as its case.
TEST(UnixReflow, Paragraphs) { ExpectReflows(std::begin(kParagraphs), std::end(kParagraphs)); }
TEST(UnixReflow, QuotedMail) { ExpectReflows(std::begin(kQuotes), std::end(kQuotes)); }
TEST(UnixReflow, Signatures) { ExpectReflows(std::begin(kSignatures), std::end(kSignatures)); }

// Reflowing a result again at the same margins must reproduce it exactly.
TEST(UnixReflow, ItsOwnResultComesBackUnchanged) {
    const std::string text = Unix(
        "The·quick·brown·fox↵jumps·over·the·lazy·dog,↵and·then·some.↵↵>·A·quoted↵>·reply·goes·here↵>>·deeper·still↵");
    for (const Operation op :
         {Operation::AlignLeft, Operation::AlignRight, Operation::AlignCenter, Operation::FillParagraph}) {
        // Width 16 splits the plain paragraph and the quoted ones across several lines, so the
        // second run has to rejoin them and break them at the same places again.
        const std::string once = RunUnix(op, text, {0, 16, 0, false}, 0);
        EXPECT_EQ(Visible(RunUnix(op, once, {0, 16, 0, false}, 0)), Visible(once)) << OperationName(op);
    }
}

// ---------------------------------------------------------------------------
// The line-by-line translators

struct LineCase {
    const char* why;
    Operation op;
    // Read by the operation under test: the tab-stop distance for the tab translators, the first
    // number for NumberLines, and the indent for AddIndents and RemoveIndents.
    std::int32_t n;
    std::string_view input, result;  // notation.h, Unix()
};

// At n 4, "⇥x⇥yz" puts x at column 4, and its tab, at column 5, fills 3 spaces to the stop at 8.
// In "abc··d" the blanks at columns 3 and 4 form a run: the one that reaches the stop at 4 becomes
// a tab and the other stays a space. A lone blank reaching a stop, as in "abc·d", stays a space.
const LineCase kTabStops[] = {
    {"to the next stop", Operation::TabsToSpaces, 4, "⇥x⇥yz↵", "····x···yz↵"},
    {"a tab at a stop goes to the next", Operation::TabsToSpaces, 4, "abcd⇥e", "abcd····e"},
    {"columns start again on each line", Operation::TabsToSpaces, 4, "abc⇥↵⇥d↵", "abc·↵····d↵"},
    {"stops every column", Operation::TabsToSpaces, 1, "a⇥⇥b↵", "a··b↵"},
    {"n 0 deletes tabs", Operation::TabsToSpaces, 0, "⇥x⇥⇥y↵", "xy↵"},
    {"blanks to the stops they reach", Operation::SpacesToTabs, 4, "······x····y↵", "⇥··x⇥···y↵"},
    {"a single space stays", Operation::SpacesToTabs, 4, "abc·d↵", "abc·d↵"},
    {"two spaces across a stop", Operation::SpacesToTabs, 4, "abc··d↵", "abc⇥·d↵"},
    {"a tab and a space", Operation::SpacesToTabs, 4, "a⇥·b↵", "a⇥·b↵"},
    {"blanks that reach no stop stay", Operation::SpacesToTabs, 4, "···x↵", "···x↵"},
    {"blanks at the end of a line", Operation::SpacesToTabs, 4, "a·······↵ab··", "a⇥⇥↵ab⇥"},
    {"n 1: every run of two or more", Operation::SpacesToTabs, 1, "a·b··c↵", "a·b⇥⇥c↵"},
    {"n 0 changes nothing", Operation::SpacesToTabs, 0, "····x↵", "····x↵"},
};

// The cases show that RemoveIndents strips exactly n leading spaces, and only from a line that
// begins with at least n of them: "·c" keeps its one space at n 2, and tabs are never removed.
// NumberLines writes "n. " with no padding, so 9 is followed by 10.
const LineCase kPerLine[] = {
    {"trim each line", Operation::TrimTrailingSpaces, 0, "ab··↵cd⇥↵", "ab↵cd↵"},
    {"trim adds no line", Operation::TrimTrailingSpaces, 0, "a↵b↵", "a↵b↵"},
    {"trim an unterminated line", Operation::TrimTrailingSpaces, 0, "a·↵b·", "a↵b"},
    {"trim keeps the signature's space", Operation::TrimTrailingSpaces, 0, "a↵--·↵Jo·↵", "a↵--·↵Jo↵"},
    {"trim: -- with two spaces is no signature", Operation::TrimTrailingSpaces, 0, "--··↵", "--↵"},
    {"number from 1", Operation::NumberLines, 1, "a↵b↵", "1.·a↵2.·b↵"},
    {"number from 9, unaligned", Operation::NumberLines, 9, "a↵b", "9.·a↵10.·b"},
    {"number empty lines", Operation::NumberLines, 0, "x↵↵y↵", "0.·x↵1.·↵2.·y↵"},
    {"number a section delimiter as a line", Operation::NumberLines, 1, "\\:\\:↵", "1.·\\:\\:↵"},
    {"add indents", Operation::AddIndents, 2, "a↵↵b↵", "··a↵··↵··b↵"},
    {"add indents, unterminated", Operation::AddIndents, 2, "a↵b", "··a↵··b"},
    {"remove indents", Operation::RemoveIndents, 2, "··a↵···b↵·c↵", "a↵·b↵·c↵"},
    {"remove indents leaves tabs", Operation::RemoveIndents, 2, "⇥a↵", "⇥a↵"},
    {"remove indents, a line of the indent alone", Operation::RemoveIndents, 2, "··↵··", "↵"},
    {"remove indents, a short line", Operation::RemoveIndents, 2, "·", "·"},
    {"bullets", Operation::InsertBullets, 0, "a↵b↵", "•···a↵•···b↵"},
    {"bullets on an empty line", Operation::InsertBullets, 0, "a↵↵b", "•···a↵•···↵•···b"},
};

// The line translators all run at the same margins, 0..78; only n varies from case to case.
void ExpectLines(const LineCase* begin, const LineCase* end) {
    for (const LineCase* c = begin; c != end; ++c) {
        EXPECT_EQ(Visible(RunUnix(c->op, Unix(c->input), {0, 78, 0, false}, c->n)), Visible(Unix(c->result))) << c->why;
    }
}

TEST(UnixLines, TabStops) { ExpectLines(std::begin(kTabStops), std::end(kTabStops)); }
TEST(UnixLines, LineByLine) { ExpectLines(std::begin(kPerLine), std::end(kPerLine)); }

// ---------------------------------------------------------------------------
// Properties on random paragraphs

// Paragraphs of random words (some wider than any width) on lines of
// random white space, between blank lines.
std::string RandomText(std::mt19937& rng, std::vector<std::vector<std::string>>& paragraphs) {
    std::string text;
    // Between 1 and 4 paragraphs of 1 to 4 lines each. Every word is also recorded in paragraphs,
    // which is the word order the result must keep.
    const int count = 1 + static_cast<int>(rng() % 4);
    for (int p = 0; p < count; ++p) {
        // The separator is either an empty line or a line of white space alone; both must split
        // paragraphs in the same way.
        if (p > 0) text += rng() % 2 == 0 ? "\n" : " \t\n";
        paragraphs.emplace_back();
        const int lines = 1 + static_cast<int>(rng() % 4);
        for (int l = 0; l < lines; ++l) {
            // Up to two leading spaces, which the reflow has to drop.
            text.append(rng() % 3, ' ');
            const int words = 1 + static_cast<int>(rng() % 6);
            for (int w = 0; w < words; ++w) {
                if (w > 0) text += rng() % 4 == 0 ? "\t " : " ";
                // About one word in ten is 12 to 31 letters long, often wider than the width rm -
                // lm, which is at most 30, so the rule that such a word stands whole gets
                // exercised.
                const std::size_t length = rng() % 10 == 0 ? 12 + rng() % 20 : 1 + rng() % 7;
                std::string word;
                for (std::size_t i = 0; i < length; ++i) word += static_cast<char>('a' + rng() % 26);
                text += word;
                paragraphs.back().push_back(word);
            }
            text.append(rng() % 2, ' ');
            text += '\n';
        }
    }
    // Half the texts lose their final LF, which the first assertion of the test below tracks.
    if (rng() % 2 == 0) text.pop_back();
    return text;
}

TEST(UnixReflow, PropertiesOnRandomParagraphs) {
    // The fixed seed makes every round, and so any failure, repeatable.
    std::mt19937 rng(16);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::vector<std::string>> paragraphs;
        const std::string text = RandomText(rng, paragraphs);
        const Operation op =
            std::vector<Operation>{Operation::AlignLeft, Operation::AlignRight, Operation::AlignCenter}[rng() % 3];
        const auto lm = static_cast<std::int32_t>(rng() % 6);
        const auto rm = lm + 1 + static_cast<std::int32_t>(rng() % 30);
        const auto hgi = static_cast<std::int32_t>(rng() % 6);
        // The hanging indent is switched on only for AlignLeft, and only when hgi < rm, so later
        // lines still have room.
        const bool hi = op == Operation::AlignLeft && rng() % 2 == 0 && hgi < rm;
        const std::string result = RunUnix(op, text, {lm, rm, hgi, hi}, 0);
        const std::string context = Visible(text) + " -> " + Visible(result) + " at " + std::to_string(lm) + ".." +
                                    std::to_string(rm) + (hi ? " hanging " + std::to_string(hgi) : "");

        // The output ends in LF exactly when the input does; an empty result counts as ending in
        // one.
        ASSERT_EQ(result.empty() || result.back() == '\n', text.back() == '\n') << context;
        const std::vector<std::vector<std::string_view>> got = Paragraphs(result);
        ASSERT_EQ(got.size(), paragraphs.size()) << context;
        for (std::size_t p = 0; p < got.size(); ++p) {
            std::vector<std::string> words;
            for (std::size_t l = 0; l < got[p].size(); ++l) {
                const std::string_view line = got[p][l];
                // A paragraph's first line starts at lm, and its later lines start at hgi when the
                // hanging indent is on. For example, with lm 0, hgi 2 and rm 10, the second line
                // has 8 columns.
                const std::int64_t start = hi && l > 0 ? hgi : lm;
                const std::int64_t width = rm - start;
                const std::vector<std::string> own = Words(line);
                ASSERT_FALSE(own.empty()) << context;
                ASSERT_FALSE(IsAsciiWhitespace(line.back())) << "trailing white space: " << context;
                const std::string_view text = line.substr(line.find_first_not_of(' '));
                // Only a line holding one word wider than its width may pass rm.
                if (own.size() > 1 || static_cast<std::int64_t>(text.size()) <= width) {
                    ASSERT_LE(static_cast<std::int64_t>(line.size()), rm) << context;
                }
                if (op == Operation::AlignLeft) {
                    // Left alignment must indent each line by exactly its start column.
                    ASSERT_EQ(static_cast<std::int64_t>(line.size() - text.size()), start) << context;
                }
                // A right-aligned line that fits must end exactly at rm.
                if (op == Operation::AlignRight && static_cast<std::int64_t>(text.size()) <= width) {
                    ASSERT_EQ(static_cast<std::int64_t>(line.size()), rm) << context;
                }
                // Greedy: the next word would not have fitted.
                if (l + 1 < got[p].size()) {
                    const std::string_view next = got[p][l + 1].substr(got[p][l + 1].find_first_not_of(' '));
                    const std::size_t nextWord = std::min(next.find(' '), next.size());
                    // With a width of 10, the line "aaaa bbbb" is 9 columns, and the next word "c"
                    // would make 9 + 1 + 1 = 11, so breaking before it was required.
                    ASSERT_GT(static_cast<std::int64_t>(text.size() + 1 + nextWord), width) << context;
                }
                words.insert(words.end(), own.begin(), own.end());
            }
            // Reading the lines in order gives back the paragraph's words, with none lost, added
            // or reordered.
            ASSERT_EQ(words, paragraphs[p]) << context;
        }
    }
}

// Quoted lines of random depths and spellings: each run of one depth comes
// out with the prefix of its first line as written on every line, its
// words in order, no line wider than the margin unless it holds one word.
TEST(UnixReflow, QuoteDepthsOnRandomLines) {
    struct Run {
        std::int64_t Depth;
        std::string Prefix;
        std::vector<std::string> Words;
    };
    std::mt19937 rng(17);
    for (int round = 0; round < 1000; ++round) {
        std::string text;
        std::vector<Run> runs;
        const int lines = 1 + static_cast<int>(rng() % 8);
        for (int l = 0; l < lines; ++l) {
            const std::int64_t depth = rng() % 3;
            std::string marks;
            // Each mark is written either with or without a following space, so the same depth can
            // be spelled in different ways.
            for (std::int64_t d = 0; d < depth; ++d) marks += rng() % 2 == 0 ? ">" : "> ";
            text += marks;
            if (runs.empty() || runs.back().Depth != depth)
                runs.push_back({depth, depth == 0 ? "" : std::string(StripTrailing(marks, ' ')) + " ", {}});
            const int words = 1 + static_cast<int>(rng() % 5);
            for (int w = 0; w < words; ++w) {
                // A word is one lowercase letter repeated 1 to 9 times, so it never contains a '>'
                // or a space that would be mistaken for part of the prefix.
                const std::string word(1 + rng() % 9, static_cast<char>('a' + rng() % 26));
                text += " " + word;
                runs.back().Words.push_back(word);
            }
            text += '\n';
        }
        const auto rm = 4 + static_cast<std::int32_t>(rng() % 20);
        const std::string result = RunUnix(Operation::AlignLeft, text, {0, rm, 0, false}, 0);
        const std::string context = Visible(text) + " -> " + Visible(result) + " at " + std::to_string(rm);

        std::size_t run = 0;
        std::int64_t lastDepth = -1;
        std::vector<std::string> words;
        for (const std::string_view line : Lines(result)) {
            // The prefix is the leading stretch of '>' and space characters, and the depth is the
            // number of '>' in it.
            const std::size_t marksEnd = line.find_first_not_of("> ");
            const std::string_view marks = line.substr(0, marksEnd);
            const auto depth = static_cast<std::int64_t>(std::count(marks.begin(), marks.end(), '>'));
            // A change of depth closes the run before it, whose collected words must then match
            // what was generated.
            if (depth != lastDepth && lastDepth >= 0) {
                ASSERT_EQ(words, runs[run].Words) << context;
                words.clear();
                ++run;
            }
            ASSERT_LT(run, runs.size()) << context;
            ASSERT_EQ(depth, runs[run].Depth) << context;
            ASSERT_EQ(line.substr(0, runs[run].Prefix.size()), runs[run].Prefix) << context;
            lastDepth = depth;
            const std::vector<std::string> own = Words(line.substr(runs[run].Prefix.size()));
            // A line holding a single word may be wider than rm.
            if (own.size() > 1) {
                ASSERT_LE(static_cast<std::int32_t>(line.size()), rm) << context;
            }
            words.insert(words.end(), own.begin(), own.end());
        }
        ASSERT_EQ(words, runs[run].Words) << context;
        // The last run is compared here, and all runs must have been consumed.
        ASSERT_EQ(run + 1, runs.size()) << context;
    }
}

// Spaces to Tabs changes no column: its result expands to the input's
// expansion.
TEST(UnixLines, SpacesToTabsExpandsToTheSameText) {
    std::mt19937 rng(18);
    // Half the byte choices are spaces, so long runs of blanks that cross tab stops are common.
    static const char kBytes[] = {' ', ' ', ' ', ' ', '\t', '\n', 'a', 'b'};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const std::size_t length = rng() % 60;
        while (text.size() < length) text += kBytes[rng() % sizeof kBytes];
        const auto n = 1 + static_cast<std::int32_t>(rng() % 9);
        const std::string tabbed = RunUnix(Operation::SpacesToTabs, text, {}, n);
        // Expanding both texts at n must give the same bytes, which shows the conversion moved no
        // character to another column.
        ASSERT_EQ(Visible(RunUnix(Operation::TabsToSpaces, tabbed, {}, n)),
                  Visible(RunUnix(Operation::TabsToSpaces, text, {}, n)))
            << Visible(text) << " -> " << Visible(tabbed) << " at " << n;
        // Replacing blanks with tabs never lengthens the text.
        ASSERT_LE(tabbed.size(), text.size()) << Visible(text) << " at " << n;
    }
}

}  // namespace
}  // namespace tidewick
