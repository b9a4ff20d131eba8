// A program linked without the text rules, as the Windows module is: the
// mail program's rules run as ever, the line filler counting bytes, and the
// text rules' entries refuse instead of giving an empty result.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "transforms/operations.h"

namespace tidewick {
namespace {

std::string Transform(TextRules rules, Operation op, std::string_view text, const Margins& margins = {0, 78, 0, false},
                      std::int32_t number = 0) {
    OperationValues values;
    values.Margins = margins;
    values.Number = number;
    StringSink out;
    RunOperation(rules, op, text, values, out);
    return out.Text();
}

// The transforms' own examples (align.h, whole_text.h, per_line.h).
TEST(WithoutTextRules, TheMailRulesRun) {
    const struct {
        Operation op;
        std::string_view text;
        Margins margins;
        std::int32_t number;
        std::string_view result;
    } kCases[] = {
        {Operation::AlignLeft, "aaaa bbbb cccc ddd", {0, 10, 3, true}, 0, "aaaa bbbb \n   cccc \n   ddd\n"},
        {Operation::AlignCenter, "abc", {0, 6, 0, false}, 0, " abc\n"},
        {Operation::TabsToSpaces, "\tx\t\ty\r\n", {}, 4, "    x        y\n"},
        {Operation::InsertBullets, "a\r\nb\r\n", {}, 0, "\x95   a\n\x95   b\n\x95   "},
        {Operation::NumberLines, "a\r\nb", {}, 9, "9. a\n10. b"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Transform(TextRules::Mail, c.op, c.text, c.margins, c.number), c.result) << c.text;
}

TEST(WithoutTextRules, TheTextRulesRefuse) {
    EXPECT_THROW(Transform(TextRules::Text, Operation::TrimTrailingSpaces, "a \n"), std::logic_error);
    StringSink out;
    EXPECT_THROW(OpenTextRulesStream(Operation::AlignLeft, OperationValues{}, out, false), std::logic_error);
    EXPECT_EQ(out.Text(), "");
}

}  // namespace
}  // namespace tidewick
