// Reading a number field back: the parse, the two messages, the focus.
#include "ui/read_back.h"

#include <climits>
#include <gtest/gtest.h>

#include "tests/ui/fake_window.h"

namespace tidewick {
namespace {

struct ParseCase {
    const char* why;
    std::string_view text;
    bool isInteger;
    std::int32_t value;
};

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

TEST(ParseIntField, ReadsWhatTheDialogsAccept) {
    for (const ParseCase& c : kParseCases) {
        const ParsedIntField parsed = ParseIntField(c.text);
        EXPECT_EQ(parsed.IsInteger, c.isInteger) << c.why;
        if (c.isInteger) {
            EXPECT_EQ(parsed.Value, c.value) << c.why;
        }
    }
}

TEST(ReadBackIntField, ReportsAndFocusesAFailingField) {
    test::FakeWindow window;
    std::int32_t target = 12;

    window[7].Text = "abc";
    EXPECT_FALSE(ReadBackIntField(window, 7, target, 0, 300));
    EXPECT_EQ(target, 12) << "not an integer: the target keeps its value";
    EXPECT_EQ(window.Messages, std::vector<std::string>{"Please enter an integer."});
    EXPECT_EQ(window.Focus, 7);

    window.Messages.clear();
    window.Focus = 0;
    window[7].Text = "301";
    EXPECT_FALSE(ReadBackIntField(window, 7, target, 0, 300));
    EXPECT_EQ(target, 301) << "out of range: stored all the same";
    EXPECT_EQ(window.Messages, std::vector<std::string>{"Please enter an integer between 0 and 300."});
    EXPECT_EQ(window.Focus, 7);

    window.Messages.clear();
    window.Focus = 0;
    window[7].Text = " 42";
    EXPECT_TRUE(ReadBackIntField(window, 7, target, 0, 300));
    EXPECT_EQ(target, 42);
    EXPECT_TRUE(window.Messages.empty());
    EXPECT_EQ(window.Focus, 0) << "a valid field keeps the focus where it is";
}

TEST(RangeMessage, NamesTheBounds) {
    EXPECT_EQ(RangeMessage(0, 300), "Please enter an integer between 0 and 300.");
    EXPECT_EQ(RangeMessage(-5, 7), "Please enter an integer between -5 and 7.");
}

TEST(FieldText, ShowsTheUnsignedPattern) {
    EXPECT_EQ(FieldText(0), "0");
    EXPECT_EQ(FieldText(72), "72");
    EXPECT_EQ(FieldText(-1), "4294967295");
    EXPECT_EQ(FieldText(-5), "4294967291");
    EXPECT_EQ(FieldText(INT_MIN), "2147483648");
}

}  // namespace
}  // namespace tidewick
