// A dialog number field's text read as an integer.
#include "settings/field_text.h"

#include <climits>
#include <gtest/gtest.h>

namespace tidewick {
namespace {

// One row of the parse table. The value column is checked only for rows whose text parses as an
// integer, so rows that do not parse leave it at 0.
struct ParseCase {
    const char* why;
    std::string_view text;
    bool isInteger;
    std::int32_t value;
};

// Rows that pin down edge cases: a signed zero is refused even though "0" and "000" are taken.
// Values beyond 32 bits saturate to INT_MAX or INT_MIN instead of failing. Input is read only up
// to the 31st byte, so a letter at byte 32 or later goes unseen.
const ParseCase kParseCases[] = {
    // Not an integer.
    {"empty field", "", false, 0},
    {"blanks only", " \t ", false, 0},
    {"plus zero", "+0", false, 0},
    {"minus zero", "-0", false, 0},
    {"letters", "abc", false, 0},
    {"sign then blank", "- 5", false, 0},
    {"a lone sign", "-", false, 0},
    {"digits then letters", "12abc", false, 0},
    {"hex prefix", "0x10", false, 0},
    {"two numbers", "1 2", false, 0},
    {"a line feed is not a blank", "\n5", false, 0},
    // Integers, in range or not.
    {"zero", "0", true, 0},
    {"zeros", "000", true, 0},
    {"upper bound", "300", true, 300},
    {"blanks around", " 7 ", true, 7},
    {"tabs around", "\t7\t", true, 7},
    {"plus sign", "+7", true, 7},
    {"leading zeros", "007", true, 7},
    {"negative", "-1", true, -1},
    {"above the range", "301", true, 301},
    {"saturates high", "99999999999", true, INT_MAX},
    {"saturates low", "-99999999999", true, INT_MIN},
    {"the lowest exactly", "-2147483648", true, INT_MIN},
    {"only 31 bytes are read", "1234567890123456789012345678901x", true, INT_MAX},
    {"the 32nd byte onwards is never seen", "0000000000000000000000000000000abc", true, 0},
};

// The value is compared only for integers, because a refused text gives no value worth checking.
TEST(ParseIntField, ReadsWhatTheDialogsAccept) {
    for (const ParseCase& c : kParseCases) {
        const ParsedIntField parsed = ParseIntField(c.text);
        EXPECT_EQ(parsed.IsInteger, c.isInteger) << c.why;
        if (c.isInteger) {
            EXPECT_EQ(parsed.Value, c.value) << c.why;
        }
    }
}

// One row for FieldAccepts: a text and whether the inclusive range 0..300 takes it once parsed.
struct AcceptCase {
    const char* why;
    std::string_view text;
    bool accepted;
};

// The range 0..300 of every number field.
const AcceptCase kAcceptCases[] = {
    {"the lower bound", "0", true},
    {"the upper bound", "300", true},
    {"blanks around", " 72 ", true},
    {"one above", "301", false},
    {"one below", "-1", false},
    {"saturated far above", "99999999999", false},
    {"not an integer", "abc", false},
    {"empty", "", false},
    {"a plus zero is no number", "+0", false},
};

// Acceptance needs both a parse and the range. For example, "99999999999" parses and saturates to
// INT_MAX, then falls outside 0..300, so it is refused.
TEST(FieldAccepts, AnIntegerWithinTheRange) {
    for (const AcceptCase& c : kAcceptCases) {
        EXPECT_EQ(FieldAccepts(ParseIntField(c.text), 0, 300), c.accepted) << c.why;
    }
}

}  // namespace
}  // namespace tidewick
