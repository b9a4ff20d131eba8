// The whole-text transforms: the worked examples and the edges, each row run
// against the shipped transform and against the reference.
#include "transforms/whole_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/reference/reference.h"
#include "tests/support/test_files.h"
#include "tests/transforms/notation.h"
#include "transforms/operations.h"

namespace tidewick {
namespace {

using test::Input;
using test::OperationName;
using test::Result;
using test::Visible;

// crLf: through a sink that writes LF as CR LF, as the output step does.
std::string Transform(Operation op, std::string_view text, std::int32_t n, bool crLf = false) {
    // Each call builds a fresh sink, so no output carries over between rows; with crLf set, the
    // sink writes every LF it receives as CR LF, and that is the only path on which a CR can
    // appear.
    StringSink sink(4096, crLf);
    OperationValues values;
    values.Number = n;
    RunOperation(TextRules::Mail, op, text, values, sink);
    return sink.Text();
}

// The reference takes no sink and so has no CR LF variant; its output is compared only with the
// plain expected result.
std::string ReferenceTransform(Operation op, std::string_view text, std::int32_t n) {
    OperationValues values;
    values.Number = n;
    return reference::MailOperation(op, text, values);
}

// One table row: why is printed when a check fails, and input and result are written in the
// notation that Input and Result turn into bytes.
struct WholeCase {
    const char* why;
    Operation op;
    std::int32_t n;
    std::string_view input, result;  // notation.h
};

// Trace for the SpacesToTabs row with N 4: the run of six spaces becomes one tab plus the two
// spaces left over, and the run of four becomes exactly one tab; the three-space row stays as it
// is because it is shorter than N.
const WholeCase kExamples[] = {
    {"LFs beside spaces deleted, others a space", Operation::FillParagraph, 0, "The·quick↵brown·fox·↵··jumps↵",
     "The·quick·brown·fox···jumps·"},
    {"an empty line adds a space", Operation::FillParagraph, 0, "one↵↵two", "one··two"},
    {"spaces are never merged", Operation::FillParagraph, 0, "a·↵·b", "a··b"},
    {"lone CR deleted, lone LF a break", Operation::FillParagraph, 0, "a␍b␊c", "ab·c"},
    {"each tab 4 spaces", Operation::TabsToSpaces, 4, "⇥x⇥⇥y↵", "····x········y↵"},
    {"N 0 deletes tabs", Operation::TabsToSpaces, 0, "⇥x⇥⇥y↵", "xy↵"},
    {"runs of 6 and 4", Operation::SpacesToTabs, 4, "······x····y↵", "⇥··x⇥y↵"},
    {"a run of 3 stays", Operation::SpacesToTabs, 4, "···x↵", "···x↵"},
    {"N 1: every space", Operation::SpacesToTabs, 1, "a·b↵", "a⇥b↵"},
    {"N 0: unchanged", Operation::SpacesToTabs, 0, "··x↵", "··x↵"},
    {"a final line break gets an indent", Operation::AddIndents, 2, "a↵↵b↵", "··a↵··↵··b↵··"},
    {"two lines", Operation::AddIndents, 2, "a↵b", "··a↵··b"},
    {"N 0: unchanged", Operation::AddIndents, 0, "a↵b", "a↵b"},
    {"empty input: N spaces", Operation::AddIndents, 3, "(empty)", "···"},
    {"lines with fewer spaces keep them", Operation::RemoveIndents, 2, "··a↵···b↵·c↵", "a↵·b↵·c↵"},
    {"first line with one space stays", Operation::RemoveIndents, 2, "·a↵··b", "·a↵b"},
    {"a line of exactly N spaces becomes empty", Operation::RemoveIndents, 2, "··↵··x", "↵x"},
    {"tab-indented lines stay", Operation::RemoveIndents, 2, "⇥a↵⇥··b", "⇥a↵⇥··b"},
    {"a text shorter than N stays", Operation::RemoveIndents, 2, "·", "·"},
    {"a final line break gets a bullet", Operation::InsertBullets, 0, "a↵b↵", "•···a↵•···b↵•···"},
    {"an empty line gets a bullet", Operation::InsertBullets, 0, "a↵↵b", "•···a↵•···↵•···b"},
    {"empty input: the bullet prefix", Operation::InsertBullets, 0, "(empty)", "•···"},
};

// Across the operations these rows fix three rules: empty input stays empty (AddIndents only with
// N 0), a lone CR is dropped while a lone LF acts as a line break, and a negative N behaves like
// 0.
const WholeCase kEdges[] = {
    // Empty input.
    {"empty input", Operation::FillParagraph, 0, "(empty)", "(empty)"},
    {"empty input", Operation::TabsToSpaces, 4, "(empty)", "(empty)"},
    {"empty input", Operation::SpacesToTabs, 4, "(empty)", "(empty)"},
    {"empty input", Operation::RemoveIndents, 2, "(empty)", "(empty)"},
    {"empty input, N 0", Operation::AddIndents, 0, "(empty)", "(empty)"},
    // Lone CR deleted, lone LF a line break, everywhere.
    {"lone CR and LF", Operation::TabsToSpaces, 2, "a␍⇥␊b", "a··↵b"},
    {"lone CR and LF", Operation::SpacesToTabs, 2, "a␍··␊b", "a⇥↵b"},
    {"lone CR and LF", Operation::AddIndents, 1, "a␍b␊c", "·ab↵·c"},
    {"lone CR and LF", Operation::RemoveIndents, 1, "·a␍b␊·c", "ab↵c"},
    {"lone CR and LF", Operation::InsertBullets, 0, "a␍b␊c", "•···ab↵•···c"},
    {"CRs only", Operation::InsertBullets, 0, "␍␍", "•···"},
    // FillParagraph.
    {"a final line break after a space adds nothing", Operation::FillParagraph, 0, "a·↵", "a·"},
    {"leading spaces stay", Operation::FillParagraph, 0, "··a↵··b", "··a··b"},
    {"LF between two spaces: both stay", Operation::FillParagraph, 0, "a·↵·b", "a··b"},
    {"tabs are not spaces", Operation::FillParagraph, 0, "a⇥↵⇥b", "a⇥·⇥b"},
    {"line breaks only", Operation::FillParagraph, 0, "↵↵", "··"},
    // TabsToSpaces, SpacesToTabs.
    {"two adjacent tabs, N 4", Operation::TabsToSpaces, 4, "⇥⇥", "········"},
    {"N below 0 acts as 0", Operation::TabsToSpaces, -3, "a⇥b", "ab"},
    {"spaces between words too", Operation::SpacesToTabs, 2, "a··b····c", "a⇥b⇥⇥c"},
    {"a run of 7, N 3", Operation::SpacesToTabs, 3, "·······x", "⇥⇥·x"},
    {"N below 0 acts as 0", Operation::SpacesToTabs, -3, "a··b↵", "a··b↵"},
    {"a long pattern over long runs", Operation::SpacesToTabs, 8, "···············x················y", "⇥·······x⇥⇥y"},
    // AddIndents, RemoveIndents.
    {"N below 0 acts as 0", Operation::AddIndents, -2, "a↵b", "a↵b"},
    {"LF only", Operation::AddIndents, 2, "↵", "··↵··"},
    {"N 0: unchanged", Operation::RemoveIndents, 0, "··a↵··b", "··a↵··b"},
    {"N below 0 acts as 0", Operation::RemoveIndents, -2, "··a↵··b", "··a↵··b"},
    {"first N bytes hold an LF", Operation::RemoveIndents, 2, "·↵··x", "·↵x"},
    {"first line of N spaces and more", Operation::RemoveIndents, 2, "····a", "··a"},
    {"exactly N spaces", Operation::RemoveIndents, 2, "··", "(empty)"},
    {"a line of one space", Operation::RemoveIndents, 2, "a↵·↵b", "a↵·↵b"},
    // InsertBullets.
    {"0x95 in the text stays", Operation::InsertBullets, 0, "•", "•···•"},
    {"LF only", Operation::InsertBullets, 0, "↵", "•···↵•···"},
};

// Deducing N lets the same function check both tables, whatever their lengths.
template <std::size_t N>
void ExpectRows(const WholeCase (&cases)[N]) {
    // Each row is checked three ways: the transform through a plain sink, the transform through a
    // CR LF sink, and the reference.
    for (const WholeCase& c : cases) {
        EXPECT_EQ(Visible(Transform(c.op, Input(c.input), c.n)), Visible(Result(c.result)))
            << OperationName(c.op) << " " << c.n << ": " << c.why;
        // The CR LF run must equal the plain expected result with each LF rewritten, which holds
        // only if the transform itself emits bare LFs and leaves line ends to the sink.
        EXPECT_EQ(Visible(Transform(c.op, Input(c.input), c.n, true)), Visible(test::AsCrLf(Result(c.result))))
            << "CR LF " << OperationName(c.op) << " " << c.n << ": " << c.why;
        EXPECT_EQ(Visible(ReferenceTransform(c.op, Input(c.input), c.n)), Visible(Result(c.result)))
            << "reference " << OperationName(c.op) << " " << c.n << ": " << c.why;
    }
}

TEST(WholeText, WorkedExamples) { ExpectRows(kExamples); }

TEST(WholeText, Edges) { ExpectRows(kEdges); }

// The text mixes lone CRs, CR LF pairs, a tab, and runs of spaces, and the N values include 300,
// far longer than any run, so every operation meets every kind of line end.
TEST(WholeText, NoResultHoldsACr) {
    const std::string text = "\r a\r\n\t  b \r\r\n\r";
    for (const Operation op : {Operation::FillParagraph, Operation::TabsToSpaces, Operation::SpacesToTabs,
                               Operation::AddIndents, Operation::RemoveIndents, Operation::InsertBullets}) {
        for (const std::int32_t n : {0, 1, 2, 300}) {
            EXPECT_EQ(Transform(op, text, n).find('\r'), std::string::npos) << OperationName(op) << " " << n;
        }
    }
}

TEST(WholeText, FillParagraphHoldsNoLf) {
    // Lone LFs, CR LF pairs and an empty line in the middle must all turn into spaces or vanish.
    EXPECT_EQ(Transform(Operation::FillParagraph, "a\n\n\r\n b \n\nc\r\n\n", 0).find('\n'), std::string::npos);
}

// ---------------------------------------------------------------------------
// OemTextToAnsi, AnsiTextToOem with a stand-in conversion: ASCII letters up
// one way and down the other, and every byte that it sees recorded.

std::string gSeen;

// The input is copied into gSeen before it is changed, so a test can compare exactly what the
// conversion received.
void Upper(std::string& text) {
    gSeen = text;
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
}

void Lower(std::string& text) {
    gSeen = text;
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
}

// The first function serves OemTextToAnsi and the second AnsiTextToOem, as the to-ANSI rows expect
// upper case and the to-OEM rows lower case.
const CodePageConversion kFake{Upper, Lower};

// seen holds the exact bytes the conversion should receive; "(not called)" matches the marker that
// gSeen is reset to, so a row expecting it shows the conversion was never invoked.
struct CodePageCase {
    const char* why;
    bool toAnsi;
    std::string_view input, seen, result;
};

// Trace for the first row: the conversion gets "ab\r\ncd\re" intact, returns upper case, and the
// CRs are dropped afterwards, giving "AB\nCDE".
const CodePageCase kCodePageCases[] = {
    {"to ANSI: CRs gone from the result", true, "ab\r\ncd\re", "ab\r\ncd\re", "AB\nCDE"},
    {"to ANSI: the whole text, after a lone LF too", true, "x\ny\nz", "x\ny\nz", "X\nY\nZ"},
    {"to ANSI: high bytes reach the conversion", true, "\x95\xA0q\r", "\x95\xA0q\r", "\x95\xA0Q"},
    {"to ANSI: empty input, nothing to convert", true, "", "(not called)", ""},
    {"to OEM: CRs gone from the result", false, "AB\r\nCD\rE", "AB\r\nCD\rE", "ab\ncde"},
    {"to OEM: CRs only, an empty result", false, "\r", "\r", ""},
    {"to OEM: a CR before a CR LF and a lone LF first", false, "\nA\r\r\nB", "\nA\r\r\nB", "\na\nb"},
};

// Unlike Transform, this passes the conversion table through values.CodePages and leaves Number at
// its default.
std::string Convert(bool toAnsi, std::string_view text, bool crLf = false) {
    StringSink sink(4096, crLf);
    OperationValues values;
    values.CodePages = &kFake;
    RunOperation(TextRules::Mail, toAnsi ? Operation::OemTextToAnsi : Operation::AnsiTextToOem, text, values, sink);
    return sink.Text();
}

// The conversion sees the text in large pieces, line ends and all (it keeps
// CR and LF as they are); the result holds no CR of the text.
TEST(CodePages, TheResultHoldsTheConvertedTextWithoutItsCrs) {
    for (const CodePageCase& c : kCodePageCases) {
        // The reset must come before each row; otherwise a row that never calls the conversion
        // would still see the bytes from the previous row.
        gSeen = "(not called)";
        const std::string result = Convert(c.toAnsi, c.input);
        // gSeen keeps only the text of the last call, so a match against the whole input shows
        // that each of these short inputs reached the conversion in one call.
        EXPECT_EQ(Visible(gSeen), Visible(c.seen)) << c.why;
        EXPECT_EQ(Visible(result), Visible(c.result)) << c.why;
        EXPECT_EQ(Visible(Convert(c.toAnsi, c.input, true)), Visible(test::AsCrLf(c.result))) << "CR LF: " << c.why;
        // The reference is given kFake directly, so both paths use the same conversion.
        const std::string byReference =
            c.toAnsi ? reference::OemTextToAnsi(c.input, kFake) : reference::AnsiTextToOem(c.input, kFake);
        EXPECT_EQ(Visible(byReference), Visible(c.result)) << "reference: " << c.why;
    }
}

// A long text reaches the conversion in pieces, every byte exactly once,
// and a CR LF split between two pieces (as at 16383 here) stays a pair.
TEST(CodePages, ALongTextIsConvertedWhole) {
    std::string text;
    // 5000 repeats of nine bytes give 45000 bytes, long enough to arrive in several pieces, with
    // both CR LF pairs and lone CRs in every repeat.
    for (int i = 0; i < 5000; ++i) text += "abc\r\nxyz\r";
    // If a piece boundary lost, repeated or unpaired a byte, this result would differ from the
    // reference.
    EXPECT_EQ(Convert(true, text), reference::OemTextToAnsi(text, kFake));
    // The text holds only lower-case letters, so converting up and then down restores them, and
    // what is left to compare is the original with its CRs removed.
    EXPECT_EQ(Convert(false, Convert(true, text)), reference::RemoveCarriageReturns(text));
    // The same long run through a CR LF sink must give the reference result with each LF expanded.
    EXPECT_EQ(Convert(true, text, true), test::AsCrLf(reference::OemTextToAnsi(text, kFake)));
}

}  // namespace
}  // namespace tidewick
