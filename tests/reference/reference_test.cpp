// The reference's string operations against the edges of their
// definitions: the transforms' tests and the randomized comparisons trust
// them.
#include "tests/reference/reference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_files.h"

namespace tidewick::reference {
namespace {

using test::Visible;

// Renders a list as {"a", "b"}, each piece passed through Visible, so one string compare checks
// count, order and content, and a failure prints the pieces.
std::string Pieces(const std::vector<std::string>& list) {
    std::string out = "{";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += ", ";
        out += "\"" + Visible(list[i]) + "\"";
    }
    return out + "}";
}

// ---------------------------------------------------------------------------
// RepeatChar

struct RepeatCase {
    // Streamed into each failure, so the message names the row that failed.
    const char* why;
    char c;
    std::int64_t n;
    std::string_view result;
};

// The smallest int64 checks that a negative count reaches neither the loop nor a cast.
const RepeatCase kRepeatCases[] = {
    {"three spaces", ' ', 3, "   "},
    {"count 0", ' ', 0, ""},
    {"count -3", ' ', -3, ""},
    {"smallest count", ' ', std::numeric_limits<std::int64_t>::min(), ""},
    {"a byte above 0x7F", '\x95', 2, "\x95\x95"},
};

// Both sides go through Visible before they are compared.
TEST(RepeatChar, Table) {
    for (const RepeatCase& c : kRepeatCases) {
        EXPECT_EQ(Visible(RepeatChar(c.c, c.n)), Visible(c.result)) << c.why;
    }
}

// ---------------------------------------------------------------------------
// TakeFirst, TakeLast

struct TakeCase {
    const char* why;
    std::string_view t;
    std::int64_t n;
    std::string_view first, last;
};

// Each row checks TakeFirst and TakeLast on the same t and n; the int64 extremes exercise the n <
// 0 and n >= size() branches.
const TakeCase kTakeCases[] = {
    {"inside", "abc", 2, "ab", "bc"},
    {"count equal to the length", "abc", 3, "abc", "abc"},
    {"count beyond the length", "abc", 5, "abc", "abc"},
    {"count 0", "abc", 0, "", ""},
    {"count -1", "abc", -1, "", ""},
    {"smallest count", "abc", std::numeric_limits<std::int64_t>::min(), "", ""},
    {"largest count", "abc", std::numeric_limits<std::int64_t>::max(), "abc", "abc"},
    {"empty text", "", 2, "", ""},
    {"high bytes are bytes", "\x95\xA0z", 1, "\x95", "z"},
};

TEST(TakeFirstAndTakeLast, Table) {
    for (const TakeCase& c : kTakeCases) {
        EXPECT_EQ(Visible(TakeFirst(c.t, c.n)), Visible(c.first)) << c.why;
        EXPECT_EQ(Visible(TakeLast(c.t, c.n)), Visible(c.last)) << c.why;
    }
}

// ---------------------------------------------------------------------------
// FindFrom, FindLast

struct FindFromCase {
    const char* why;
    std::string_view t, s;
    std::int64_t i;
    std::int64_t result;
};

// The start-4 row shows that the start index itself is a candidate; the lone-CR row shows that a
// CR not followed by LF is passed over, putting the match at 2.
const FindFromCase kFindFromCases[] = {
    {"first occurrence", "abcabc", "bc", 0, 1},
    {"from after the first", "abcabc", "bc", 2, 4},
    {"at the start index itself", "abcabc", "bc", 4, 4},
    {"none", "abcabc", "x", 0, -1},
    {"start equal to the length", "abc", "c", 3, -1},
    {"start beyond the length", "abc", "c", 4, -1},
    {"start beyond the length, empty pattern", "abc", "", 4, -1},
    {"empty pattern at the length", "abc", "", 3, 3},
    {"negative start searches from 0", "abc", "a", -7, 0},
    {"empty text", "", "\r\n", 0, -1},
    {"CR LF after a lone CR", "a\r\r\nb", "\r\n", 0, 2},
    {"a byte above 0x7F", "ab\x95" "c", "\x95", 0, 2},
};

TEST(FindFrom, Table) {
    for (const FindFromCase& c : kFindFromCases) {
        EXPECT_EQ(FindFrom(c.t, c.s, c.i), c.result) << c.why;
    }
}

struct FindLastCase {
    const char* why;
    std::string_view t;
    char c;
    std::int64_t result;
};

// The 0xA0 row shows that the compare is of bytes, not of white-space classes.
const FindLastCase kFindLastCases[] = {
    {"last of several", "a b c", ' ', 3},
    {"at index 0", " abc", ' ', 0},
    {"at the end", "abc ", ' ', 3},
    {"none", "abc", ' ', -1},
    {"empty text", "", ' ', -1},
    {"0xA0 is no space", "a\xA0" "b", ' ', -1},
    {"a byte above 0x7F", "\x95 \x95 ", '\x95', 2},
};

TEST(FindLast, Table) {
    for (const FindLastCase& c : kFindLastCases) {
        EXPECT_EQ(FindLast(c.t, c.c), c.result) << c.why;
    }
}

// ---------------------------------------------------------------------------
// ReplaceAll

struct ReplaceCase {
    const char* why;
    std::string_view t, from, to, result;
};

// In "abab in ababab" the match at 0 consumes four bytes and the remaining "ab" is too short,
// giving "Xab"; a restart one byte after the match start would instead find abab at 2.
const ReplaceCase kReplaceCases[] = {
    // From the definition.
    {"a by aa: inserted bytes are not scanned again", "a", "a", "aa", "aa"},
    {"aa by b in aaa: no overlap", "aaa", "aa", "b", "ba"},
    {"LF by a space where there is none", "abc", "\n", " ", "abc"},
    // Empty operands.
    {"empty pattern: unchanged", "abc", "", "x", "abc"},
    {"empty replacement removes", "a\rb\r\r", "\r", "", "ab"},
    {"empty text", "", "a", "b", ""},
    // Places.
    {"at the start", "\n x", "\n ", " ", " x"},
    {"at the end", "x \n", " \n", " ", "x "},
    {"the whole text", "abc", "abc", "", ""},
    {"pattern longer than the text", "ab", "abc", "x", "ab"},
    {"a near miss at the end", "aab", "abc", "x", "aab"},
    // Self-overlapping patterns, where a naive restart would go wrong.
    {"aab in aaab", "aaab", "aab", "X", "aX"},
    {"abab in ababab", "ababab", "abab", "X", "Xab"},
    {"abab in abababab", "abababab", "abab", "X", "XX"},
    {"aabaab in aabaabaab", "aabaabaab", "aabaab", "X", "Xaab"},
    {"three spaces over runs of 2, 3, 7", "a  b   c       d", "   ", "\t", "a  b\tc\t\t d"},
    // Bytes.
    {"bytes above 0x7F", "\x95" "a\x95", "\x95", "\xA0\xA0", "\xA0\xA0" "a\xA0\xA0"},
    {"LF followed by a bullet prefix", "a\nb", "\n", "\n\x95   ", "a\n\x95   b"},
};

TEST(ReplaceAll, Table) {
    for (const ReplaceCase& c : kReplaceCases) {
        EXPECT_EQ(Visible(ReplaceAll(c.t, c.from, c.to)), Visible(c.result)) << c.why;
    }
}

// ---------------------------------------------------------------------------
// DecimalText

struct DecimalCase {
    std::int64_t n;
    std::string_view text;
};

// The rows beyond the int32 range show that the int64 is written whole, not cut to 32 bits.
const DecimalCase kDecimalCases[] = {
    {0, "0"},
    {7, "7"},
    {10, "10"},
    {-7, "-7"},
    {300, "300"},
    {std::numeric_limits<std::int32_t>::max(), "2147483647"},
    {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    {std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1, "2147483648"},
    {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
};

TEST(DecimalText, Table) {
    for (const DecimalCase& c : kDecimalCases) {
        // These rows carry no why, so a failure shows only the two texts.
        EXPECT_EQ(DecimalText(c.n), c.text);
    }
}

// ---------------------------------------------------------------------------
// SplitString

struct SplitCase {
    const char* why;
    std::string_view text, sep;
    std::vector<std::string> pieces;
};

// Each row checks both the pieces and the returned count.
const SplitCase kSplitCases[] = {
    {"empty text gives one empty piece", "", "\r\n", {""}},
    {"adjacent separators", "a\r\n\r\nb", "\r\n", {"a", "", "b"}},
    {"separator alone gives two empty pieces", "\r\n", "\r\n", {"", ""}},
    {"separator at the end", "a\r\n", "\r\n", {"a", ""}},
    {"separator at the start", "\r\na", "\r\n", {"", "a"}},
    {"no separator", "abc", "\r\n", {"abc"}},
    {"no overlap: aaa split at aa", "aaa", "aa", {"", "a"}},
    {"CR, CR LF: a CR and the empty text", "\r\r\n", "\r\n", {"\r", ""}},
    {"CR LF, LF: the empty text and an LF", "\r\n\n", "\r\n", {"", "\n"}},
    {"lone CR and LF inside a piece", "a\rb\nc\r\nd", "\r\n", {"a\rb\nc", "d"}},
    {"at LF", "a\nb\n", "\n", {"a", "b", ""}},
    {"at LF, CRs stay", "a\r\nb", "\n", {"a\r", "b"}},
};

TEST(SplitString, Table) {
    for (const SplitCase& c : kSplitCases) {
        // A fresh list for each row, so the count covers this text's pieces alone.
        LineList list;
        const std::int64_t n = SplitString(c.text, c.sep, list);
        EXPECT_EQ(Pieces(list), Pieces(c.pieces)) << c.why;
        EXPECT_EQ(n, static_cast<std::int64_t>(c.pieces.size())) << c.why;
    }
}

TEST(SplitString, AppendsAndCountsTheWholeList) {
    // Starting with one entry shows that SplitString appends and returns list.size(), here 1 + 2 =
    // 3, not the number of pieces it added.
    LineList list{"x"};
    EXPECT_EQ(SplitString("a\r\nb", "\r\n", list), 3);
    EXPECT_EQ(Pieces(list), Pieces({"x", "a", "b"}));
}

}  // namespace
}  // namespace tidewick::reference
