// The text rules: a table per rule, then properties of the reflows on
// random paragraphs and widths.
#include "transforms/text_rules.h"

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

using test::Lf;
using test::Visible;
using test::Lines;
using test::OperationName;
using test::Paragraphs;
using test::Words;

// m for the reflows, n for the others.
std::string RunText(Operation op, std::string_view text, const Margins& m, std::int32_t n,
                    TextEncoding e = TextEncoding::Bytes) {
    StringSink out(7);  // small, so that lines straddle its flushes
    OperationValues values;
    values.Margins = m;
    values.Number = n;
    values.Encoding = e;
    // Only the text rules are run here. Flowed is left as OperationValues starts it; RunFlowed
    // below is the path that sets it true.
    RunOperation(TextRules::Text, op, text, values, out);
    return out.Text();
}

// ---------------------------------------------------------------------------
// Lines: the last LF ends the last line.

TEST(TextRules, TheEmptyTextGivesTheEmptyResult) {
    // Every operation, the reflows and the per-line translators alike, must give nothing for
    // nothing; the margins and number here have no line to act on.
    for (const Operation op : kEveryOperation)
        EXPECT_EQ(Visible(RunText(op, "", {0, 10, 0, false}, 3)), "") << OperationName(op);
}

TEST(TextRules, ALastLineWithoutLfStaysWithoutOne) {
    for (const Operation op : kEveryOperation) {
        // The same text is run with and without its final LF. Each operation must keep a missing
        // LF missing and otherwise give the same bytes, so the ended run is exactly this result
        // plus one LF.
        const std::string result = RunText(op, "a b\nc", {0, 10, 0, false}, 2);
        // Checked first so that result.back() on the next line reads a byte that exists.
        EXPECT_FALSE(result.empty()) << OperationName(op);
        EXPECT_NE(result.back(), '\n') << OperationName(op) << ": " << Visible(result);
        const std::string ended = RunText(op, "a b\nc\n", {0, 10, 0, false}, 2);
        EXPECT_EQ(Visible(ended), Visible(result + "\n")) << OperationName(op);
    }
}

// ---------------------------------------------------------------------------
// The reflows

struct ReflowCase {
    const char* why;
    Operation op;
    // Left margin, right margin and hanging indent in columns, handed to Margins in that order. hi
    // turns the hanging indent on; with it off, hgi plays no part.
    std::int32_t lm, rm, hgi;
    bool hi;
    // Both sides go through Lf, so the line-break mark is a bare LF in the input as well as in the
    // result.
    std::string_view input, result;  // notation.h, Lf()
};

// The lines of a paragraph join with one space and break greedily at rm; the space at a break is
// not counted. Worked: at rm 5, "ab cd" is exactly 5 columns and stays, so "ef" opens the next
// line. Centring gives an odd free column to the right: at rm 7, "ef" leaves 5 free, 2 on the left
// and 3 on the right.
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

// Quote marks form a prefix that counts toward the width, while alignment and the left margin act
// after it. Worked: at rm 12, "> aaa bbb" is 9 columns and " ccc" would make 13, so ccc starts the
// next quoted line. Lines of different depths never join.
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

// A line of "-- " or "--" starts a signature whose lines pass byte for byte, trailing blanks
// included; "--  " and an indented "--" are words. In a quote the signature lasts while its depth
// does: once the text leaves the quote, c and d join again.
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

// Items start a paragraph without a blank line, and their later lines hang at the first word. A
// word that reads as a marker never starts a continuation line. Worked: at rm 7, "aaa bbb" fits
// exactly, but "-" would then open the next line, so bbb moves down with it: "aaa", "bbb -",
// "ccc".
const ReflowCase kLists[] = {
    {"items need no blank line before them", Operation::AlignLeft, 0, 30, 0, false,
     "The·list:↵-·confirm·the·dates↵-·ask·about·rooms↵", "The·list:↵-·confirm·the·dates↵-·ask·about·rooms↵"},
    {"later lines hang at the first word", Operation::AlignLeft, 0, 10, 0, false,
     "-·aaa·bbb·ccc·ddd↵", "-·aaa·bbb↵··ccc·ddd↵"},
    {"lines after an item join it, indented or not", Operation::AlignLeft, 0, 20, 0, false,
     "-·aaa↵bbb↵···ccc↵", "-·aaa·bbb·ccc↵"},
    {"nested items stay nested", Operation::AlignLeft, 0, 7, 0, false, "-·a↵··-·b·c·d↵", "-·a↵··-·b·c↵····d↵"},
    {"every kind of marker, as written", Operation::AlignLeft, 0, 20, 0, false,
     "1.·one↵12)·twelve↵a)·ay↵*·star↵+·plus↵", "1.·one↵12)·twelve↵a)·ay↵*·star↵+·plus↵"},
    {"the item's hang wins over the hanging indent", Operation::AlignLeft, 0, 10, 6, true,
     "-·aaa·bbb·ccc↵", "-·aaa·bbb↵··ccc↵"},
    {"the gap after a marker becomes one space", Operation::AlignLeft, 0, 20, 0, false, "1.···one↵two↵", "1.·one·two↵"},
    {"an item never stands left of the margin", Operation::AlignLeft, 2, 20, 0, false, "-·a↵", "··-·a↵"},
    {"items in a quote", Operation::AlignLeft, 0, 9, 0, false, ">·-·aaa·bbb↵>·-·c↵", ">·-·aaa↵>···bbb↵>·-·c↵"},
    {"right alignment places an item as any paragraph", Operation::AlignRight, 0, 6, 0, false, "-·ab↵-·cd↵",
     "··-·ab↵··-·cd↵"},
    {"fill keeps items apart and nested", Operation::FillParagraph, 0, 0, 0, false, "-·a↵b↵··-·c↵d↵", "-·a·b↵··-·c·d↵"},
    {"a marker word never starts a line", Operation::AlignLeft, 0, 7, 0, false, "aaa·bbb·-·ccc↵", "aaa↵bbb·-↵ccc↵"},
    {"nor a number that reads as one", Operation::AlignLeft, 0, 8, 0, false, "see·page·3.·Then↵", "see↵page·3.↵Then↵"},
    {"a marker the line cannot hold stays past the margin", Operation::AlignLeft, 0, 6, 0, false, "aaaaaa·-·b↵",
     "aaaaaa·-↵b↵"},
    {"right alignment keeps a marker word off a line's start", Operation::AlignRight, 0, 5, 0, false, "ab·c)·d↵",
     "ab·c)↵····d↵"},
};

// Each with a sensible reading, kept in the header's comment.
const ReflowCase kListLookalikes[] = {
    {"a marker alone starts an item whose words follow", Operation::AlignLeft, 0, 20, 0, false, "-·↵aaa·bbb↵",
     "-·aaa·bbb↵"},
    {"a marker alone at the end", Operation::AlignLeft, 0, 20, 0, false, "a↵-", "a↵-"},
    {"a marker without a space is a word", Operation::AlignLeft, 0, 20, 0, false, "a↵-word↵", "a·-word↵"},
    {"a year and a decimal start prose", Operation::AlignLeft, 0, 40, 0, false, "In↵2026.·we·met↵7.5·hours↵",
     "In·2026.·we·met·7.5·hours↵"},
    {"an initial is not a letter item", Operation::AlignLeft, 0, 40, 0, false, "Hi↵A.·Smith·wrote:↵",
     "Hi·A.·Smith·wrote:↵"},
    {"four digits are not a number item", Operation::AlignLeft, 0, 40, 0, false, "a↵1234)·b↵", "a·1234)·b↵"},
    {"a > inside a word or a line is text", Operation::AlignLeft, 0, 40, 0, false, "a>b·c↵d·>·e↵", "a>b·c·d·>·e↵"},
};

// A line indented four or more columns past its paragraph's first line is code and stays byte for
// byte; three more is prose. Worked: after "  a", a line at five columns (3 more) joins as "a b",
// while one at six (4 more) is kept. The last paragraph's indentation still counts across blank
// lines, and the margin's columns are not the writer's.
const ReflowCase kPreformatted[] = {
    {"indented code keeps its lines", Operation::AlignLeft, 0, 40, 0, false,
     "Run:↵····for·f·in·*.csv;·do↵········wc·-l·\"$f\"↵····done↵After·it↵",
     "Run:↵····for·f·in·*.csv;·do↵········wc·-l·\"$f\"↵····done↵After·it↵"},
    {"a tab starts a code line", Operation::AlignLeft, 0, 40, 0, false, "a↵⇥x··y↵b↵", "a↵⇥x··y↵b↵"},
    {"code keeps its trailing blanks", Operation::AlignLeft, 0, 40, 0, false, "a↵····x··↵", "a↵····x··↵"},
    {"three more columns are prose", Operation::AlignLeft, 0, 40, 0, false, "··a↵·····b↵", "a·b↵"},
    {"four more than the paragraph's own first line", Operation::AlignLeft, 0, 40, 0, false, "··a↵······b↵",
     "a↵······b↵"},
    {"the last paragraph's indentation holds across blank lines", Operation::AlignLeft, 0, 40, 0, false,
     "··a↵↵·····b↵c↵", "a↵↵b·c↵"},
    {"code in a quote", Operation::AlignLeft, 0, 40, 0, false, ">·Run:↵>·····make··all↵>·ok↵",
     ">·Run:↵>·····make··all↵>·ok↵"},
    {"code in a list item", Operation::AlignLeft, 0, 40, 0, false, "-·run:↵······make··install↵",
     "-·run:↵······make··install↵"},
    {"code right under an item", Operation::AlignLeft, 0, 40, 0, false,
     "-·ask↵····for·f·in·*.csv;·do↵········wc·-l·\"$f\"↵····done↵",
     "-·ask↵····for·f·in·*.csv;·do↵········wc·-l·\"$f\"↵····done↵"},
    {"a line at an item's first word goes on it", Operation::AlignLeft, 0, 40, 0, false, "12)·aaa↵····bbb↵",
     "12)·aaa·bbb↵"},
    {"a nested item is no code", Operation::AlignLeft, 0, 40, 0, false, "-·a↵···-·b↵", "-·a↵···-·b↵"},
    {"a block goes on while indented as far as its first line", Operation::AlignLeft, 0, 40, 0, false,
     "a↵⇥x↵········y↵b↵", "a↵⇥x↵········y↵b↵"},
    {"code at the end without a line end", Operation::AlignLeft, 0, 40, 0, false, "a↵····x··y", "a↵····x··y"},
    {"a blank line inside code", Operation::AlignLeft, 0, 40, 0, false, "a↵····x↵↵····y↵b↵", "a↵····x↵↵····y↵b↵"},
    {"the hang reads back as prose", Operation::AlignLeft, 0, 10, 5, true, "aaaa↵·····bbbb·cccc↵",
     "aaaa·bbbb↵·····cccc↵"},
    {"code right after a line under a hanging indent", Operation::AlignLeft, 0, 40, 2, true, "Run:↵····make↵",
     "Run:↵····make↵"},
    {"the margin's columns are not the writer's", Operation::AlignLeft, 2, 40, 0, false, "··a↵↵····x↵",
     "··a↵↵····x↵"},
    {"right alignment leaves code", Operation::AlignRight, 0, 10, 0, false, "ab↵····x↵", "········ab↵····x↵"},
    {"fill leaves code", Operation::FillParagraph, 0, 0, 0, false, "a↵b↵····x↵····y↵", "a·b↵····x↵····y↵"},
};

// The first line's prefix is kept as spelled, not normalised, and one space after the marks
// belongs to it, so ">>   a" gives ">> a". Marks written without a space get one only when
// something follows them. That is a pad, as when ">a" at lm 2 becomes "> " plus two spaces, or an
// item's hang.
const ReflowCase kQuotesAsWritten[] = {
    {">> stays >>", Operation::AlignLeft, 0, 20, 0, false, ">>·a↵>>·b↵", ">>·a·b↵"},
    {"> > stays > >", Operation::AlignLeft, 0, 20, 0, false, ">·>·a↵>>·b↵", ">·>·a·b↵"},
    {"marks without a space after them", Operation::AlignLeft, 0, 20, 0, false, ">>a↵>>b↵", ">>a·b↵"},
    {"one space after the marks is the prefix's", Operation::AlignLeft, 0, 20, 0, false, ">>···a↵", ">>·a↵"},
    {"marks alone separate, as written", Operation::AlignLeft, 0, 20, 0, false, ">>·a↵>>↵>·>·b↵", ">>·a↵>>↵>·>·b↵"},
    {"the written prefix counts in the width", Operation::AlignLeft, 0, 7, 0, false, ">·>·aa·bb↵", ">·>·aa↵>·>·bb↵"},
    {"the hanging indent counts after the prefix", Operation::AlignLeft, 1, 10, 3, true, ">>·aaa·bbb·cc↵",
     ">>··aaa↵>>····bbb↵>>····cc↵"},
    {"marks without a space get one before a pad", Operation::AlignLeft, 2, 20, 0, false, ">a↵>b↵", ">···a·b↵"},
    {"and before an item's hang", Operation::AlignLeft, 0, 6, 0, false, ">-·aa·bb↵", ">·-·aa↵>···bb↵"},
};

// One message with every structure: a greeting, prose to join, a list with a continuation line,
// indented code, two quote depths, a closing and a signature. kMessages and the reply test of a
// second run both take it.
const char kReply[] =
    "Hi·Martina,↵↵thanks·for·the·update.·I·read·it·twice·and·here·is·what·we·do·next.↵The·list:↵"
    "-·confirm·the·dates·with·the·hotel·before·Friday↵-·ask·about·the·rooms↵··for·the·team↵↵"
    "Run·this:↵····for·f·in·*.csv;·do↵········wc·-l·\"$f\"↵····done↵↵"
    "Martina·wrote:↵>>·older·text↵>>·that·goes·on↵>·newer·text↵↵Cheers,↵Jonas↵--↵Jonas·Berg·|·Operations↵"
    "Phone·+49·30·1234567↵";

// At rm 40 the prose breaks greedily, the second item's indented line joins its item, and the two
// >> lines join each other. Code, closing and signature come out unchanged.
const ReflowCase kMessages[] = {
    {"a reply keeps its structure", Operation::AlignLeft, 0, 40, 0, false, kReply,
     "Hi·Martina,↵↵thanks·for·the·update.·I·read·it·twice↵and·here·is·what·we·do·next.·The·list:↵"
     "-·confirm·the·dates·with·the·hotel↵··before·Friday↵-·ask·about·the·rooms·for·the·team↵↵"
     "Run·this:↵····for·f·in·*.csv;·do↵········wc·-l·\"$f\"↵····done↵↵"
     "Martina·wrote:↵>>·older·text·that·goes·on↵>·newer·text↵↵Cheers,↵Jonas↵--↵Jonas·Berg·|·Operations↵"
     "Phone·+49·30·1234567↵"},
};

// A line ending in a comma and followed by one or two lines is a closing. It keeps its breaks and
// loses only trailing blanks. Three following lines, a long following line or a comma line of 31
// columns make it prose. Worked: thirty letters and a comma are 31 columns, so that paragraph
// joins into one line.
const ReflowCase kClosings[] = {
    {"a closing is kept, the lines before it filled", Operation::AlignLeft, 0, 40, 0, false,
     "Thanks·for·all↵the·help.↵Cheers,↵Jonas↵", "Thanks·for·all·the·help.↵Cheers,↵Jonas↵"},
    {"two lines after the comma", Operation::AlignLeft, 0, 40, 0, false,
     "See·you↵Best·regards,↵Jonas·Berg↵Operations↵", "See·you↵Best·regards,↵Jonas·Berg↵Operations↵"},
    {"three lines after the comma are prose", Operation::AlignLeft, 0, 40, 0, false, "Best·regards,↵a↵b↵c↵",
     "Best·regards,·a·b·c↵"},
    {"a long line after the comma is prose", Operation::AlignLeft, 0, 80, 0, false,
     "Hi,↵this·line·is·much·longer·than·thirty·columns↵", "Hi,·this·line·is·much·longer·than·thirty·columns↵"},
    {"a line of 31 columns is no closing", Operation::AlignLeft, 0, 80, 0, false,
     "a↵aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa,↵J↵", "a·aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa,·J↵"},
    {"a paragraph that is only a closing", Operation::AlignLeft, 0, 40, 0, false, "Cheers,↵Jonas", "Cheers,↵Jonas"},
    {"the greeting alone is prose", Operation::AlignLeft, 0, 40, 0, false, "Hi·Martina,↵↵text↵", "Hi·Martina,↵↵text↵"},
    {"a closing in a quote keeps its prefix", Operation::AlignLeft, 0, 40, 0, false, ">·ok↵>·Cheers,↵>Jonas↵",
     ">·ok↵>·Cheers,↵>Jonas↵"},
    {"a closing loses its trailing blanks", Operation::AlignLeft, 0, 40, 0, false, "Cheers,··↵Jonas⇥↵", "Cheers,↵Jonas↵"},
    {"the lines before a closing as their own paragraph", Operation::AlignLeft, 0, 10, 0, false,
     "aaaa·bbbb·cccc↵Cheers,↵Jo↵", "aaaa·bbbb↵cccc↵Cheers,↵Jo↵"},
    {"fill keeps a closing", Operation::FillParagraph, 0, 0, 0, false, "a↵b↵Cheers,↵Jo↵", "a·b↵Cheers,↵Jo↵"},
    {"right alignment keeps a closing", Operation::AlignRight, 0, 10, 0, false, "a↵Cheers,↵Jo↵", "·········a↵Cheers,↵Jo↵"},
};

// The rows carry no number, so 0 is passed.
void ExpectReflows(const ReflowCase* begin, const ReflowCase* end) {
    for (const ReflowCase* c = begin; c != end; ++c) {
        EXPECT_EQ(Visible(RunText(c->op, Lf(c->input), {c->lm, c->rm, c->hgi, c->hi}, 0)), Visible(Lf(c->result)))
            << c->why;
    }
}

TEST(TextReflow, Paragraphs) { ExpectReflows(std::begin(kParagraphs), std::end(kParagraphs)); }
TEST(TextReflow, QuotedMail) { ExpectReflows(std::begin(kQuotes), std::end(kQuotes)); }
TEST(TextReflow, Signatures) { ExpectReflows(std::begin(kSignatures), std::end(kSignatures)); }
TEST(TextReflow, Lists) { ExpectReflows(std::begin(kLists), std::end(kLists)); }
// U+2022 is a bullet in UTF-8 and in bytes alike; the byte 0x95 is a word.
TEST(TextReflow, TheUtf8BulletMarksAnItem) {
    // Width depends on the encoding. In UTF-8 the three-byte bullet is one column, so "• bb" takes
    // 4 of 6 and "cc" hangs two columns in. In bytes it takes 6, and "cc" hangs four columns in.
    for (const TextEncoding e : {TextEncoding::Bytes, TextEncoding::Utf8}) {
        EXPECT_EQ(Visible(RunText(Operation::AlignLeft, "a\n\xE2\x80\xA2 bb cc\n", {0, 6, 0, false}, 0, e)),
                  Visible(e == TextEncoding::Utf8 ? "a\n\xE2\x80\xA2 bb\n  cc\n" : "a\n\xE2\x80\xA2 bb\n    cc\n"));
        // The byte line joins the one before it in both encodings, since no item starts there.
        EXPECT_EQ(Visible(RunText(Operation::AlignLeft, "a\n\x95 b\n", {0, 20, 0, false}, 0, e)), Visible("a \x95 b\n"));
    }
}
TEST(TextReflow, ListLookalikes) { ExpectReflows(std::begin(kListLookalikes), std::end(kListLookalikes)); }
TEST(TextReflow, Preformatted) { ExpectReflows(std::begin(kPreformatted), std::end(kPreformatted)); }
TEST(TextReflow, QuotesAsWritten) { ExpectReflows(std::begin(kQuotesAsWritten), std::end(kQuotesAsWritten)); }
TEST(TextReflow, Closings) { ExpectReflows(std::begin(kClosings), std::end(kClosings)); }
TEST(TextReflow, Messages) { ExpectReflows(std::begin(kMessages), std::end(kMessages)); }

// Left Align and Fill Paragraph give back their own result on a message
// with every structure, at left margins below 4.
TEST(TextReflow, ItsOwnResultOnAReplyComesBackUnchanged) {
    const std::string text = Lf(kReply);
    for (const Operation op : {Operation::AlignLeft, Operation::FillParagraph}) {
        // Three margin sets: plain; a left margin with a wider hanging indent; a hanging indent
        // narrower than the left margin.
        for (const Margins m : {Margins{0, 30, 0, false}, Margins{2, 40, 4, true}, Margins{3, 20, 1, true}}) {
            // once is the first run's output. A second run with the same margins must return it
            // byte for byte, so the margin, the hanging indent and the item hangs it wrote must
            // read back as prose, not as code.
            const std::string once = RunText(op, text, m, 0);
            EXPECT_EQ(Visible(RunText(op, once, m, 0)), Visible(once))
                << OperationName(op) << " at " << m.Left << ".." << m.Right << " hanging " << m.Hanging;
        }
    }
}

TEST(TextReflow, ItsOwnResultComesBackUnchanged) {
    const std::string text = Lf(
        "The·quick·brown·fox↵jumps·over·the·lazy·dog,↵and·then·some.↵↵>·A·quoted↵>·reply·goes·here↵>>·deeper·still↵");
    for (const Operation op :
         {Operation::AlignLeft, Operation::AlignRight, Operation::AlignCenter, Operation::FillParagraph}) {
        // At 16 columns every paragraph breaks, so Right and Center meet their own leading padding
        // on the second run and must strip it rather than keep it as indentation.
        const std::string once = RunText(op, text, {0, 16, 0, false}, 0);
        EXPECT_EQ(Visible(RunText(op, once, {0, 16, 0, false}, 0)), Visible(once)) << OperationName(op);
    }
}

// ---------------------------------------------------------------------------
// The line-by-line translators

struct LineCase {
    const char* why;
    Operation op;
    // The Number value, read by op as the tab distance, the first line number or the indent width;
    // the bullet rows pass 0.
    std::int32_t n;
    std::string_view input, result;  // notation.h, Lf()
};

// Tab stops fall every n columns from each line's column 0. Worked: at n 4, a tab after abcd sits
// at column 4, itself a stop, so it runs to column 8 as four spaces. Spaces to Tabs turns a run
// into a tab only where the run reaches a stop, and leaves a single space alone. n 0 deletes tabs
// in one direction and changes nothing in the other.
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

// Each per-line translator on empty lines, blank-only lines and a missing final LF. Trimming keeps
// a signature separator's space. Indents and bullets leave empty and blank-only lines untouched,
// numbering numbers them all, and three spaces follow each bullet.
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
    {"add indents: an empty line stays empty", Operation::AddIndents, 2, "a↵↵b↵", "··a↵↵··b↵"},
    {"add indents: a line of blanks stays as it is", Operation::AddIndents, 2, "a↵·⇥↵⇥b↵", "··a↵·⇥↵··⇥b↵"},
    {"add indents, unterminated", Operation::AddIndents, 2, "a↵b", "··a↵··b"},
    {"remove indents", Operation::RemoveIndents, 2, "··a↵···b↵·c↵", "a↵·b↵·c↵"},
    {"remove indents leaves tabs", Operation::RemoveIndents, 2, "⇥a↵", "⇥a↵"},
    {"remove indents, a line of the indent alone", Operation::RemoveIndents, 2, "··↵··", "↵"},
    {"remove indents, a short line", Operation::RemoveIndents, 2, "·", "·"},
    {"bullets", Operation::InsertBullets, 0, "a↵b↵", "•···a↵•···b↵"},
    {"bullets: an empty line stays empty", Operation::InsertBullets, 0, "a↵↵b", "•···a↵↵•···b"},
    {"bullets: a line of blanks stays as it is", Operation::InsertBullets, 0, "··↵a", "··↵•···a"},
    {"number a line of blanks", Operation::NumberLines, 1, "·↵↵", "1.··↵2.·↵"},
};

void ExpectLines(const LineCase* begin, const LineCase* end) {
    for (const LineCase* c = begin; c != end; ++c) {
        // The margins are fixed at 0..78, so only c->n varies between rows.
        EXPECT_EQ(Visible(RunText(c->op, Lf(c->input), {0, 78, 0, false}, c->n)), Visible(Lf(c->result))) << c->why;
    }
}

TEST(TextLines, TabStops) { ExpectLines(std::begin(kTabStops), std::end(kTabStops)); }
TEST(TextLines, LineByLine) { ExpectLines(std::begin(kPerLine), std::end(kPerLine)); }

// ---------------------------------------------------------------------------
// Line ends: LF and CR LF alike; the result's all as the text's first.

struct LineEndCase {
    const char* why;
    Operation op;
    // rm sets only the right margin, with the left margin and hanging indent at 0; n is the Number
    // value.
    std::int32_t rm, n;
    std::string_view input, result;  // notation.h, Lf(): ␍↵ is CR LF
    // Bytes unless a row says otherwise; only the UTF-8 code-page row does.
    TextEncoding e = TextEncoding::Bytes;
};

// Worked: a text whose first line ends in CR LF gets CR LF after every line, LF-only lines
// included, while a text with no LF at all breaks with LF. A CR not before an LF is a byte of its
// line. The one exception is the code-page translator in bytes, which drops lone CRs.
const LineEndCase kLineEnds[] = {
    {"trim before the CR LF", Operation::TrimTrailingSpaces, 0, 0, "one··␍↵two·⇥␍↵three␍↵", "one␍↵two␍↵three␍↵"},
    {"trim keeps the signature's space", Operation::TrimTrailingSpaces, 0, 0, "a·␍↵--·␍↵", "a␍↵--·␍↵"},
    {"number: no line after the last", Operation::NumberLines, 0, 1, "one␍↵two␍↵", "1.·one␍↵2.·two␍↵"},
    {"mixed, CR LF first: all CR LF", Operation::TrimTrailingSpaces, 0, 0, "a␍↵b↵c·↵d", "a␍↵b␍↵c␍↵d"},
    {"mixed, LF first: all LF", Operation::TabsToSpaces, 0, 2, "a↵⇥b␍↵", "a↵··b↵"},
    {"a lone CR is a byte of its line, not before an LF", Operation::NumberLines, 0, 1, "a␍b␍␍↵c␍",
     "1.·a␍b␍↵2.·c␍"},
    {"a CR and no LF: LF", Operation::AddIndents, 0, 1, "a␍b", "·a␍b"},
    {"indents: an empty CR LF line stays empty", Operation::AddIndents, 0, 2, "a␍↵␍↵b␍↵", "··a␍↵␍↵··b␍↵"},
    {"spaces to tabs at 0: line ends only", Operation::SpacesToTabs, 0, 0, "····a␍↵b↵", "····a␍↵b␍↵"},
    {"code pages in bytes: CRs go, as the mail program's", Operation::OemTextToAnsi, 0, 0, "a␍↵b↵c␍", "a␍↵b␍↵c"},
    {"code pages in UTF-8: a lone CR stays", Operation::OemTextToAnsi, 0, 0, "\x82␍↵b␍↵c␍", "\xC3\xA9␍↵b␍↵c␍",
     TextEncoding::Utf8},
    {"left: paragraphs apart, nothing glued", Operation::AlignLeft, 10, 0,
     "Hi·Martina,␍↵␍↵thanks·for↵the·note.␍↵", "Hi␍↵Martina,␍↵␍↵thanks·for␍↵the·note.␍↵"},
    {"left: a text without line ends breaks with LF", Operation::AlignLeft, 3, 0, "aa·bb", "aa↵bb"},
    {"fill: quoted lines join", Operation::FillParagraph, 0, 0, ">·a␍↵>·b␍↵>␍↵>·c␍↵", ">·a·b␍↵>␍↵>·c␍↵"},
    {"right: the last line keeps its CR LF", Operation::AlignRight, 4, 0, "ab␍↵cd", "··ab␍↵··cd"},
    {"the signature's line ends follow too", Operation::AlignCenter, 5, 0, "a␍↵--·␍↵Jo↵x␍↵",
     "··a␍↵--·␍↵Jo␍↵x␍↵"},
};

TEST(TextLines, LineEnds) {
    for (const LineEndCase& c : kLineEnds) {
        EXPECT_EQ(Visible(RunText(c.op, Lf(c.input), {0, c.rm, 0, false}, c.n, c.e)), Visible(Lf(c.result)))
            << c.why;
    }
}

// Left Align, Fill Paragraph, Trim and Tabs to Spaces change nothing in
// their own result, on texts of LF, CR LF or both, with quotes, blank
// lines, trailing blanks, tabs and a signature.
TEST(TextLines, ASecondRunChangesNothing) {
    // Line starts cover quote spellings, a two-space indent, a tab and a signature separator. The
    // empty start is listed three times so that plain lines are likelier.
    static const char* const kStarts[] = {"", "", "", "> ", ">> ", "> > ", ">", "  ", "\t", "-- "};
    static const char* const kPieces[] = {"a", "bc", "word", "longerword", " ", "  ", "\t", " \t", "\r", "x\ty", "--"};
    // Ends mix LF, CR LF, blank lines of both kinds and a trailing space before CR LF.
    static const char* const kEnds[] = {"\n", "\r\n", "\n\n", "\r\n\r\n", " \r\n"};
    std::mt19937 rng(25);
    for (int round = 0; round < 1500; ++round) {
        std::string text;
        const std::size_t lines = rng() % 12;
        for (std::size_t l = 0; l < lines; ++l) {
            text += kStarts[rng() % std::size(kStarts)];
            const std::size_t pieces = rng() % 8;
            for (std::size_t p = 0; p < pieces; ++p) text += kPieces[rng() % std::size(kPieces)];
            text += kEnds[rng() % std::size(kEnds)];
        }
        // One text in three loses its last byte. That leaves either no final line end or a lone CR
        // where a CR LF was.
        if (rng() % 3 == 0 && !text.empty()) text.pop_back();
        const auto lm = static_cast<std::int32_t>(rng() % 4);
        // rm is lm + 1 to lm + 20, so each line has at least one column; the hanging indent is
        // drawn apart from lm.
        const Margins m{lm, lm + 1 + static_cast<std::int32_t>(rng() % 20), static_cast<std::int32_t>(rng() % 4),
                        rng() % 2 == 0};
        const std::int32_t n = 1 + static_cast<std::int32_t>(rng() % 8);
        for (const Operation op : {Operation::AlignLeft, Operation::FillParagraph, Operation::TrimTrailingSpaces,
                                   Operation::TabsToSpaces}) {
            const std::string once = RunText(op, text, m, n);
            ASSERT_EQ(Visible(RunText(op, once, m, n)), Visible(once))
                << OperationName(op) << " on " << Visible(text) << " at " << m.Left << ".." << m.Right;
        }
    }
}

// ---------------------------------------------------------------------------
// Properties on random paragraphs

// Paragraphs of random words (some wider than any width) on lines of
// random white space, between blank lines.
std::string RandomText(std::mt19937& rng, std::vector<std::vector<std::string>>& paragraphs) {
    std::string text;
    // Each paragraph's words are recorded as they are drawn, so the test can check that reflowing
    // kept every word whole and in order.
    const int count = 1 + static_cast<int>(rng() % 4);
    for (int p = 0; p < count; ++p) {
        // The separator is an empty line or a line of blanks only; the blank one must come out
        // empty.
        if (p > 0) text += rng() % 2 == 0 ? "\n" : " \t\n";
        paragraphs.emplace_back();
        const int lines = 1 + static_cast<int>(rng() % 4);
        for (int l = 0; l < lines; ++l) {
            // Zero to two leading spaces, which the reflow must drop.
            text.append(rng() % 3, ' ');
            const int words = 1 + static_cast<int>(rng() % 6);
            for (int w = 0; w < words; ++w) {
                // Words are separated by a space, or by a tab and a space; either must become one
                // space.
                if (w > 0) text += rng() % 4 == 0 ? "\t " : " ";
                // One word in ten is 12 to 31 letters, wider than many of the drawn widths, so
                // that a word must stand whole.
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
    // Half the texts end without LF, and the result must do the same.
    if (rng() % 2 == 0) text.pop_back();
    return text;
}

TEST(TextReflow, PropertiesOnRandomParagraphs) {
    std::mt19937 rng(16);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::vector<std::string>> paragraphs;
        const std::string text = RandomText(rng, paragraphs);
        const Operation op =
            std::vector<Operation>{Operation::AlignLeft, Operation::AlignRight, Operation::AlignCenter}[rng() % 3];
        const auto lm = static_cast<std::int32_t>(rng() % 6);
        const auto rm = lm + 1 + static_cast<std::int32_t>(rng() % 30);
        const auto hgi = static_cast<std::int32_t>(rng() % 6);
        // The hanging indent is used only under Left Align and only below rm, so a hung line still
        // has a column.
        const bool hi = op == Operation::AlignLeft && rng() % 2 == 0 && hgi < rm;
        const std::string result = RunText(op, text, {lm, rm, hgi, hi}, 0);
        const std::string context = Visible(text) + " -> " + Visible(result) + " at " + std::to_string(lm) + ".." +
                                    std::to_string(rm) + (hi ? " hanging " + std::to_string(hgi) : "");

        // The result ends in LF exactly when the input does. Since the input is never empty, an
        // empty result passes only for an LF-ended input.
        ASSERT_EQ(result.empty() || result.back() == '\n', text.back() == '\n') << context;
        const std::vector<std::vector<std::string_view>> got = Paragraphs(result);
        // One group per generated paragraph means blank-only separators came out empty and no
        // blank line was added or lost.
        ASSERT_EQ(got.size(), paragraphs.size()) << context;
        for (std::size_t p = 0; p < got.size(); ++p) {
            std::vector<std::string> words;
            for (std::size_t l = 0; l < got[p].size(); ++l) {
                const std::string_view line = got[p][l];
                // A line starts at the hanging indent when that is on and the line is not the
                // paragraph's first, else at the left margin. Width is what remains up to rm, in
                // signed 64-bit, so that sizes and margins compare without unsigned wrap.
                const std::int64_t start = hi && l > 0 ? hgi : lm;
                const std::int64_t width = rm - start;
                const std::vector<std::string> own = Words(line);
                ASSERT_FALSE(own.empty()) << context;
                ASSERT_FALSE(IsAsciiWhitespace(line.back())) << "trailing white space: " << context;
                // own is not empty, so a non-space exists and find_first_not_of cannot return npos
                // here.
                const std::string_view text = line.substr(line.find_first_not_of(' '));
                // Only a line that holds one word wider than its width may pass rm.
                if (own.size() > 1 || static_cast<std::int64_t>(text.size()) <= width) {
                    ASSERT_LE(static_cast<std::int64_t>(line.size()), rm) << context;
                }
                if (op == Operation::AlignLeft) {
                    // Left Align pads exactly to start: with lm 3 and no hanging indent, every
                    // line is three spaces followed by its words.
                    ASSERT_EQ(static_cast<std::int64_t>(line.size() - text.size()), start) << context;
                }
                // Right Align ends a fitting line exactly at rm; an over-wide single word is
                // exempt.
                if (op == Operation::AlignRight && static_cast<std::int64_t>(text.size()) <= width) {
                    ASSERT_EQ(static_cast<std::int64_t>(line.size()), rm) << context;
                }
                // Greedy: the next word would not have fitted.
                if (l + 1 < got[p].size()) {
                    // The next line's leading padding is stripped first, so this check also holds
                    // under Right and Center.
                    const std::string_view next = got[p][l + 1].substr(got[p][l + 1].find_first_not_of(' '));
                    // A next line of one word has no space; min turns npos into its length.
                    const std::size_t nextWord = std::min(next.find(' '), next.size());
                    ASSERT_GT(static_cast<std::int64_t>(text.size() + 1 + nextWord), width) << context;
                }
                words.insert(words.end(), own.begin(), own.end());
            }
            ASSERT_EQ(words, paragraphs[p]) << context;
        }
    }
}

// A text with CR LF gives what the same text with LF gives, each line end
// CR LF: every translator, in bytes and in UTF-8.
TEST(TextLines, CrLfTextGivesTheLfTextsResultWithCrLf) {
    const auto withCrLf = [](std::string_view lf) {
        std::string crLf;
        // RandomText and the quoted additions hold no CR, so this turns each line end into exactly
        // one CR LF.
        for (const char c : lf) crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return crLf;
    };
    std::mt19937 rng(26);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::vector<std::string>> paragraphs;
        std::string text = RandomText(rng, paragraphs);
        // Half the texts gain a quote prefix on the first line, a quoted empty line and a
        // signature with trailing blanks, so those paths see CR LF too.
        if (rng() % 2 == 0) text = "> " + text + "\n>\n-- \nJo \t\n";
        if (text.find('\n') == std::string::npos) text += '\n';  // without any line end the result's are LF
        const auto lm = static_cast<std::int32_t>(rng() % 4);
        const Margins m{lm, lm + 1 + static_cast<std::int32_t>(rng() % 30), static_cast<std::int32_t>(rng() % 4),
                        rng() % 2 == 0};
        // n from 0 to 8 also reaches the zero cases of the tab translators.
        const std::int32_t n = static_cast<std::int32_t>(rng() % 9);
        for (const TextEncoding e : {TextEncoding::Bytes, TextEncoding::Utf8}) {
            for (const Operation op : kEveryOperation) {
                // The CR LF text's result must equal the LF text's result with each line end
                // turned into CR LF.
                ASSERT_EQ(Visible(RunText(op, withCrLf(text), m, n, e)), Visible(withCrLf(RunText(op, text, m, n, e))))
                    << OperationName(op) << " on " << Visible(text);
            }
        }
    }
}

// Quoted lines of random depths and spellings: each run of one depth comes
// out with the prefix of its first line as written on every line, its
// words in order, no line wider than the margin unless it holds one word.
TEST(TextReflow, QuoteDepthsOnRandomLines) {
    // One run of equal depth as the input wrote it: its depth, the first-line prefix it must keep,
    // and its words in order.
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
            // Depth 0 to 2; consecutive lines of the same depth belong to one run.
            const std::int64_t depth = rng() % 3;
            std::string marks;
            // Each mark is spelled ">" or "> " at random, so one depth appears in several
            // spellings.
            for (std::int64_t d = 0; d < depth; ++d) marks += rng() % 2 == 0 ? ">" : "> ";
            text += marks;
            if (runs.empty() || runs.back().Depth != depth)
                runs.push_back({depth, depth == 0 ? "" : std::string(StripTrailing(marks, ' ')) + " ", {}});
            const int words = 1 + static_cast<int>(rng() % 5);
            for (int w = 0; w < words; ++w) {
                // A word is one letter repeated 1 to 9 times.
                const std::string word(1 + rng() % 9, static_cast<char>('a' + rng() % 26));
                // Each word follows a space, so marks are always followed by one, and a depth-0
                // line starts with a space.
                text += " " + word;
                runs.back().Words.push_back(word);
            }
            text += '\n';
        }
        // rm from 4 to 23, small enough for deep prefixes to crowd a line.
        const auto rm = 4 + static_cast<std::int32_t>(rng() % 20);
        const std::string result = RunText(Operation::AlignLeft, text, {0, rm, 0, false}, 0);
        const std::string context = Visible(text) + " -> " + Visible(result) + " at " + std::to_string(rm);

        std::size_t run = 0;
        std::int64_t lastDepth = -1;
        std::vector<std::string> words;
        for (const std::string_view line : Lines(result)) {
            // Spaces count among the marks here, so the depth is the number of '>' in the leading
            // run of marks and spaces. Words are letters only, so none is swallowed.
            const std::size_t marksEnd = line.find_first_not_of("> ");
            const std::string_view marks = line.substr(0, marksEnd);
            const auto depth = static_cast<std::int64_t>(std::count(marks.begin(), marks.end(), '>'));
            // A change of depth closes the current run: the words gathered so far must be exactly
            // that run's before the next run is checked.
            if (depth != lastDepth && lastDepth >= 0) {
                ASSERT_EQ(words, runs[run].Words) << context;
                words.clear();
                ++run;
            }
            ASSERT_LT(run, runs.size()) << context;
            ASSERT_EQ(depth, runs[run].Depth) << context;
            // Every line of a run carries the run's first-line prefix exactly as recorded.
            ASSERT_EQ(line.substr(0, runs[run].Prefix.size()), runs[run].Prefix) << context;
            lastDepth = depth;
            const std::vector<std::string> own = Words(line.substr(runs[run].Prefix.size()));
            // A line of two or more words must fit within rm.
            if (own.size() > 1) {
                ASSERT_LE(static_cast<std::int32_t>(line.size()), rm) << context;
            }
            words.insert(words.end(), own.begin(), own.end());
        }
        // The last run is closed here, as no depth change follows it.
        ASSERT_EQ(words, runs[run].Words) << context;
        // Every run was reached, so no depth went missing from the result.
        ASSERT_EQ(run + 1, runs.size()) << context;
    }
}

// ---------------------------------------------------------------------------
// Properties on random messages: prose, lists, code, closings and a
// signature, quoted in every spelling, between blank lines.

// What a block of a message must come out as.
struct Block {
    // Kept blocks must come out byte for byte. Prose and List blocks are checked word by word, and
    // List blocks item by item as well.
    enum Kind { Prose, List, Kept } kind;
    std::string prefix;                           // the first line's, as written
    std::vector<std::vector<std::string>> items;  // Prose: one entry; List: each item's words, marker first
    std::vector<std::int64_t> indents;            // List: each item's indentation
    std::vector<std::string> kept;                // Kept: the lines as they must come out
};

// Words that make the filler's choices matter: markers, list lookalikes,
// words wider than a line.
const char* const kMessageWords[] = {"a", "bb", "ccc", "word", "longer", "-", "3.", "b)", "2026.", "7.5", "A.",
                                     "a>b", "\xE2\x80\xA2", "-word", "https://example.org/a/long/path"};
// Markers of the kinds the list rows use, the bullet among them.
const char* const kMarkers[] = {"-", "*", "+", "1.", "12)", "c)", "\xE2\x80\xA2"};
// Row d holds three spellings of depth d. Row 0 is all empty; for depths 1 and 2 the first
// spelling ends in a space, and list blocks take it.
const char* const kSpellings[3][3] = {{"", "", ""}, {"> ", ">", "> "}, {">> ", "> > ", ">>"}};

std::string RandomWord(std::mt19937& rng, bool mayBeMarker) {
    for (;;) {
        const std::string word = kMessageWords[rng() % std::size(kMessageWords)];
        // Redraws until the word is allowed; with mayBeMarker true the first draw is taken.
        if (mayBeMarker || !ReadsAsListMarker(word)) return word;
    }
}

// Words on lines of random length, each line after prefix and pad;
// the first word of each line is no marker, so that the lines stay prose.
std::string RandomLines(std::mt19937& rng, const std::string& prefix, std::int64_t depth, std::string pad,
                        const std::string& laterPad, std::vector<std::string>& words) {
    std::string text;
    const int lines = 1 + static_cast<int>(rng() % 3);
    for (int l = 0; l < lines; ++l) {
        // Only the first line uses prefix. Later lines take any spelling of the same depth, which
        // the reflow must replace by the first line's.
        text += (l == 0 ? prefix : kSpellings[depth][rng() % 3]) + pad;
        // After the first line the pad is a random prefix of laterPad: 0 to 2 spaces for prose, 0
        // to 3 for items.
        pad = laterPad.substr(0, rng() % (laterPad.size() + 1));
        const int count = 1 + static_cast<int>(rng() % 5);
        for (int w = 0; w < count; ++w) {
            // A line's first word is never a marker; later words may be, as lookalikes inside
            // prose.
            const std::string word = RandomWord(rng, w > 0);
            text += (w > 0 ? " " : "") + word;
            words.push_back(word);
        }
        text += '\n';
    }
    return text;
}

std::string RandomMessage(std::mt19937& rng, std::vector<Block>& blocks) {
    std::string text;
    // One to five blocks, separated by an empty line.
    const int count = 1 + static_cast<int>(rng() % 5);
    for (int b = 0; b < count; ++b) {
        if (b > 0) text += '\n';
        const std::int64_t depth = rng() % 3;
        // 0 is prose, 1 a list, 2 code, and anything else a closing.
        const unsigned kind = rng() % 4;
        // An item's indentation after marks without a space would lose a
        // column to the prefix: its first line takes a spelling that ends
        // in one.
        const std::string prefix = kSpellings[depth][kind == 1 ? 0 : rng() % 3];
        Block block{Block::Prose, prefix, {}, {}, {}};
        switch (kind) {
            case 0:
                block.items.emplace_back();
                // Prose has no pad on its first line and up to two spaces on the others.
                text += RandomLines(rng, prefix, depth, "", "  ", block.items.back());
                break;
            case 1: {
                block.kind = Block::List;
                const int items = 1 + static_cast<int>(rng() % 3);
                for (int i = 0; i < items; ++i) {
                    // The first item is never indented; later ones are at 0 or 2 columns, which
                    // gives nested items.
                    const std::int64_t indent = i > 0 && rng() % 2 == 0 ? 2 : 0;
                    const std::string marker = kMarkers[rng() % std::size(kMarkers)];
                    // An item's words start with its marker, which must also start the item's
                    // first line in the result.
                    block.items.push_back({marker});
                    block.indents.push_back(indent);
                    // The indent, the marker and one space make up the first line's pad.
                    text += RandomLines(rng, prefix,
                                        depth, std::string(indent, ' ') + marker + " ", "   ", block.items.back());
                }
                break;
            }
            case 2: {
                block.kind = Block::Kept;
                const int lines = 1 + static_cast<int>(rng() % 3);
                for (int l = 0; l < lines; ++l) {
                    std::string line = (l == 0 ? prefix : kSpellings[depth][rng() % 3]) +
                                       (rng() % 3 == 0 ? "\t" : std::string(5 + rng() % 4, ' '));
                    line += RandomWord(rng, true) + "  " + RandomWord(rng, true) + (rng() % 2 == 0 ? "  " : "");
                    block.kept.push_back(line);
                    text += line + "\n";
                }
                break;
            }
            default:
                block.kind = Block::Kept;
                // The text gets two trailing spaces after the comma line that the expected lines
                // lack, since a closing loses its trailing blanks.
                block.kept = {prefix + "Best regards,", kSpellings[depth][rng() % 3] + std::string("Jonas")};
                text += block.kept[0] + "  \n" + block.kept[1] + "\n";
                break;
        }
        blocks.push_back(block);
    }
    if (rng() % 2 == 0) {
        // A signature of "--" or "-- ", a line with trailing blanks, an empty line and an indented
        // line. All are kept byte for byte and added with no blank line before them.
        const Block signature{Block::Kept, "", {}, {}, {rng() % 2 == 0 ? "--" : "-- ", "Jonas Berg  ", "", "   x"}};
        for (const std::string& line : signature.kept) text += line + "\n";
        blocks.push_back(signature);
    }
    return text;
}

// The Left Align of a random message: kept lines byte for byte; each
// paragraph under its prefix as written, its words whole and in order;
// each item at its indentation, its marker first, its later lines at its
// first word; no line but an item's first starts with a marker; no line
// past the margin unless it holds one word and the markers after it; and
// a second run changes nothing, as it does after Fill Paragraph.
TEST(TextReflow, PropertiesOnRandomMessages) {
    std::mt19937 rng(25);
    for (int round = 0; round < 1500; ++round) {
        std::vector<Block> blocks;
        const std::string text = RandomMessage(rng, blocks);
        const auto lm = static_cast<std::int32_t>(rng() % 3);
        // rm is lm + 8 to lm + 37 and hgi 0 to 3, with the hanging indent on half the time.
        const auto rm = lm + 8 + static_cast<std::int32_t>(rng() % 30);
        const auto hgi = static_cast<std::int32_t>(rng() % 4);
        const bool hi = rng() % 2 == 0;
        const std::string result = RunText(Operation::AlignLeft, text, {lm, rm, hgi, hi}, 0);
        const std::string context = Visible(text) + " -> " + Visible(result) + " at " + std::to_string(lm) + ".." +
                                    std::to_string(rm) + (hi ? " hanging " + std::to_string(hgi) : "");
        // The second Left Align uses the same margins and must give back the same bytes.
        ASSERT_EQ(Visible(RunText(Operation::AlignLeft, result, {lm, rm, hgi, hi}, 0)), Visible(result))
            << "a second run changes nothing: " << context;
        // Fill Paragraph runs with default margins, since filling needs no width.
        const std::string filled = RunText(Operation::FillParagraph, text, {}, 0);
        ASSERT_EQ(Visible(RunText(Operation::FillParagraph, filled, {}, 0)), Visible(filled))
            << "Fill Paragraph a second time changes nothing: " << Visible(text);

        const std::vector<std::string_view> lines = Lines(result);
        std::size_t at = 0;
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            const Block& block = blocks[b];
            // Only the signature's first kept line starts with "--"; code and closing lines start
            // with their prefix, spaces, a tab or "Best".
            if (b > 0 && block.kept.empty() == false && block.kept[0].substr(0, 2) == "--") {
                // The signature follows the last block directly.
            } else if (b > 0) {
                // The block separator is an empty line in the result too.
                ASSERT_LT(at, lines.size()) << context;
                ASSERT_EQ(lines[at++], "") << context;
            }
            if (block.kind == Block::Kept) {
                for (const std::string& kept : block.kept) {
                    ASSERT_LT(at, lines.size()) << context;
                    ASSERT_EQ(Visible(lines[at++]), Visible(kept)) << context;
                }
                continue;
            }
            // Marks without a space get one before a pad.
            const bool pads = lm > 0 || (hi && hgi > 0) || block.kind == Block::List;
            // Example: the prefix ">>" with lm 2 is expected as ">> " followed by a two-column
            // pad.
            const std::string prefix = block.prefix.empty() || block.prefix.back() != '>' || !pads ? block.prefix
                                                                                                  : block.prefix + " ";
            for (std::size_t i = 0; i < block.items.size(); ++i) {
                std::vector<std::string> words;
                std::int64_t hang = -1;
                // Lines are consumed until the item's word count is reached, so a block may take
                // any number of result lines.
                while (words.size() < block.items[i].size()) {
                    ASSERT_LT(at, lines.size()) << context;
                    const std::string_view line = lines[at++];
                    ASSERT_EQ(line.substr(0, prefix.size()), prefix) << context;
                    const std::string_view rest = line.substr(prefix.size());
                    // pad is the spaces after the prefix, or the whole rest when the line has
                    // nothing else.
                    const std::size_t pad = std::min(rest.find_first_not_of(' '), rest.size());
                    const std::vector<std::string> own = Words(rest);
                    ASSERT_FALSE(own.empty()) << context;
                    const bool first = words.empty();
                    if (block.kind == Block::List && first) {
                        ASSERT_EQ(own[0], block.items[i][0]) << "the marker starts its item: " << context;
                        // An item's first line sits at its indentation but never left of lm:
                        // indent 2 with lm 1 gives pad 2, and indent 0 with lm 2 gives pad 2.
                        ASSERT_EQ(static_cast<std::int64_t>(pad), std::max<std::int64_t>(lm, block.indents[i])) << context;
                        // Later lines hang under the first word: pad 2 and marker "12)" give a
                        // hang of 2 + 3 + 1 = 6.
                        hang = static_cast<std::int64_t>(pad + own[0].size() + 1);
                    } else if (block.kind == Block::List) {
                        ASSERT_EQ(static_cast<std::int64_t>(pad), hang) << "an item's later lines hang: " << context;
                    } else {
                        // Prose puts its first line at lm, and later lines at hgi when the hanging
                        // indent is on, else at lm.
                        ASSERT_EQ(static_cast<std::int64_t>(pad), first || !hi ? lm : hgi) << context;
                    }
                    if (!first) {
                        ASSERT_FALSE(ReadsAsListMarker(own[0])) << "a marker starts a line: " << context;
                    }
                    // A line past rm may hold only its first word and the markers kept after it.
                    if (static_cast<std::int64_t>(line.size()) > rm) {
                        for (std::size_t w = 1; w < own.size(); ++w)
                            ASSERT_TRUE(ReadsAsListMarker(own[w])) << "past the margin: " << context;
                    }
                    words.insert(words.end(), own.begin(), own.end());
                }
                ASSERT_EQ(words, block.items[i]) << context;
            }
        }
        // Every line of the result belongs to some block, so nothing extra was written.
        ASSERT_EQ(at, lines.size()) << context;
    }
}

// ---------------------------------------------------------------------------
// Format=flowed

std::string RunFlowed(std::string_view text, const Margins& m) {
    StringSink out(7);
    OperationValues values;
    values.Margins = m;
    // Flowed is the only value set besides the margins; number and encoding keep what
    // OperationValues starts with.
    values.Flowed = true;
    RunOperation(TextRules::Text, Operation::AlignLeft, text, values, out);
    return out.Text();
}

struct FlowedCase {
    const char* why;
    std::int32_t lm, rm;
    std::string_view input, result;  // notation.h, Lf()
};

// A line ending in a space is soft and joins the next, and that space counts in the width. Worked:
// at rm 8, "one two " is 8 columns with its soft space, so "three" goes on. A line starting with a
// space, '>' or "From " is stuffed with one extra space, which is counted too.
const FlowedCase kFlowed[] = {
    {"a soft break joins the next line", 0, 78, "a·↵b↵", "a·b↵"},
    {"a hard line ends its paragraph", 0, 78, "a↵b↵", "a↵b↵"},
    {"a soft break ends in one space, counted in the width", 0, 8, "one·two·three↵", "one·two·↵three↵"},
    {"a word wider than the line stands whole", 0, 4, "abcdef·gh↵", "abcdef·↵gh↵"},
    {"depth is the count of marks", 0, 78, ">>·a·↵>>b↵", ">>·a·b↵"},
    {"a space between marks makes text of the second", 0, 78, ">·>·a·↵>·b↵", ">·>·a·b↵"},
    {"a soft line that changes depth is a hard break", 0, 78, ">·a·↵b·↵>>·c↵", ">·a↵b↵>>·c↵"},
    {"an empty quoted line is the marks alone", 0, 78, ">·a↵>·↵>·b↵", ">·a↵>↵>·b↵"},
    {"stuffing comes off and goes back where it must", 0, 78, "·From·here·↵on↵·>a↵", "·From·here·on↵·>a↵"},
    {"a pad is stuffed and counted", 2, 8, "aa·bb·cc↵", "···aa·↵···bb·↵···cc↵"},
    {"a soft line that reads \"From \" is stuffed", 0, 5, "From·here↵", "·From·↵here↵"},
    {"the signature is never flowed and stays as written", 0, 78, "a·↵--·↵x·↵y↵", "a↵--·↵x·↵y↵"},
    {"a soft line before the signature ends there", 0, 78, "a·↵--↵x↵", "a↵--↵x↵"},
    {"a list item starts a paragraph, its soft lines go on it", 0, 12, "Items:↵-·one·↵two·three↵-·four↵",
     "Items:↵-·one·two·↵···three↵-·four↵"},
    {"a marker after a soft break is a word", 0, 78, "ask·↵-·x↵", "ask·-·x↵"},
    {"hard indented lines stay code, stuffing and all", 0, 78, "Run:↵·····for·f;·do↵·········wc↵·····done↵",
     "Run:↵·····for·f;·do↵·········wc↵·····done↵"},
    {"a soft indented line is prose", 0, 78, "·····a·↵b↵", "a·b↵"},
    {"a closing's hard lines stay as they are", 0, 78, "Thanks.↵Cheers,↵Jonas↵", "Thanks.↵Cheers,↵Jonas↵"},
    {"a soft last line comes out hard", 0, 78, "a·b·", "a·b"},
    {"CR LF in, CR LF out", 0, 78, "a·\r\nb\r\n", "a·b\r\n"},
    {"a '>' inside a line is text", 0, 78, "a>b·↵c·>·d↵", "a>b·c·>·d↵"},
};

TEST(TextReflow, Flowed) {
    for (const FlowedCase& c : kFlowed) {
        // The hanging indent stays off; only the margins vary by row.
        EXPECT_EQ(Visible(RunFlowed(Lf(c.input), {c.lm, c.rm, 0, false})), Visible(Lf(c.result))) << c.why;
    }
}

// A paragraph as RFC 3676 reads a flowed text: its depth and its content,
// soft lines joined; the lines from an unquoted "-- " on as they stand.
struct FlowedReading {
    // Each paragraph's depth and content, with soft lines concatenated along with their trailing
    // spaces so that Words splits them again.
    std::vector<std::pair<std::size_t, std::string>> paragraphs;
    std::vector<std::string> signature;
};

FlowedReading ReadAsFlowed(std::string_view text) {
    FlowedReading reading;
    // Whether the line before ended in a space.
    bool soft = false;
    bool inSignature = false;
    for (std::string_view line : Lines(text)) {
        // A CR before the LF is dropped, so CR LF texts read the same as LF ones.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (inSignature) {
            reading.signature.emplace_back(line);
            continue;
        }
        std::size_t depth = 0;
        while (depth < line.size() && line[depth] == '>') ++depth;
        std::string_view content = line.substr(depth);
        // One space comes off: the one after the marks, or the stuffing on an unquoted line.
        if (!content.empty() && content[0] == ' ') content.remove_prefix(1);
        // Only an unquoted "-- " starts the signature; every line after it is kept whole, quoted
        // ones included.
        if (depth == 0 && content == "-- ") {
            inSignature = true;
            reading.signature.emplace_back(line);
            continue;
        }
        // A soft line continues into the next only at the same depth; otherwise a new paragraph
        // begins.
        if (soft && reading.paragraphs.back().first == depth) {
            reading.paragraphs.back().second += content;
        } else {
            reading.paragraphs.emplace_back(depth, content);
        }
        // "-- " is never soft, even though it ends in a space.
        soft = !content.empty() && content.back() == ' ' && content != "-- ";
    }
    return reading;
}

// A flowed line as a writer sends it: marks and a space, or stuffing where
// the content would be misread.
std::string FlowedLine(std::size_t depth, const std::string& content) {
    if (depth > 0) return std::string(depth, '>') + " " + content;
    // Content starting with a space, '>' or "From " gets a leading space, so an unquoted line
    // never begins with one of these unstuffed.
    const bool stuff = !content.empty() && (content[0] == ' ' || content[0] == '>' || content.rfind("From ", 0) == 0);
    return (stuff ? " " : "") + content;
}

// Random flowed messages: paragraphs of words at depths 0 to 2 on soft
// lines, code as hard indented lines, blank lines, now and then a
// signature. The Left Align of one, read as RFC 3676 reads it, gives the
// input's paragraphs (their depths and words) and signature; its soft lines
// end in one space, no hard line in one but "-- "; its lines keep within
// the margin unless they hold one word (and the markers it keeps), are
// code or signature, or are stuffed for '>' or "From "; and a second run
// changes nothing.
TEST(TextReflow, FlowedResultsReadBackAsTheirInput) {
    // ">x", "From" and "Cheers," provoke stuffing and a closing; the marker-like words and the
    // long path exercise the other rules.
    const char* const kFlowedWords[] = {"a", "bb", "ccc", "word", "longer", ">x", "From", "-", "3.", "a>b",
                                        "https://example.org/a/long/path", "Cheers,"};
    std::mt19937 rng(3676);
    for (int round = 0; round < 1000; ++round) {
        std::string text;
        const int count = 1 + static_cast<int>(rng() % 6);
        for (int p = 0; p < count; ++p) {
            const std::size_t depth = rng() % 3;
            if (rng() % 4 == 0) {
                // An empty paragraph at this depth: "> " or ">> " when quoted, an empty line when
                // not.
                text += FlowedLine(depth, "") + "\n";
                continue;
            }
            if (rng() % 5 == 0) {
                // A hard code line; at depth 0 FlowedLine stuffs it, so it starts with six spaces.
                // Only the first five words are drawn, so it holds no lookalike.
                text += FlowedLine(depth, "     code  " + std::string(kFlowedWords[rng() % 5])) + "\n";
                continue;
            }
            const int lines = 1 + static_cast<int>(rng() % 3);
            for (int l = 0; l < lines; ++l) {
                std::string content;
                const int words = 1 + static_cast<int>(rng() % 4);
                for (int w = 0; w < words; ++w)
                    content += std::string(w > 0 ? " " : "") + kFlowedWords[rng() % std::size(kFlowedWords)];
                // Every line but the paragraph's last ends in a space, so the paragraph is one
                // soft chain that ends in a hard line.
                if (l + 1 < lines) content += ' ';
                text += FlowedLine(depth, content) + "\n";
            }
        }
        // The signature has a quoted line after it, which must stay inside the signature.
        if (rng() % 3 == 0) text += "-- \nJonas  Berg \n> x\n";
        const auto lm = static_cast<std::int32_t>(rng() % 3);
        const auto rm = lm + 10 + static_cast<std::int32_t>(rng() % 30);
        // Hanging indent 0 to 3, on half the time.
        const Margins m{lm, rm, static_cast<std::int32_t>(rng() % 4), rng() % 2 == 0};
        const std::string result = RunFlowed(text, m);
        const std::string context = Visible(text) + " -> " + Visible(result) + " at " + std::to_string(lm) + ".." +
                                    std::to_string(rm) + (m.HangOn ? " hanging " + std::to_string(m.Hanging) : "");
        ASSERT_EQ(Visible(RunFlowed(result, m)), Visible(result)) << "a second run changes nothing: " << context;

        const FlowedReading in = ReadAsFlowed(text), out = ReadAsFlowed(result);
        // Signature lines must come back as written, the quoted one included.
        ASSERT_EQ(out.signature, in.signature) << context;
        ASSERT_EQ(out.paragraphs.size(), in.paragraphs.size()) << context;
        for (std::size_t p = 0; p < in.paragraphs.size(); ++p) {
            ASSERT_EQ(out.paragraphs[p].first, in.paragraphs[p].first) << "depth of paragraph " << p << ": " << context;
            // Paragraphs are compared by depth and words, so rejoining at different points still
            // passes.
            ASSERT_EQ(Words(out.paragraphs[p].second), Words(in.paragraphs[p].second)) << context;
        }
        bool inSignature = false;
        for (const std::string_view line : Lines(result)) {
            // From the first "-- " line on, the rest is signature and exempt from the line rules.
            inSignature = inSignature || line == "-- ";
            if (inSignature) continue;
            const bool soft = !line.empty() && line.back() == ' ';
            if (soft) {
                // A soft line ends in exactly one space, not two.
                ASSERT_NE(line.substr(line.size() - 2), "  ") << "one space ends a soft line: " << context;
            }
            std::size_t depth = 0;
            while (depth < line.size() && line[depth] == '>') ++depth;
            // A bare run of marks has nothing after it to check.
            if (depth > 0 && line.size() > depth) {
                // In the output, quote marks are always followed by one space, never directly by
                // text.
                ASSERT_EQ(line[depth], ' ') << "marks, then a space: " << context;
            }
            const std::string_view content = line.substr(std::min(line.size(), depth + 1));
            // A hard line whose content starts with four spaces is code and may pass rm.
            const bool code = !soft && content.rfind("    ", 0) == 0;
            // A stuffed unquoted line may pass rm by its one stuffing space.
            const bool stuffed = depth == 0 && (line.rfind(" >", 0) == 0 || line.rfind(" From ", 0) == 0);
            // A marker the line before keeps may follow a word wider than the line.
            const std::vector<std::string> own = Words(content);
            // True when the line holds at most one word besides markers after it; an empty line
            // counts too.
            const bool oneWord = std::all_of(own.begin() + std::min<std::size_t>(own.size(), 1), own.end(),
                                             [](const std::string& w) { return ReadsAsListMarker(w); });
            if (!code && !oneWord) {
                // Any other line must fit within rm.
                ASSERT_LE(static_cast<std::int64_t>(line.size()), rm + (stuffed ? 1 : 0)) << "past the margin: " << context;
            }
        }
    }
}

// Spaces to Tabs changes no column: its result expands to the input's
// expansion.
TEST(TextLines, SpacesToTabsExpandsToTheSameText) {
    std::mt19937 rng(18);
    // Mostly spaces, so runs long enough to reach a stop are common; tabs and LFs make runs meet
    // existing tabs and line starts.
    static const char kBytes[] = {' ', ' ', ' ', ' ', '\t', '\n', 'a', 'b'};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const std::size_t length = rng() % 60;
        while (text.size() < length) text += kBytes[rng() % sizeof kBytes];
        const auto n = 1 + static_cast<std::int32_t>(rng() % 9);
        // The margins are left at {}; n, from 1 to 9, is the tab distance.
        const std::string tabbed = RunText(Operation::SpacesToTabs, text, {}, n);
        // Both sides expand with the same n, so equality means every column came out where it was.
        ASSERT_EQ(Visible(RunText(Operation::TabsToSpaces, tabbed, {}, n)),
                  Visible(RunText(Operation::TabsToSpaces, text, {}, n)))
            << Visible(text) << " -> " << Visible(tabbed) << " at " << n;
        ASSERT_LE(tabbed.size(), text.size()) << Visible(text) << " at " << n;
    }
}

}  // namespace
}  // namespace tidewick
