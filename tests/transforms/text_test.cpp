// The string primitives and the line scanning that the transforms are
// written in, edge by edge; the primitives' rows hold the reference's to the
// same edges.
#include "transforms/text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdint>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "tests/reference/reference.h"
#include "tests/support/test_files.h"
#include "transforms/line_scan.h"

namespace tidewick {
namespace {

using test::Visible;

// Renders a list as braces holding each entry passed through Visible and quoted, so a failed
// EXPECT_EQ prints two strings that can be compared by eye; it takes any container with size() and
// operator[], such as a vector of string or of string_view.
template <typename List>
std::string Pieces(const List& list) {
    std::string out = "{";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += ", ";
        out += "\"" + Visible(list[i]) + "\"";
    }
    return out + "}";
}

// ---------------------------------------------------------------------------
// StripLeading, StripTrailing, StripTrailingWhitespace

struct StripCase {
    // why is the failure message, t the input, c the byte to strip, and leading and trailing the
    // results expected of StripLeading and StripTrailing.
    const char* why;
    std::string_view t;
    char c;
    std::string_view leading, trailing;
};

// The last row's literal is split after "\xA0\xA0" because a hex escape runs on through hex
// digits, so "\xA0a" would be read as one escape rather than 0xA0 followed by 'a'.
const StripCase kStripCases[] = {
    {"one run at each end", "  a b  ", ' ', "a b  ", "  a b"},
    {"nothing inside is touched", "a  b", ' ', "a  b", "a  b"},
    {"only the byte given: a tab first", "\t x", ' ', "\t x", "\t x"},
    {"only the byte given: a tab last", "x \t", ' ', "x \t", "x \t"},
    {"all of it", "   ", ' ', "", ""},
    {"empty text", "", ' ', "", ""},
    {"another byte", "xxaxx", 'x', "axx", "xxa"},
    {"a byte above 0x7F", "\xA0\xA0" "a\xA0", '\xA0', "a\xA0", "\xA0\xA0" "a"},
};

// Each row is checked against both the code under test and the reference, so the table pins the
// two to the same edges.
TEST(StripLeadingAndStripTrailing, Table) {
    for (const StripCase& c : kStripCases) {
        EXPECT_EQ(Visible(StripLeading(c.t, c.c)), Visible(c.leading)) << c.why;
        EXPECT_EQ(Visible(StripTrailing(c.t, c.c)), Visible(c.trailing)) << c.why;
        EXPECT_EQ(Visible(reference::StripLeading(c.t, c.c)), Visible(c.leading)) << "reference: " << c.why;
        EXPECT_EQ(Visible(reference::StripTrailing(c.t, c.c)), Visible(c.trailing)) << "reference: " << c.why;
    }
}

struct WhitespaceCase {
    const char* why;
    std::string_view t, result;
};

// Stripping walks back from the end and stops at the first byte that is not space, tab, LF, VT, FF
// or CR; that is why "x \xA0" keeps its space, since 0xA0 is reached first and ends the run.
const WhitespaceCase kWhitespaceCases[] = {
    {"space, tab, CR, LF", "x \t\r\n", "x"},
    {"VT and FF", "x\v\f", "x"},
    {"only at the end", " \tx y \t", " \tx y"},
    {"no-break space 0xA0 stays", "x\xA0", "x\xA0"},
    {"0x85 stays", "x\x85", "x\x85"},
    {"white space before 0xA0 stays", "x \xA0", "x \xA0"},
    {"0x08 and 0x0E are no white space", "x\x08\x0E", "x\x08\x0E"},
    {"0x1F and 0x7F are no white space", "x\x1F\x7F", "x\x1F\x7F"},
    {"all of it", " \r\n\t", ""},
    {"empty text", "", ""},
};

TEST(StripTrailingWhitespace, Table) {
    for (const WhitespaceCase& c : kWhitespaceCases) {
        EXPECT_EQ(Visible(StripTrailingWhitespace(c.t)), Visible(c.result)) << c.why;
        EXPECT_EQ(Visible(reference::StripTrailingWhitespace(c.t)), Visible(c.result)) << "reference: " << c.why;
    }
}

// The byte goes through static_cast<char> so it is the same whether char is signed or not; a size
// of 2 means the high byte after 'x' was kept.
TEST(StripTrailingWhitespace, NoByteFrom0x80UpCounts) {
    for (int b = 0x80; b <= 0xFF; ++b) {
        const std::string t = std::string("x") + static_cast<char>(b);
        EXPECT_EQ(StripTrailingWhitespace(t).size(), 2u) << "byte " << b;
        EXPECT_EQ(reference::StripTrailingWhitespace(t).size(), 2u) << "reference, byte " << b;
    }
}

// ---------------------------------------------------------------------------
// IsAsciiWhitespace and IsBlank: C's isspace and isblank in the "C" locale,
// byte by byte.

TEST(CharacterClasses, AreCsInTheCLocale) {
    // isspace and isblank depend on LC_CTYPE, so the comparison only holds once the locale is
    // known to be "C"; b is passed as an int from 0 to 255, inside the domain these functions
    // accept, where a negative char would not be.
    ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    for (int b = 0; b <= 0xFF; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(IsAsciiWhitespace(c), std::isspace(b) != 0) << "byte " << b;
        EXPECT_EQ(IsBlank(c), std::isblank(b) != 0) << "byte " << b;
    }
}

// ---------------------------------------------------------------------------
// ForEachCrLfLine: the lines of the guarded split, entries 1 to n - 2.

struct GuardedCase {
    // list is the whole guarded split: an empty guard entry first and last, with the lines
    // between.
    const char* why;
    std::string_view text;
    std::vector<std::string_view> list;
};

// Only a CR LF pair splits; a lone CR or LF stays inside its line, and the empty text still holds
// one empty line between the two guards.
const GuardedCase kGuardedCases[] = {
    {"empty text: three empty texts, one empty line", "", {"", "", ""}},
    {"two lines", "a\r\nb", {"", "a", "b", ""}},
    {"a final CR LF gives an empty last line", "a\r\n", {"", "a", "", ""}},
    {"a blank line between", "a\r\n\r\nb", {"", "a", "", "b", ""}},
    {"CR LF alone: two empty lines", "\r\n", {"", "", "", ""}},
    {"a lone LF first stays in its line", "\nabc", {"", "\nabc", ""}},
    {"a lone CR last stays in its line", "abc\r", {"", "abc\r", ""}},
    {"LF CR inside", "a\n\rb", {"", "a\n\rb", ""}},
};

// The lines ForEachCrLfLine gives, between the guards the definition adds,
// each checked for what the scan says of it.
std::vector<std::string> ScannedLines(std::string_view text) {
    // The list starts with the front guard, and the callback must report exactly one last line,
    // the final one, with holdsLf true only when the line contains an LF.
    std::vector<std::string> lines{""};
    bool sawLast = false;
    ForEachCrLfLine(text, [&](std::string_view line, bool isLast, bool holdsLf) {
        // Any call that comes after a line flagged isLast fails here.
        EXPECT_FALSE(sawLast) << "a line after the last: " << Visible(text);
        EXPECT_EQ(holdsLf, line.find('\n') != std::string_view::npos) << Visible(line);
        sawLast = isLast;
        lines.emplace_back(line);
    });
    // Even the empty text must yield one line flagged last; the back guard is appended after the
    // scan.
    EXPECT_TRUE(sawLast) << "no last line: " << Visible(text);
    lines.emplace_back();
    return lines;
}

TEST(ForEachCrLfLine, Table) {
    for (const GuardedCase& c : kGuardedCases) {
        EXPECT_EQ(Pieces(ScannedLines(c.text)), Pieces(c.list)) << c.why;
    }
}

// Every text of up to 6 bytes over {a, CR, LF} against the split of the
// guarded text that the definition reads.
TEST(ForEachCrLfLine, GivesTheLinesOfTheGuardedSplit) {
    // Builds every string over {a, CR, LF} by length: the range from begin to end holds the
    // previous length's strings, each extended by each of the three bytes, giving 1 + 3 + 9 + ...
    // + 729 = 1093 texts.
    std::vector<std::string> texts{""};
    for (std::size_t begin = 0, length = 1; length <= 6; ++length) {
        const std::size_t end = texts.size();
        for (std::size_t i = begin; i < end; ++i) {
            for (const char b : {'a', '\r', '\n'}) texts.push_back(texts[i] + b);
        }
        // The next round extends only the strings just added.
        begin = end;
    }
    for (const std::string& text : texts) {
        ASSERT_EQ(Pieces(ScannedLines(text)), Pieces(reference::GuardedLineSplit(text))) << Visible(text);
    }
}

// The lines must be views into the text rather than copies: "cd" starts at offset 4, just past
// "ab" and its CR LF.
TEST(ForEachCrLfLine, LinesAreViewsIntoTheText) {
    const std::string text = "ab\r\ncd";
    std::vector<const char*> starts;
    ForEachCrLfLine(text, [&](std::string_view line, bool, bool) { starts.push_back(line.data()); });
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0], text.data());
    EXPECT_EQ(starts[1], text.data() + 4);
}

// ---------------------------------------------------------------------------
// ForEachCrFreePiece: the text without its CRs.

struct RemoveCrCase {
    // text is the input and result the text with every CR removed.
    const char* why;
    std::string_view text, result;
};

const RemoveCrCase kRemoveCrCases[] = {
    {"CR of CR LF and lone CR", "a\r\nb\rc", "a\nbc"},
    {"CRs only", "\r\r\r", ""},
    {"none", "a\nb", "a\nb"},
    {"empty text", "", ""},
    {"high bytes stay", "\x95\r\xA0", "\x95\xA0"},
    {"LFs at both ends", "\na\r\n", "\na\n"},
    {"a CR inside a word", "ab\rcd", "abcd"},
};

// Runs and LFs come through two callbacks; each run must be non-empty and hold neither CR nor LF,
// and appending the runs and one LF per call must rebuild the text without its CRs.
TEST(ForEachCrFreePiece, Table) {
    for (const RemoveCrCase& c : kRemoveCrCases) {
        std::string pieces;
        ForEachCrFreePiece(
            c.text,
            [&](std::string_view run) {
                EXPECT_FALSE(run.empty()) << c.why;
                EXPECT_EQ(run.find_first_of("\r\n"), std::string_view::npos) << c.why;
                pieces += run;
            },
            [&] { pieces += '\n'; });
        EXPECT_EQ(Visible(pieces), Visible(c.result)) << c.why;
    }
}

// ---------------------------------------------------------------------------
// ForEachByteOf, ForEachLineEnd: the scans, against
// their definitions byte by byte, on texts long enough for the wide steps and
// with line ends on both sides of every step boundary.

// Every text of length 0 to 40 over a few bytes, generated by a fixed
// linear congruence: runs of CR LF pairs, lone CRs and LFs, tabs, letters.
std::vector<std::string> ScanTexts() {
    // "\r\r\n" and "\n\r" put a lone CR and a lone LF right beside a CR LF pair.
    static const char* const kPieces[] = {"\r\n", "\r", "\n", "\t", "a", "bcdefgh", "\r\r\n", "\n\r"};
    // The shortest line-end texts come first, ahead of the generated ones.
    std::vector<std::string> texts = {"", "\r", "\n", "\r\n", "\n\r\n"};
    std::uint32_t seed = 12345;
    for (int t = 0; t < 2000; ++t) {
        std::string text;
        // The target length cycles through 0 to 69; it is a lower bound, since the last piece
        // added can overrun it by up to six bytes.
        const std::size_t length = t % 70;
        while (text.size() < length) {
            // A linear congruence that wraps modulo 2^32 through unsigned arithmetic; bits from 16
            // up are used because the low bits of such a generator repeat with short periods.
            seed = seed * 1103515245u + 12345u;
            text += kPieces[(seed >> 16) % 8];
        }
        texts.push_back(text);
    }
    return texts;
}

TEST(Scans, MatchTheirDefinitions) {
    for (const std::string& text : ScanTexts()) {
        const std::size_t n = text.size();
        // pairCr marks the CR of a CR LF pair and pairLf marks its LF.
        const auto pairCr = [&](std::size_t i) { return text[i] == '\r' && i + 1 < n && text[i + 1] == '\n'; };
        const auto pairLf = [&](std::size_t i) { return text[i] == '\n' && i > 0 && text[i - 1] == '\r'; };

        std::vector<std::size_t> want, got;
        for (std::size_t i = 0; i < n; ++i) {
            // The definition of ForEachByteOf: every index holding a tab or an LF, in ascending
            // order.
            if (text[i] == '\t' || text[i] == '\n') want.push_back(i);
        }
        ForEachByteOf<'\t', '\n'>(text, [&](std::size_t i) { got.push_back(i); });
        EXPECT_EQ(got, want) << Visible(text);

        std::vector<std::pair<std::size_t, LineEnd>> wantEnds, gotEnds;
        for (std::size_t i = 0; i < n; ++i) {
            // A pair is reported once, at its CR, as CrLf, and its LF is skipped; any other CR is
            // Cr and any other LF is Lf, so "\r\r\n" gives (0, Cr) and (1, CrLf).
            if (pairCr(i)) wantEnds.emplace_back(i, LineEnd::CrLf);
            else if (text[i] == '\r') wantEnds.emplace_back(i, LineEnd::Cr);
            else if (text[i] == '\n' && !pairLf(i)) wantEnds.emplace_back(i, LineEnd::Lf);
        }
        ForEachLineEnd(text, [&](std::size_t i, LineEnd end) { gotEnds.emplace_back(i, end); });
        EXPECT_EQ(gotEnds, wantEnds) << Visible(text);
    }
}

// LastOf, which steps back sixteen bytes at a time: the byte sought on
// either side of a step, in the bytes left over at the front, nowhere, and
// a byte from 0x80 up; then against rfind on the scan texts.
TEST(LastOf, Table) {
    // sixteen fills exactly one step of LastOf, so rows built from it place the space at known
    // offsets, as in sixteen + sixteen + " " where the space lands at 32.
    const std::string sixteen = "abcdefghijklmnop";
    const struct {
        const char* why;
        std::string text;
        char c;
        std::size_t at;
    } kCases[] = {
        {"empty text", "", ' ', std::string_view::npos},
        {"none in a short text", "abc", ' ', std::string_view::npos},
        {"none in three steps and a rest", sixteen + sixteen + sixteen + "xyz", ' ', std::string_view::npos},
        {"the last of several", "a b c", ' ', 3},
        {"the very last byte", sixteen + sixteen + " ", ' ', 32},
        {"the first byte of the last step", "ab " + sixteen, ' ', 2},
        {"the last byte before the last step", "xy " + sixteen + sixteen, ' ', 2},
        {"in the rest at the front", " a" + sixteen + sixteen, ' ', 0},
        {"a step back from the end", "a " + sixteen + sixteen, ' ', 1},
        {"exactly one step, at its first byte", " bcdefghijklmnop", ' ', 0},
        {"a high byte", "a\xA0" "b\xA0" + sixteen, '\xA0', 3},
    };
    // rfind returns npos when the byte is absent, the same result the table expects for texts with
    // none.
    for (const auto& c : kCases) EXPECT_EQ(LastOf(c.text, c.c), c.at) << c.why;
    for (const std::string& text : ScanTexts()) {
        for (const char c : {'\t', '\r', 'a'}) EXPECT_EQ(LastOf(text, c), text.rfind(c)) << Visible(text);
    }
}

// ByteBlock's masks through ForEachMarked, against their definitions: the
// text before the first block reads as an LF, nothing after the last one
// is marked, and bytes from 0x80 up are in no range.
TEST(Scans, MarksMatchTheirDefinitions) {
    // Two added texts mix high bytes with tab, CR, LF, VT and FF, the second after a long run of
    // 0xFF.
    std::vector<std::string> texts = ScanTexts();
    texts.push_back("\x8d\x89\xff\t\r\n\x8a\x0a\x0d\x09");
    texts.push_back(std::string(37, '\xff') + "\r\n\x0b\x0c ");
    using Marks = unsigned (*)(const ByteBlock&);
    // Marks is a plain function pointer from a block to its mask, which each captureless lambda
    // below converts to.
    struct Case {
        const char* name;
        Marks marks;
        bool (*want)(const std::string& text, std::size_t i);
    } const cases[] = {
        {"a tab", [](const ByteBlock& b) { return b.Of('\t'); },
         [](const std::string& t, std::size_t i) { return t[i] == '\t'; }},
        {"tab to CR", [](const ByteBlock& b) { return b.InRange('\t', '\r'); },
         [](const std::string& t, std::size_t i) { return t[i] >= '\t' && t[i] <= '\r'; }},
        {"after a CR", [](const ByteBlock& b) { return ByteBlock::Preceded(b.Of('\r'), b.Before() == '\r'); },
         [](const std::string& t, std::size_t i) { return i > 0 && t[i - 1] == '\r'; }},
        {"a line start", [](const ByteBlock& b) { return ByteBlock::Preceded(b.Of('\n'), b.Before() == '\n'); },
         [](const std::string& t, std::size_t i) { return i == 0 || t[i - 1] == '\n'; }},
        {"before an LF", [](const ByteBlock& b) { return ByteBlock::Followed(b.Of('\n'), b.After() == '\n'); },
         [](const std::string& t, std::size_t i) { return i + 1 < t.size() && t[i + 1] == '\n'; }},
        {"a lone line end", [](const ByteBlock& b) { return LoneLineEnds(b); },
         [](const std::string& t, std::size_t i) {
             // A lone line end is a CR not followed by LF, counting a CR at the very end, or an LF
             // not preceded by CR; in "\r\n" neither byte is marked, while in "\n\r" both are.
             return (t[i] == '\r' && (i + 1 == t.size() || t[i + 1] != '\n')) ||
                    (t[i] == '\n' && (i == 0 || t[i - 1] != '\r'));
         }},
    };
    for (const Case& c : cases) {
        for (const std::string& text : texts) {
            std::vector<std::size_t> want, got;
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (c.want(text, i)) want.push_back(i);
            }
            // The indices must come out ascending and once each to equal want; Preceded and
            // Followed take the byte before or after the block so the marks that shift across a
            // block edge still land right.
            ForEachMarked(text, c.marks, [&](std::size_t i) { got.push_back(i); });
            EXPECT_EQ(got, want) << c.name << " in " << Visible(text);
        }
    }
}

}  // namespace
}  // namespace tidewick
