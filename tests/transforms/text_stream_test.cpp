// The streamed text rules against the whole text: for every operation, in
// bytes and in UTF-8, read as format=flowed or not (soft lines included),
// a text given to TextRulesStream in random pieces must
// come out as RunOperation makes it of the whole, byte for byte. The pieces
// are cut anywhere, and on purpose where a cut could matter: inside a CR LF,
// inside a UTF-8 character, inside a signature line, just after a line that
// separates paragraphs.
#include "transforms/text_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_files.h"

namespace tidewick {
namespace {

using test::Visible;

// Paragraphs of words, quoted or not, with blank and white-space lines
// between them, tabs, CR LF and lone CRs, UTF-8 (wide, combining, cut short,
// not UTF-8 at all), list items, indented code, closings and now and then a
// signature, quoted or not.
std::string RandomParagraphText(std::mt19937& rng) {
    static const char* const kWords[] = {
        "a", "bc", "word", "longerword", "\t", "  ", "\r", "\xC3\xA9t\xC3\xA9", "\xE6\xBC\xA2\xE5\xAD\x97",
        "e\xCC\x81", "\xC3", "\xFF", "\x95", "\xF0\x9F\x98\x80", "x\ty", "--", "-", "3.", "b)", "Cheers,",
        "\xE2\x80\xA2",
    };
    static const char* const kBreaks[] = {"\n", "\n", "\n", "\r\n", "\n\n", "\n \t\n", "\n>\n", "\n> > \n",
                                          "\n-- \n", "\n--  \n", "\n\n\n", "\n--\n", "\n> -- \n", "\n>> --\n",
                                          "\nCheers,\nJonas\n", "\n    x  y\n\n", "\n\n        z \n", " \n", " \r\n",
                                          " \n> ", " \n\n", "\n>> \n"};
    static const char* const kStarts[] = {"", "", "", "> ", ">> ", "  ", "\t", "- ", "  1. ", "     ", ">     ",
                                          ">- ", "a) ", "\xE2\x80\xA2 "};
    const std::size_t length = rng() % 2000;
    std::string text;
    while (text.size() < length) {
        text += kStarts[rng() % std::size(kStarts)];
        const std::size_t words = 1 + rng() % 12;
        for (std::size_t w = 0; w < words; ++w) {
            if (w > 0) text += rng() % 8 == 0 ? "  " : " ";
            text += kWords[rng() % std::size(kWords)];
        }
        text += kBreaks[rng() % std::size(kBreaks)];
    }
    if (rng() % 3 == 0 && !text.empty()) text.pop_back();  // a last line without its LF
    return text;
}

// Cut points: random ones, and one at each place a cut could matter, each
// taken or left at random.
std::vector<std::size_t> RandomCuts(std::mt19937& rng, std::string_view text) {
    std::vector<std::size_t> cuts;
    for (std::size_t at = 1; at < text.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        const bool inCrLf = text[at - 1] == '\r' && c == '\n';
        const bool inCharacter = (c & 0xC0) == 0x80;
        const bool inSignature = text.substr(at - 1, 2) == "- " || text.substr(at - 1, 2) == "--";
        const bool afterBlank = at >= 2 && text[at - 1] == '\n' && text[at - 2] == '\n';
        const bool special = inCrLf || inCharacter || inSignature || afterBlank;
        if ((special && rng() % 3 == 0) || rng() % 97 == 0) cuts.push_back(at);
    }
    return cuts;
}

std::string Whole(Operation operation, std::string_view text, const OperationValues& values) {
    StringSink sink(4096, false);
    RunOperation(TextRules::Text, operation, text, values, sink);
    return sink.Text();
}

std::string Streamed(Operation operation, std::string_view text, const std::vector<std::size_t>& cuts,
                     const OperationValues& values, bool& notValidUtf8) {
    StringSink sink(4096, false);
    TextRulesStream stream(operation, values, sink, true);
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        stream.Put(text.substr(from, cut - from));
        from = cut;
    }
    stream.Put(text.substr(from));
    stream.Finish();
    notValidUtf8 = stream.NotValidUtf8();
    return sink.Text();
}

TEST(TextRulesStream, GivesTheWholeTextsResultWhereverThePiecesAreCut) {
    std::mt19937 rng(20261213);
    for (int round = 0; round < 400; ++round) {
        const std::string text = RandomParagraphText(rng);
        const std::vector<std::size_t> cuts = RandomCuts(rng, text);
        OperationValues values;
        const std::int32_t left = static_cast<std::int32_t>(rng() % 6);
        values.Margins = {left, left + 1 + static_cast<std::int32_t>(rng() % 40), static_cast<std::int32_t>(rng() % 4),
                          rng() % 2 == 0};
        values.Number = static_cast<std::int32_t>(rng() % 12) - 2;
        values.Flowed = rng() % 2 == 0;
        for (const TextEncoding encoding : {TextEncoding::Bytes, TextEncoding::Utf8}) {
            values.Encoding = encoding;
            for (const Operation operation : kEveryOperation) {
                bool notValidUtf8 = false;
                const std::string streamed = Streamed(operation, text, cuts, values, notValidUtf8);
                ASSERT_EQ(Visible(streamed), Visible(Whole(operation, text, values)))
                    << "operation " << static_cast<int>(operation) << (encoding == TextEncoding::Utf8 ? ", UTF-8" : ", bytes")
                    << (values.Flowed ? ", flowed" : "")
                    << ", " << cuts.size() << " cuts, on " << Visible(text);
                ASSERT_EQ(notValidUtf8, !IsValidUtf8(text)) << Visible(text);
            }
        }
    }
}

// What the reflows read from lines before a blank line reaches the part
// after it.
TEST(TextRulesStream, CarriesWhatCrossesABlankLine) {
    struct Case {
        const char* why;
        std::string_view first, second, result;
    };
    const Case cases[] = {
        {"the last paragraph's indentation decides what is code", "  a\n\n", "     b\nc\n", "a\n\nb c\n"},
        {"a quoted signature lasts past its blank lines", "> a\n> -- \n>\n", "> x  y\nz\n", "> a\n> -- \n>\n> x  y\nz\n"},
    };
    for (const Case& c : cases) {
        OperationValues values;
        values.Margins = {0, 40, 0, false};
        StringSink sink(4096, false);
        TextRulesStream stream(Operation::AlignLeft, values, sink);
        stream.Put(c.first);
        stream.Put(c.second);
        stream.Finish();
        EXPECT_EQ(Visible(sink.Text()), Visible(c.result)) << c.why;
        EXPECT_EQ(Visible(Whole(Operation::AlignLeft, std::string(c.first) + std::string(c.second), values)),
                  Visible(c.result))
            << c.why;
    }
}

// Number Lines numbers on across pieces beyond what 32 bits hold.
TEST(TextRulesStream, NumbersOnFromPieceToPiece) {
    OperationValues values;
    values.Number = INT32_MAX;
    StringSink sink(16, false);
    TextRulesStream stream(Operation::NumberLines, values, sink);
    for (const std::string_view piece : {"a\nb", "\n", "c\n", "d"}) stream.Put(piece);
    stream.Finish();
    EXPECT_EQ(sink.Text(), "2147483647. a\n2147483648. b\n2147483649. c\n2147483650. d");
}

// What is whole is written before the text ends; only the open line or
// paragraph waits.
TEST(TextRulesStream, WritesEachPartOnceItIsWhole) {
    struct Case {
        const char* why;
        Operation operation;
        std::string_view first;
        std::string_view written;
    };
    const Case cases[] = {
        {"lines up to the last LF", Operation::TrimTrailingSpaces, "a \nb \nc ", "a\nb\n"},
        {"a paragraph waits for the line after it", Operation::FillParagraph, "a\nb\n", ""},
        {"paragraphs up to the last blank line", Operation::FillParagraph, "a\nb\n\nc\n", "a b\n\n"},
        {"after a signature, lines as they end", Operation::FillParagraph, "a\r\n-- \nx  y\r\nz", "a\r\n-- \r\nx  y\r\n"},
        {"the line end waits for its LF", Operation::TrimTrailingSpaces, "a \r", ""},
    };
    for (const Case& c : cases) {
        StringSink sink(4096, false);
        TextRulesStream stream(c.operation, OperationValues{}, sink);
        stream.Put(c.first);
        EXPECT_EQ(Visible(sink.Text()), Visible(c.written)) << c.why;
    }
}

}  // namespace
}  // namespace tidewick
