// The operation table runs each transform as its definition reads: for every
// operation under both rule sets, on random texts rich in the bytes the
// transforms care about, RunOperation must give the bytes of the plain
// reference (tests/reference/), through sink buffers small enough that every
// pattern and every line sooner or later straddles a flush, and now and then
// roomy enough for the sink's wide copies. Under the mail program's rules the
// sink writes each LF as CR LF, as the output step does.
#include "transforms/operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "tests/reference/reference.h"
#include "tests/support/test_files.h"

namespace tidewick {
namespace {

using test::Visible;

constexpr TextRules kEveryRuleSet[] = {TextRules::Mail, TextRules::Text};

const char* Name(TextRules rules) { return rules == TextRules::Mail ? "mail rules" : "text rules"; }

std::int32_t Between(std::mt19937& rng, std::int32_t low, std::int32_t high) {
    return low + static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(high - low + 1));
}

// What RunOperation puts through a sink of capacity bytes.
std::string Shipped(TextRules rules, Operation operation, const std::string& text, const OperationValues& values,
                std::size_t capacity) {
    StringSink sink(capacity, rules == TextRules::Mail);
    RunOperation(rules, operation, text, values, sink);
    return sink.Text();
}

// The reference's result as that sink hands it on.
std::string Expected(TextRules rules, Operation operation, const std::string& text, const OperationValues& values) {
    const std::string result = reference::RunOperation(rules, operation, text, values);
    return rules == TextRules::Mail ? reference::ReplaceAll(result, "\n", "\r\n") : result;
}

std::string Describe(TextRules rules, Operation operation, const std::string& text, const OperationValues& v,
                     std::size_t capacity) {
    const Margins& m = v.Margins;
    return std::string(Name(rules)) + ", operation " + std::to_string(static_cast<int>(operation)) + " on " +
           Visible(text) + " with LM " + std::to_string(m.Left) + ", RM " + std::to_string(m.Right) + ", HGI " +
           std::to_string(m.Hanging) + ", HI " + std::to_string(m.HangOn) + ", N " + std::to_string(v.Number) +
           (v.Encoding == TextEncoding::Utf8 ? ", UTF-8" : ", bytes") + (v.Flowed ? ", flowed" : "") + ", a buffer of " + std::to_string(capacity);
}

// Bytes drawn mostly from those with a meaning to some mail transform; runs
// of one byte make long words, long runs of spaces and blank lines.
std::string RandomMailText(std::mt19937& rng) {
    static const char kBytes[] = {' ', ' ', ' ', '\t', '\r', '\n', '\r', '\n', 'a', 'b', 'x', '\x95', '\xA0', '\x0B'};
    const std::size_t length = rng() % 160;
    std::string text;
    while (text.size() < length) {
        const char c = kBytes[rng() % sizeof kBytes];
        const std::size_t run = rng() % 4 == 0 ? 1 + rng() % 24 : 1;
        if (c == '\r' && rng() % 2 == 0) {
            text += "\r\n";
        } else {
            text.append(run, c);
        }
    }
    return text;
}

// Pieces with a meaning to some text rule: white space of every kind, line
// ends, quote marks, signature lines, words short and long, and UTF-8 that
// is wide, combining, cut short or not UTF-8 at all.
std::string RandomLfText(std::mt19937& rng) {
    static const char* const kPieces[] = {
        " ",  " ",  " ",   "\t", "\n",   "\n", "\n",     "\r",       "\r\n",     "\v",           ">",
        "> ", ">>", "-- ", "--", "-- \n", "a",  "bc",     "word",     "x",        "\xC3\xA9",     "\xE6\xBC\xA2", "From ",
        "e\xCC\x81",       "\xCC\x81",   "\xC3", "\xFF", "\x95", "\xA0", "\xE2\x80\xA2", "\xF0\x9F\x98\x80",
    };
    const std::size_t length = rng() % 120;
    std::string text;
    while (text.size() < length) {
        const char* piece = kPieces[rng() % (sizeof kPieces / sizeof kPieces[0])];
        // Now and then a run: a long word, a long gap, a row of marks.
        const std::size_t run = rng() % 5 == 0 ? 1 + rng() % 16 : 1;
        for (std::size_t i = 0; i < run; ++i) text += piece;
        // A signature line starts a line.
        if (rng() % 12 == 0) text += "\n-- \n";
    }
    return text;
}

// Margins as the driver lets them through: the right one past the others.
Margins RandomMargins(std::mt19937& rng) {
    Margins m{Between(rng, -3, 12), 0, Between(rng, -3, 12), rng() % 2 == 0};
    m.Right = std::max(m.Left, m.Hanging) + Between(rng, 1, 16);
    return m;
}

// Mostly tiny, now and then roomy enough for the sink's wide copies.
std::size_t RandomCapacity(std::mt19937& rng) { return rng() % 3 == 0 ? 32 + rng() % 100 : 1 + rng() % 24; }

TEST(RunOperation, GivesTheBytesOfTheReferenceUnderTheMailRules) {
    std::mt19937 rng(20240611);
    for (int round = 0; round < 1500; ++round) {
        const std::string text = RandomMailText(rng);
        OperationValues values;
        values.Margins = RandomMargins(rng);
        values.Number = Between(rng, -2, 9);
        for (const Operation operation : kEveryOperation) {
            const std::size_t capacity = RandomCapacity(rng);
            ASSERT_EQ(Visible(Shipped(TextRules::Mail, operation, text, values, capacity)),
                      Visible(Expected(TextRules::Mail, operation, text, values)))
                << Describe(TextRules::Mail, operation, text, values, capacity);
        }
    }
}

TEST(RunOperation, GivesTheBytesOfTheReferenceUnderTheTextRules) {
    std::mt19937 rng(20261213);
    for (int round = 0; round < 1500; ++round) {
        const std::string text = RandomLfText(rng);
        OperationValues values;
        values.Margins = RandomMargins(rng);
        values.Number = Between(rng, -2, 9);
        values.Flowed = rng() % 2 == 0;
        for (const TextEncoding encoding : {TextEncoding::Bytes, TextEncoding::Utf8}) {
            values.Encoding = encoding;
            for (const Operation operation : kEveryOperation) {
                const std::size_t capacity = RandomCapacity(rng);
                ASSERT_EQ(Visible(Shipped(TextRules::Text, operation, text, values, capacity)),
                          Visible(Expected(TextRules::Text, operation, text, values)))
                    << Describe(TextRules::Text, operation, text, values, capacity);
            }
        }
    }
}

// Add Indents, Insert Bullets, Number Lines and Fill Paragraph put short
// lines in fixed copies once the buffer has room for a whole block's lines:
// long texts through buffers near that size, so that those copies meet full
// buffers too, with prefixes on both sides of their fixed size and numbers
// that change their count of digits.
TEST(RunOperation, GivesTheBytesOfTheReferenceThroughRoomyBuffers) {
    std::mt19937 rng(20261214);
    for (int round = 0; round < 200; ++round) {
        for (const TextRules rules : kEveryRuleSet) {
            std::string text;
            while (text.size() < 3000) text += rules == TextRules::Mail ? RandomMailText(rng) : RandomLfText(rng);
            for (const Operation operation : {Operation::FillParagraph, Operation::AddIndents,
                                              Operation::InsertBullets, Operation::NumberLines}) {
                OperationValues values;
                values.Margins = {0, 78, 0, false};
                values.Number = operation == Operation::NumberLines ? Between(rng, -150, 150) : Between(rng, -1, 40);
                values.Encoding = rng() % 2 == 0 ? TextEncoding::Bytes : TextEncoding::Utf8;
                const std::size_t capacity = 200 + rng() % 1800;
                ASSERT_EQ(Visible(Shipped(rules, operation, text, values, capacity)),
                          Visible(Expected(rules, operation, text, values)))
                    << Describe(rules, operation, text, values, capacity);
            }
        }
    }
}

TEST(RunOperation, PutsNothingForAValueOutsideTheOperations) {
    for (const TextRules rules : kEveryRuleSet) {
        for (const std::int32_t id : {0, 1, 15, -2}) {
            StringSink sink;
            RunOperation(rules, static_cast<Operation>(id), "text", OperationValues{}, sink);
            EXPECT_EQ(sink.Text(), "") << Name(rules) << ", " << id;
        }
    }
}

}  // namespace
}  // namespace tidewick
