// The UTF-8 mode of the text rules: characters and their cells, the
// line-breaking core measuring cells, the translators that count columns,
// the bullet and code page 437 to and from UTF-8; then properties of the
// reflows on random UTF-8 paragraphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/transforms/notation.h"
#include "transforms/codepage.h"
#include "transforms/line_filler.h"
#include "transforms/text.h"
#include "transforms/text_rules.h"
#include "transforms/unicode_break.h"
#include "transforms/word_breaks.h"
#include "transforms/utf8.h"

namespace tidewick {
namespace {

using test::Visible;
using test::Paragraphs;
using test::Words;

constexpr TextEncoding kUtf8 = TextEncoding::Utf8;

template <typename F>
std::string Stream(F f) {
    StringSink out(7);  // small, so that lines straddle its flushes
    f(out);
    return out.Text();
}

// ---------------------------------------------------------------------------
// Characters

struct DecodeCase {
    const char* why;
    std::string_view text;
    char32_t point;
    std::size_t size;
    bool valid;
};

const DecodeCase kDecodeCases[] = {
    {"ASCII", "a", U'a', 1, true},
    {"two bytes", "\xC3\xA9z", 0xE9, 2, true},
    {"three bytes", "\xE6\xBC\xA2", 0x6F22, 3, true},
    {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4, true},
    {"the last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
    {"a continuation byte alone", "\xA9", 0xA9, 1, false},
    {"a lead without its continuation", "\xC3z", 0xC3, 1, false},
    {"a lead at the end", "\xE6\xBC", 0xE6, 1, false},
    {"overlong two bytes", "\xC0\xAF", 0xC0, 1, false},
    {"overlong three bytes", "\xE0\x80\xAF", 0xE0, 1, false},
    {"overlong four bytes", "\xF0\x80\x80\xAF", 0xF0, 1, false},
    {"a surrogate", "\xED\xA0\x80", 0xED, 1, false},
    {"past U+10FFFF", "\xF4\x90\x80\x80", 0xF4, 1, false},
    {"no lead F5 and above", "\xF5\x80\x80\x80", 0xF5, 1, false},
    {"0xFF", "\xFF", 0xFF, 1, false},
};

TEST(Utf8, DecodesWellFormedSequencesOnly) {
    for (const DecodeCase& c : kDecodeCases) {
        const Utf8Char got = DecodeUtf8(c.text);
        EXPECT_EQ(got.Point, c.point) << c.why;
        EXPECT_EQ(got.Size, c.size) << c.why;
        EXPECT_EQ(got.Valid, c.valid) << c.why;
        EXPECT_EQ(IsValidUtf8(c.text), c.valid && IsValidUtf8(c.text.substr(c.size))) << c.why;
    }
}

// Validity judged sixteen bytes at a time agrees with the decoder's, one
// character at a time, for every pair of bytes and what may follow them,
// wherever they stand against a block's edge and the text's end.
TEST(Utf8, EveryCodePointEncodesToWhatDecodesToIt) {
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        char bytes[4];
        const std::string_view text = EncodeUtf8(cp, bytes);
        const Utf8Char c = DecodeUtf8(text);
        ASSERT_TRUE(c.Valid && c.Point == cp && c.Size == text.size()) << std::hex << static_cast<std::uint32_t>(cp);
    }
}

TEST(Utf8, ValidityAgreesWithTheDecoderOnEveryPairOfBytes) {
    const auto decoderSays = [](std::string_view text) {
        for (; !text.empty(); text.remove_prefix(DecodeUtf8(text).Size))
            if (!DecodeUtf8(text).Valid) return false;
        return true;
    };
    EXPECT_TRUE(IsValidUtf8(std::string_view())) << "an empty text may have no data at all";
    static const std::string_view kAfter[] = {"", "\x80", "\x80\x80", "\xBF\xBF", "\x90\x80", "a", "\x80" "a"};
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            for (std::string_view after : kAfter) {
                for (std::size_t at : {0, 13, 14, 15, 16, 30}) {
                    std::string text(at, 'x');
                    text += static_cast<char>(first);
                    text += static_cast<char>(second);
                    text += after;
                    for (const std::string& t : {text, text + std::string(20, 'y')})
                        ASSERT_EQ(IsValidUtf8(t), decoderSays(t)) << Visible(t);
                }
            }
        }
    }
}

struct CellsCase {
    const char* why;
    std::string_view text;
    std::int64_t cells;
};

const CellsCase kCellsCases[] = {
    {"ASCII", "abc", 3},
    {"Latin letters", "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", 6},
    {"a combining acute after its letter", "e\xCC\x81", 1},
    {"two combining marks", "a\xCC\x81\xCC\xA3", 1},
    {"a format character (zero width joiner)", "a\xE2\x80\x8D" "b", 2},
    {"the soft hyphen, shown as a hyphen", "a\xC2\xAD" "b", 3},
    {"wide ideographs", "\xE6\xBC\xA2\xE5\xAD\x97", 4},
    {"fullwidth letters", "\xEF\xBC\xA1\xEF\xBC\xA2", 4},
    {"a halfwidth katakana", "\xEF\xBD\xB1", 1},
    {"an emoji", "\xF0\x9F\x98\x80", 2},
    {"an emoji with a skin tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 4},
    {"invalid bytes, one cell each", "\xFF\xC3z\xA9", 4},
    {"a surrogate's three bytes", "\xED\xA0\x80", 3},
    {"a tab and a control", "\t\x01", 2},
    // Sixteen bytes and more: the fast path of Latin text.
    {"Latin text in blocks", "Gr\xC3\xBC\xC3\x9F" "e aus M\xC3\xBCnchen und Z\xC3\xBCrich", 28},
    {"a stray continuation in a block", "abcdefgh\xA9jklmnopqrstuvwx", 24},
    {"two continuations after a lead in a block", "abcdefg\xC3\xA9\xA9jklmnopqrstuvwx", 24},
    {"an overlong lead in a block", "abcdefg\xC1\xA9jklmnopqrstuvwx", 24},
    {"a block ending in a lead", "abcdefghijklmno\xC3\xA9pqrst", 21},
};

TEST(Utf8, CellsOfCharacters) {
    for (const CellsCase& c : kCellsCases) EXPECT_EQ(Utf8Cells(c.text), c.cells) << c.why << ": " << Visible(c.text);
}

struct FitCase {
    const char* why;
    std::string_view text;
    std::int64_t width;
    std::size_t bytes;
    std::int64_t cells;
};

const FitCase kFitCases[] = {
    {"ASCII", "abcdef", 4, 4, 4},
    {"never inside a character", "a\xC3\xA9\xC3\xA9", 2, 3, 2},
    {"a wide character that does not fit", "ab\xE6\xBC\xA2", 3, 2, 2},
    {"combining marks go with their letter", "ae\xCC\x81z", 2, 4, 2},
    {"even at the width", "e\xCC\x81\xCC\xA3x", 1, 5, 1},
    {"width 0 takes no character", "ab", 0, 0, 0},
    {"width 0 takes a leading mark", "\xCC\x81" "a", 0, 2, 0},
    {"everything fits", "a\xE6\xBC\xA2", 10, 4, 3},
    {"an invalid byte is one cell", "\xFF\xFF\xFF", 2, 2, 2},
    {"a long Latin text", "abcdefghijklmnopqrstuvwxyz\xC3\xA9" "abcdefghijklmnop", 30, 31, 30},
};

TEST(Utf8, FitsTheLongestStartAtMostTheWidth) {
    for (const FitCase& c : kFitCases) {
        const Utf8Span got = Utf8Fit(c.text, c.width);
        EXPECT_EQ(got.Bytes, c.bytes) << c.why;
        EXPECT_EQ(got.Cells, c.cells) << c.why;
    }
}

// The fast paths give what one character at a time gives, on random mixes
// of every kind of byte that matters: the cells, the fit and the validity.
TEST(Utf8, CellsAreTheSumOfTheCharacters) {
    // Well-formed pieces first, then the rest.
    static const std::string_view kPieces[] = {"a", " ", "\xC3\xA9", "\xCC\x81", "\xE6\xBC\xA2", "\xF0\x9F\x98\x80",
                                               "\xE2\x80\x94", "\xC5\xBC", "bcdefgh", "\xEF\xBC\xA1",
                                               "\xA9", "\xC3", "\xC1", "\xFF", "\xED\xA0\x80", "\xE0\x80\xAF",
                                               "\xF4\x90\x80\x80"};
    constexpr std::size_t kWellFormed = 10;
    std::mt19937 rng(17);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const std::size_t count = rng() % 40;
        const std::size_t choices = round % 2 == 0 ? kWellFormed : std::size(kPieces);
        for (std::size_t i = 0; i < count; ++i) text += kPieces[rng() % choices];
        std::int64_t cells = 0;
        bool valid = true;
        for (std::string_view rest = text; !rest.empty();) {
            const Utf8Char c = DecodeUtf8(rest);
            cells += c.Valid ? CellWidth(c.Point) : 1;
            valid = valid && c.Valid;
            rest.remove_prefix(c.Size);
        }
        ASSERT_EQ(Utf8Cells(text), cells) << Visible(text);
        ASSERT_EQ(IsValidUtf8(text), valid) << Visible(text);
        const auto width = static_cast<std::int64_t>(rng() % 50);
        const Utf8Span fit = Utf8Fit(text, width);
        ASSERT_LE(fit.Cells, width) << Visible(text);
        ASSERT_EQ(Utf8Cells(std::string_view(text).substr(0, fit.Bytes)), fit.Cells) << Visible(text);
        // Longest: the next character would not fit, unless there is none.
        if (fit.Bytes < text.size()) {
            const std::string_view next = std::string_view(text).substr(fit.Bytes);
            const Utf8Char c = DecodeUtf8(next);
            ASSERT_GT(fit.Cells + (c.Valid ? CellWidth(c.Point) : 1), width) << Visible(text) << " at " << width;
        }
    }
}

// ---------------------------------------------------------------------------
// The line-breaking core, measuring cells

// The mail program's rule cuts a word at the width, but never a character:
// one two cells wide at width 1 takes a line of its own. The text rule
// breaks between ideographs, and keeps a Korean word whole.
TEST(LineFillerInCells, AWideCharacterAtWidthOne) {
    const struct {
        BreakRule rule;
        std::string_view text, result;
    } kRules[] = {{BreakRule::Mail, "漢字", "漢\n字\n"},
                  {BreakRule::Text, "漢字", "漢\n字\n"},
                  {BreakRule::Text, "한국", "한국\n"}};
    for (const auto& r : kRules) {
        const std::string result = Stream([&](TextSink& out) {
            LineFiller filler(Alignment::Left, r.rule,
                              r.rule == BreakRule::Mail ? &Utf8CellMeasure() : &TextCellMeasure(), out);
            filler.Start(Shape(0, 1), Shape(0, 1));
            filler.Feed(r.text);
            filler.Finish();
        });
        EXPECT_EQ(Visible(result), Visible(r.result)) << static_cast<int>(r.rule) << " " << r.text;
    }
}

TEST(LineFillerInCells, TheMailRuleCutsBetweenCharacters) {
    const std::string result = Stream([&](TextSink& out) {
        LineFiller filler(Alignment::Left, BreakRule::Mail, &Utf8CellMeasure(), out);
        filler.Start(Shape(0, 3), Shape(0, 3));
        filler.Feed("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9" "e\xCC\x81" "e");
        filler.Finish();
    });
    EXPECT_EQ(Visible(result), Visible("\xC3\xA9\xC3\xA9\xC3\xA9\n\xC3\xA9" "e\xCC\x81" "e\n"));
}

// ---------------------------------------------------------------------------
// The translators that count columns

enum class Op { Left, Right, Center, TabsToSpaces, SpacesToTabs, Bullets };

std::string RunUtf8(Op op, std::string_view text, std::int32_t lm, std::int32_t rm, std::int32_t n = 0,
                    TextEncoding e = kUtf8) {
    return Stream([&](TextSink& out) {
        switch (op) {
            case Op::Left: TextAlignLeft(text, {lm, rm, 0, false}, e, out); break;
            case Op::Right: TextAlignRight(text, lm, rm, e, out); break;
            case Op::Center: TextAlignCenter(text, lm, rm, e, out); break;
            case Op::TabsToSpaces: TextTabsToSpaces(text, n, e, out); break;
            case Op::SpacesToTabs: TextSpacesToTabs(text, n, e, out); break;
            case Op::Bullets: TextInsertBullets(text, e, out); break;
        }
    });
}

struct Utf8Case {
    const char* why;
    Op op;
    std::int32_t lm, rm, n;
    std::string_view input, result;
};

// "x" and sixty "é", as a new user tried them.
const std::string kSixtyAcutes = [] {
    std::string s = "x ";
    for (int i = 0; i < 60; ++i) s += "\xC3\xA9";
    return s;
}();

const Utf8Case kUtf8Cases[] = {
    // Letters of two bytes are one column.
    {"Polish letters fill as wide as ASCII", Op::Left, 0, 10, 0, "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84\n",
     "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\ng\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84\n"},
    {"German at the width exactly", Op::Left, 0, 11, 0, "Gr\xC3\xBC\xC3\x9F" "e aus\n", "Gr\xC3\xBC\xC3\x9F" "e aus\n"},
    // Combining marks.
    {"a combining mark is no column", Op::Left, 0, 3, 0, "e\xCC\x81t\xC3\xA9 ab\n", "e\xCC\x81t\xC3\xA9\nab\n"},
    {"a mark stays with its letter at a break", Op::Left, 0, 3, 0, "ab ce\xCC\x81\xCC\xA3 d\n", "ab\nce\xCC\x81\xCC\xA3\nd\n"},
    {"marks take no room at a break", Op::Left, 0, 4, 0, "ab ce\xCC\x81\xCC\xA3 d\n", "ab\nce\xCC\x81\xCC\xA3 d\n"},
    // Wide characters.
    {"Hangul syllables are two columns", Op::Left, 0, 5, 0, "한국 ab\n", "한국\nab\n"},
    {"a wide word wider than the line stands whole", Op::Left, 0, 3, 0, "한국어 a\n", "한국어\na\n"},
    {"right-aligned flush in cells", Op::Right, 0, 6, 0, "\xE6\xBC\xA2 ab\n", " \xE6\xBC\xA2 ab\n"},
    {"centred in cells", Op::Center, 0, 6, 0, "\xE6\xBC\xA2\n", "  \xE6\xBC\xA2\n"},
    {"right-aligned with a combining mark", Op::Right, 0, 4, 0, "e\xCC\x81\n", "   e\xCC\x81\n"},
    // Emoji.
    {"an emoji is two columns", Op::Left, 0, 5, 0, "ok \xF0\x9F\x98\x80 go\n", "ok \xF0\x9F\x98\x80\ngo\n"},
    {"right-aligned emoji", Op::Right, 0, 5, 0, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\n", " \xF0\x9F\x98\x80\xF0\x9F\x98\x80\n"},
    // Invalid sequences: one cell a byte, passed unchanged.
    {"an invalid byte is one column", Op::Left, 0, 5, 0, "caf\xE9 ab\n", "caf\xE9\nab\n"},
    {"a lone lead byte passes", Op::Right, 0, 4, 0, "\xC3 \xFF\n", " \xC3 \xFF\n"},
    {"a truncated sequence is its bytes", Op::Right, 0, 4, 0, "\xE6\xBC\n", "  \xE6\xBC\n"},
    // The same texts counted in bytes, for contrast.
    {"in bytes, Polish letters are two", Op::Left, 0, 10, 0, "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\n", "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\ng\n"},
    // Tab stops count cells.
    {"a tab after a two-byte letter", Op::TabsToSpaces, 0, 0, 4, "\xC3\xA9\tx\n", "\xC3\xA9   x\n"},
    {"a tab after an ideograph", Op::TabsToSpaces, 0, 0, 4, "\xE6\xBC\xA2\tx\n", "\xE6\xBC\xA2  x\n"},
    {"a tab after a combining mark", Op::TabsToSpaces, 0, 0, 4, "e\xCC\x81\tx\n", "e\xCC\x81   x\n"},
    {"spaces to the stop after an ideograph", Op::SpacesToTabs, 0, 0, 4, "\xE6\xBC\xA2  x\n", "\xE6\xBC\xA2\tx\n"},
    // The bullet.
    {"bullets are U+2022", Op::Bullets, 0, 0, 0, "a\n\nb", "\xE2\x80\xA2   a\n\n\xE2\x80\xA2   b"},
};

TEST(TextRulesUtf8, CountsCells) {
    for (const Utf8Case& c : kUtf8Cases) {
        const TextEncoding e = std::string_view(c.why).substr(0, 8) == "in bytes" ? TextEncoding::Bytes : kUtf8;
        EXPECT_EQ(Visible(RunUtf8(c.op, c.input, c.lm, c.rm, c.n, e)), Visible(c.result)) << c.why;
    }
}

TEST(TextRulesUtf8, SixtyAcutesAreOneLineOfSixtyOneColumns) {
    EXPECT_EQ(Visible(RunUtf8(Op::Left, kSixtyAcutes, 0, 78)), Visible(kSixtyAcutes));
    // At 40 columns the letters stay whole: the word goes to a line of its own.
    const std::string split = RunUtf8(Op::Left, kSixtyAcutes, 0, 40);
    EXPECT_EQ(Visible(split), Visible("x\n" + kSixtyAcutes.substr(2)));
    EXPECT_TRUE(IsValidUtf8(split));
}

// Lines break where Unicode's line breaking allows, next to a character of
// a script written without spaces: between ideographs and kana, never
// before closing punctuation or small kana, never after an opening
// bracket, never inside a number or a Latin word; a line end between two
// such characters joins without a space.
const Utf8Case kLineBreakCases[] = {
    {"Japanese, five ideographs or kana a line", Op::Left, 0, 10, 0, "吾輩は猫である。名前はまだ無い。\n",
     "吾輩は猫で\nある。名前\nはまだ無\nい。\n"},
    {"no line starts with a closing bracket or small kana", Op::Left, 0, 12, 0, "「こんにちは」と言った。\n",
     "「こんにち\nは」と言っ\nた。\n"},
    {"no line ends with an opening bracket", Op::Left, 0, 8, 0, "今日は「晴れ」です\n", "今日は\n「晴れ」\nです\n"},
    {"a number stays whole", Op::Left, 0, 8, 0, "円周率は3.14159です\n", "円周率は\n3.14159\nです\n"},
    {"a Latin word stays whole", Op::Left, 0, 10, 0, "今日はPythonを使う\n", "今日は\nPythonを使\nう\n"},
    {"Chinese, four hanzi a line", Op::Left, 0, 8, 0, "我们今天去公园散步，天气很好。\n",
     "我们今天\n去公园散\n步，天气\n很好。\n"},
    {"Chinese title marks hold their words", Op::Left, 0, 8, 0, "我读了《红楼梦》这本书。\n",
     "我读了\n《红楼\n梦》这本\n书。\n"},
    {"a hard-wrapped Japanese paragraph joins without spaces", Op::Left, 0, 40, 0,
     "吾輩は猫で\nある。名前\nはまだ無\nい。\n", "吾輩は猫である。名前はまだ無い。\n"},
    {"and a Latin word after them too", Op::Left, 0, 40, 0, "日本語の\nPython\n", "日本語のPython\n"},
    {"the ideographic space allows a break and is kept", Op::Left, 0, 8, 0, "あいう\u3000えお\n",
     "あいう\u3000\nえお\n"},
    {"a no-break space holds", Op::Left, 0, 4, 0, "ab\u00A0cd ef\n", "ab\u00A0cd\nef\n"},
    {"a space that a mark joins holds", Op::Left, 0, 4, 0, "ab \u0D46cd ef\n", "ab \u0D46cd\nef\n"},
    {"Korean breaks at spaces and joins with one", Op::Left, 0, 12, 0, "안녕하세요\n반갑습니다 여러분\n",
     "안녕하세요\n반갑습니다\n여러분\n"},
    {"a Korean word wider than the line stands whole", Op::Left, 0, 6, 0, "안녕하세요 네\n", "안녕하세요\n네\n"},
    {"right-aligned Japanese", Op::Right, 0, 10, 0, "吾輩は猫である。\n", "吾輩は猫で\n    ある。\n"},
    {"a quoted Japanese paragraph keeps its prefix", Op::Left, 0, 8, 0, "> 吾輩は猫である。\n",
     "> 吾輩は\n> 猫であ\n> る。\n"},
    {"a marker alone keeps a space before its words", Op::Left, 0, 12, 0, "-\n吾輩は猫である。\n",
     "- 吾輩は猫で\n  ある。\n"},
    {"a Japanese list item hangs", Op::Left, 0, 12, 0, "- 吾輩は猫である。名前はまだ無い。\n",
     "- 吾輩は猫で\n  ある。名前\n  はまだ無\n  い。\n"},
    // Grapheme clusters: one unit, two cells when shown as one emoji.
    {"a family of three emoji is two cells", Op::Left, 0, 5, 0, "👨\u200D👩\u200D👧 ok\n", "👨\u200D👩\u200D👧 ok\n"},
    {"and wraps as two cells", Op::Left, 0, 4, 0, "👨\u200D👩\u200D👧 ok\n", "👨\u200D👩\u200D👧\nok\n"},
    {"an emoji with its skin tone is two cells", Op::Left, 0, 5, 0, "👍🏽 ab\n", "👍🏽 ab\n"},
    {"a heart with its emoji selector is two cells", Op::Right, 0, 4, 0, "❤\uFE0F\n", "  ❤\uFE0F\n"},
    {"a Hangul syllable from jamo is two cells", Op::Right, 0, 4, 0, "\u1100\u1161\u11A8\n", "  \u1100\u1161\u11A8\n"},
    {"a spacing mark joins the space before it", Op::Right, 0, 8, 0, "ab \u0903cd\n", "   ab \u0903cd\n"},
    {"and the space a tab becomes", Op::Right, 0, 8, 0, "ab\t\u0903cd\n", "   ab \u0903cd\n"},
    {"and the space a line end becomes", Op::Center, 0, 9, 0, "ab\n\u0903cd\n", "  ab \u0903cd\n"},
    {"a character too wide for the line, then one that takes no room: a place between them", Op::Left, 0, 1, 0,
     "漢\u2062字\n", "漢\n\u2062\n字\n"},
};

TEST(TextRulesUtf8, LinesBreakWhereUnicodeAllows) {
    for (const Utf8Case& c : kLineBreakCases) {
        EXPECT_EQ(Visible(RunUtf8(c.op, c.input, c.lm, c.rm, c.n)), Visible(c.result)) << c.why;
    }
}

TEST(TextRulesUtf8, BytesKeepTheMailProgramsBullet) {
    EXPECT_EQ(Visible(RunUtf8(Op::Bullets, "a\n", 0, 0, 0, TextEncoding::Bytes)), Visible("\x95   a\n"));
}

// ---------------------------------------------------------------------------
// Code page 437 and UTF-8

template <typename F>
std::string Convert(F f, std::string_view text) {
    return Stream([&](TextSink& out) { f(text, out); });
}

TEST(Cp437Utf8, EveryByteComesBackFromItsCharacter) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = Convert(Cp437ToUtf8, byte);
        EXPECT_TRUE(IsValidUtf8(utf8)) << b;
        EXPECT_EQ(Utf8Cells(utf8), 1) << b;
        EXPECT_EQ(Visible(Convert(Utf8ToCp437, utf8)), Visible(byte)) << b;
        if (b < 0x80) {
            EXPECT_EQ(utf8, byte) << b;
        }
    }
}

struct Cp437Case {
    const char* why;
    std::string_view utf8, oem;
};

// Windows' choices (WideCharToMultiByte(437, 0)) for characters 437 lacks,
// and the bytes that are not UTF-8.
const Cp437Case kToOem[] = {
    {"a letter 437 holds", "\xC3\xA9", "\x82"},
    {"box drawing 437 holds", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97", "\xC9\xCD\xBB"},
    {"an accented letter becomes its base letter", "\xC3\x80\xC3\xA3\xC5\xBC\xC5\x82", "Aazl"},
    {"typographic quotes become ASCII ones", "\xE2\x80\x9C" "a\xE2\x80\x9D \xE2\x80\x98" "b\xE2\x80\x99", "\"a\" `b'"},
    {"dashes become hyphens", "\xE2\x80\x93\xE2\x80\x94", "--"},
    {"an ellipsis becomes a full stop", "\xE2\x80\xA6", "."},
    {"the bullet becomes 0x07, which 437 shows as one", "\xE2\x80\xA2", "\x07"},
    {"copyright and trade marks become letters", "\xC2\xA9\xC2\xAE\xE2\x84\xA2", "crT"},
    {"the euro sign has no fit", "\xE2\x82\xAC", "?"},
    {"an ideograph has no fit", "\xE6\xBC\xA2", "?"},
    {"a character past U+FFFF is one '?'", "\xF0\x9F\x98\x80", "?"},
    {"each invalid byte becomes '?'", "a\xFF\xC3z\xE6\xBC", "a??z??"},
    {"line ends and tabs stay", "a\tb\n", "a\tb\n"},
};

TEST(Cp437Utf8, Utf8ToCp437TakesWindowsBestFit) {
    for (const Cp437Case& c : kToOem) EXPECT_EQ(Visible(Convert(Utf8ToCp437, c.utf8)), Visible(c.oem)) << c.why;
}

TEST(Cp437Utf8, Cp437ToUtf8) {
    EXPECT_EQ(Visible(Convert(Cp437ToUtf8, "\x82t\xC9\xCD\xBB\n\x9B\xE1")),
              Visible("\xC3\xA9t\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n\xC2\xA2\xC3\x9F"));
}

// ---------------------------------------------------------------------------
// Properties on random UTF-8 paragraphs

// Characters of every width: ASCII, two-byte letters, combining marks
// (never first in a word), ideographs and kana with the punctuation that
// holds to them, emoji with their joiners, modifiers and flags, and, when
// invalid, stray bytes.
std::string RandomWord(std::mt19937& rng, bool invalid) {
    static const std::string_view kFirst[] = {"a",        "q",        "7",        ".",
                                              "\xC3\xA9", "\xC5\xBC", "\xD0\xB6", "\xEF\xBC\xA1",
                                              "漢",       "字",       "あ",       "カ",
                                              "。",       "、",       "「",       "」",
                                              "ー",       "っ",       "！",       "（",
                                              "）",       "，",       "《",       "》",
                                              "\u3000",   "\u00A0",   "😀",        "👨\u200D👩\u200D👧",
                                              "🇩🇪",       "👍🏽", "❤\uFE0F",  "\u1100\u1161\u11A8"};
    static const std::string_view kMarks[] = {"\xCC\x81", "\xCC\xA3", "\xE2\x80\x8D"};
    static const std::string_view kStray[] = {"\xFF", "\xC3", "\xA9", "\xE6\xBC"};
    std::string word;
    const std::size_t length = rng() % 12 == 0 ? 10 + rng() % 20 : 1 + rng() % 6;
    for (std::size_t i = 0; i < length; ++i) {
        word += kFirst[rng() % std::size(kFirst)];
        if (rng() % 5 == 0) word += kMarks[rng() % std::size(kMarks)];
        if (invalid && rng() % 9 == 0) word += kStray[rng() % std::size(kStray)];
    }
    return word;
}

// The first and the last grapheme cluster of text, which is not empty.
std::string_view FirstCluster(std::string_view text) { return text.substr(0, ClusterSize(text)); }
std::string_view LastCluster(std::string_view text) {
    std::size_t at = 0;
    while (at + ClusterSize(text.substr(at)) < text.size()) at += ClusterSize(text.substr(at));
    return text.substr(at);
}

TEST(TextRulesUtf8, PropertiesOnRandomParagraphs) {
    std::mt19937 rng(1717);
    for (int round = 0; round < 3000; ++round) {
        const bool invalid = rng() % 4 == 0;
        // Each paragraph's text as the rules read it: its words one space
        // apart, its lines one space apart or, next to a character written
        // without spaces, none.
        std::vector<std::string> paragraphs;
        std::string text;
        const int count = 1 + static_cast<int>(rng() % 3);
        for (int p = 0; p < count; ++p) {
            if (p > 0) text += "\n";
            paragraphs.emplace_back();
            std::string& words = paragraphs.back();
            const int lines = 1 + static_cast<int>(rng() % 4);
            for (int l = 0; l < lines; ++l) {
                text.append(rng() % 3, ' ');
                const int count = 1 + static_cast<int>(rng() % 6);
                for (int w = 0; w < count; ++w) {
                    const std::string word = RandomWord(rng, invalid);
                    if (w > 0) {
                        text += rng() % 4 == 0 ? "\t " : " ";
                        words += ' ';
                    } else if (l > 0 && !StartsWithoutSpaces(word) &&
                               !WrittenWithoutSpaces(DecodeUtf8(LastCluster(words)).Point)) {
                        words += ' ';
                    }
                    text += word;
                    words += word;
                }
                text += '\n';
            }
        }
        const Op op = std::vector<Op>{Op::Left, Op::Right, Op::Center}[rng() % 3];
        const auto lm = static_cast<std::int32_t>(rng() % 6);
        const auto rm = lm + 1 + static_cast<std::int32_t>(rng() % 30);
        const std::string result = RunUtf8(op, text, lm, rm);
        const std::string context = Visible(text) + " -> " + Visible(result) + " at " + std::to_string(lm) + ".." +
                                    std::to_string(rm);

        if (!invalid) {
            ASSERT_TRUE(IsValidUtf8(text)) << context;
            ASSERT_TRUE(IsValidUtf8(result)) << context;
        }
        const std::vector<std::vector<std::string_view>> got = Paragraphs(result);
        ASSERT_EQ(got.size(), paragraphs.size()) << context;
        const std::int64_t width = rm - lm;
        for (std::size_t p = 0; p < got.size(); ++p) {
            // The lines put together give the paragraph back, each break at
            // a space or between two clusters.
            std::string_view rest = paragraphs[p];
            std::size_t at = 0;  // where rest starts in the paragraph
            for (std::size_t l = 0; l < got[p].size(); ++l) {
                const std::string_view line = got[p][l];
                ASSERT_FALSE(line.empty()) << context;
                ASSERT_FALSE(IsAsciiWhitespace(line.back())) << "trailing white space: " << context;
                const std::string_view body = line.substr(line.find_first_not_of(' '));
                ASSERT_EQ(rest.substr(0, body.size()), body) << context;
                rest.remove_prefix(body.size());
                at += body.size();
                const bool atSpace = !rest.empty() && rest.front() == ' ';
                if (atSpace) {
                    // Not next to a character written without spaces, where
                    // a line end reads back as no space.
                    rest.remove_prefix(1);
                    ++at;
                    ASSERT_FALSE(WrittenWithoutSpaces(LastClusterStart(body))) << Visible(body) << " | " << context;
                    ASSERT_FALSE(StartsWithoutSpaces(rest)) << Visible(rest) << " | " << context;
                } else if (!rest.empty()) {
                    // Inside a word: at a cluster's end, next to a character
                    // written without spaces, and no line starts with closing
                    // punctuation or small kana or ends with an opening one.
                    const std::string_view whole = paragraphs[p];
                    std::size_t boundary = 0;
                    while (boundary < at) boundary += ClusterSize(whole.substr(boundary));
                    ASSERT_EQ(boundary, at) << "a cluster split: " << context;
                    const char32_t last = DecodeUtf8(LastCluster(body)).Point;
                    const char32_t next = DecodeUtf8(FirstCluster(rest)).Point;
                    ASSERT_TRUE(WrittenWithoutSpaces(last) || WrittenWithoutSpaces(next)) << context;
                    const LineBreakClass starts = LineBreakClassOf(next);
                    for (const LineBreakClass c : {LineBreakClass::CL, LineBreakClass::CP, LineBreakClass::EX,
                                                   LineBreakClass::IS, LineBreakClass::NS})
                        ASSERT_NE(starts, c) << "a line starts with " << LineBreakClassName(c) << ": " << context;
                    ASSERT_NE(LineBreakClassOf(last), LineBreakClass::OP) << context;
                }
                const std::int64_t cells = ClusterTextCells(body);
                // Only one unit, which no place breaks, stands wider: its
                // spaces, if any, are next to characters written without
                // spaces or before a word that would read as a list marker.
                if (cells > width) {
                    for (std::size_t s = body.find(' '); s != std::string_view::npos; s = body.find(' ', s + 1)) {
                        std::string_view word = body.substr(s + 1);
                        std::size_t end = 0;
                        while (end < word.size() && word[end] != ' ' && !StartsWithoutSpaces(word.substr(end))) ++end;
                        ASSERT_TRUE(WrittenWithoutSpaces(LastClusterStart(body.substr(0, s))) ||
                                    StartsWithoutSpaces(word) || ReadsAsListMarker(word.substr(0, end)))
                            << context;
                    }
                } else {
                    ASSERT_LE(ClusterTextCells(line), rm) << context;
                }
                if (op == Op::Left) {
                    ASSERT_EQ(static_cast<std::int64_t>(line.size() - body.size()), lm) << context;
                }
                if (op == Op::Right && cells <= width) {
                    ASSERT_EQ(ClusterTextCells(line), rm) << context;
                }
                // Greedy: the next word would not have fitted (when nothing
                // inside it could break, nor holds it to the word after it).
                if (atSpace && l + 1 < got[p].size()) {
                    const std::size_t space = std::min(rest.find(' '), rest.size());
                    const std::string_view nextWord = rest.substr(0, space);
                    const bool whole = std::none_of(nextWord.begin(), nextWord.end(),
                                                    [](char c) { return static_cast<unsigned char>(c) >= 0xE2; }) &&
                                       (space == rest.size() || !StartsWithoutSpaces(rest.substr(space + 1)));
                    if (whole) {
                        ASSERT_GT(cells + 1 + ClusterTextCells(nextWord), width) << context;
                    }
                }
            }
            ASSERT_TRUE(rest.empty()) << "lost: " << Visible(rest) << " " << context;
        }
        if (op == Op::Left) {
            ASSERT_EQ(Visible(RunUtf8(op, result, lm, rm)), Visible(result)) << "second run: " << context;
        }
    }
}

// A line's last place is looked for from its end back, a character a step
// where the pair decides and forward from such a pair where not: the same
// places, with the same cells, as the walk from the word's start gives,
// wherever the word stops and whatever else it holds.
TEST(TextRulesUtf8, PlacesFromTheEndAreThoseFromTheStart) {
    static const std::string_view kSimple[] = {"漢", "字", "あ", "カ", "。", "、", "「", "」", "ー", "っ",
                                               "！", "（", "）", "，", "ａ", "０", "＄", "％", "ﾞ", "々",
                                               "“", "”", "《", "\"", "(", "!", "😀", "\xAB", "\xBB",
                                               "1", "%", "$", "-", "\xCC\x81"};
    using Place = std::pair<std::size_t, std::int64_t>;
    const auto collect = [](const void* c, std::size_t q, std::int64_t cells) {
        static_cast<std::vector<Place>*>(const_cast<void*>(c))->push_back({q, cells});
        return true;
    };
    const CellMeasure& measure = TextCellMeasure();
    std::mt19937 rng(2612);
    for (int round = 0; round < 3000; ++round) {
        std::string word;
        for (int part = 0; part < 3; ++part) {
            if (rng() % 3 == 0) {
                const std::string other = RandomWord(rng, rng() % 4 == 0);
                word += other;
            }
            for (std::size_t i = rng() % 12; i > 0; --i) word += kSimple[rng() % std::size(kSimple)];
        }
        if (word.empty()) continue;
        // Stop at every cluster boundary, with the code point after it
        // known, and at the end with none.
        for (std::size_t limit = ClusterSize(word);; limit += ClusterSize(std::string_view(word).substr(limit))) {
            const std::size_t next =
                limit < word.size() ? DecodeUtf8(std::string_view(word).substr(limit)).Size : 0;
            const std::string_view text = std::string_view(word).substr(0, limit + next);
            std::vector<Place> forward, backward;
            measure.ForEachPlaceInWord(text, limit, &forward, collect);
            measure.ForEachPlaceInWordFromEnd(text, limit, ClusterTextCells(text.substr(0, limit)), &backward,
                                              collect);
            std::reverse(backward.begin(), backward.end());
            ASSERT_EQ(backward, forward) << Visible(text) << " to " << limit;
            if (limit >= word.size()) break;
        }
    }
}

}  // namespace
}  // namespace tidewick
