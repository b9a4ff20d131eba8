// Reading a number field back: the two messages and the focus; the parse
// itself is tests/settings/field_text_test.cpp.
#include "ui/read_back.h"

#include <climits>
#include <gtest/gtest.h>

#include "tests/ui/fake_window.h"

namespace tidewick {
namespace {

// Field 7 is checked against bounds 0 to 300. Both failures post exactly one message and focus the
// field, but only the out-of-range one writes the target.
TEST(ReadBackIntField, ReportsAndFocusesAFailingField) {
    test::FakeWindow window;
    std::int32_t target = 12;

    window[7].Text = "abc";
    EXPECT_FALSE(ReadBackIntField(window, 7, target, 0, 300));
    EXPECT_EQ(target, 12) << "not an integer: the target keeps its value";
    EXPECT_EQ(window.Messages, std::vector<std::string>{"Please enter an integer."});
    EXPECT_EQ(window.Focus, 7);

    window.Messages.clear();
    // Resetting Focus to 0 makes each later case prove whether it moved focus itself. Otherwise
    // the valid case could not show that focus is left alone.
    window.Focus = 0;
    window[7].Text = "301";
    EXPECT_FALSE(ReadBackIntField(window, 7, target, 0, 300));
    EXPECT_EQ(target, 301) << "out of range: stored all the same";
    EXPECT_EQ(window.Messages, std::vector<std::string>{"Please enter an integer between 0 and 300."});
    EXPECT_EQ(window.Focus, 7);

    window.Messages.clear();
    window.Focus = 0;
    // The leading space shows that surrounding blanks do not make the text a non-integer.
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

// FieldText prints the value's 32-bit unsigned pattern. For example, -5 becomes 2^32 - 5 =
// 4294967291, and INT_MIN becomes 2^31 = 2147483648.
TEST(FieldText, ShowsTheUnsignedPattern) {
    EXPECT_EQ(FieldText(0), "0");
    EXPECT_EQ(FieldText(72), "72");
    EXPECT_EQ(FieldText(-1), "4294967295");
    EXPECT_EQ(FieldText(-5), "4294967291");
    EXPECT_EQ(FieldText(INT_MIN), "2147483648");
}

}  // namespace
}  // namespace tidewick
