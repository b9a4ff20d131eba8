// Grapheme clusters, their cells and line break opportunities on UTF-8
// text; unicode_data_test.cpp holds them to Unicode's own test files.
#include "transforms/unicode_break.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_files.h"
#include "transforms/utf8.h"

namespace tidewick {
namespace {

using test::Visible;

// ---------------------------------------------------------------------------
// Clusters and their cells

struct ClusterCase {
    const char* why;
    std::string_view cluster;
    int cells;
};

const ClusterCase kClusterCases[] = {
    {"a family: man ZWJ woman ZWJ girl", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 2},
    {"a flag: two regional indicators", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 2},
    {"thumbs up with a skin tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 2},
    {"a heart with VS16", "\xE2\x9D\xA4\xEF\xB8\x8F", 2},
    {"a heart alone", "\xE2\x9D\xA4", 1},
    {"a heart ZWJ fire: a ZWJ sequence with no VS16", "\xE2\x9D\xA4\xE2\x80\x8D\xF0\x9F\x94\xA5", 2},
    {"a keycap: # VS16 U+20E3", "#\xEF\xB8\x8F\xE2\x83\xA3", 2},
    {"e and a combining acute", "e\xCC\x81", 1},
    {"a Hangul syllable from jamo", "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8", 2},
    {"a lone combining acute", "\xCC\x81", 0},
    {"an invalid byte", "\xFF", 1},
    {"a wide ideograph and a mark", "\xE6\xBC\xA2\xCC\x81", 2},
    {"Devanagari ka and a spacing vowel sign", "\xE0\xA4\x95\xE0\xA4\xBE", 1},
    {"halfwidth ka and its voiced sound mark", "\xEF\xBD\xB6\xEF\xBE\x9E", 1},
    {"CR LF", "\r\n", 1},
    {"an Arabic number sign before a digit", "\xD8\x80\xD9\xA1", 1},
};

TEST(Clusters, CellsOfClusters) {
    for (const ClusterCase& c : kClusterCases) {
        // ClusterSize returning the whole length shows that the case is exactly one cluster, so
        // the cell checks after it measure a single cluster.
        EXPECT_EQ(ClusterSize(c.cluster), c.cluster.size()) << c.why << ": one cluster";
        EXPECT_EQ(ClusterCells(c.cluster), c.cells) << c.why;
        // ClusterTextCells measures whole texts, so on a one-cluster text it has to agree with
        // ClusterCells.
        EXPECT_EQ(ClusterTextCells(c.cluster), c.cells) << c.why;
        // Between letters, and past the sixteen bytes of the Latin fast path.
        const std::string text = "abcdefghijklmnopq" + std::string(c.cluster) + "z";
        // The 17 letters and the trailing "z" add 18 cells. For example, the heart with VS16 gives
        // 18 + 2 = 20.
        EXPECT_EQ(ClusterTextCells(text), 18 + c.cells) << c.why;
        // A fit never splits the cluster: it stops before it or after it.
        for (std::int64_t width = 0; width <= 20; ++width) {
            // Every width from 0 to 20 is tried, which covers the spots before, inside and past
            // the case's cluster.
            const Utf8Span fit = ClusterFit(text, width);
            // The cluster starts at byte 17, right after the 17 single-byte letters, so this is
            // the byte just past it.
            const std::size_t after = 17 + c.cluster.size();
            // A fit may end at or before the cluster's first byte, or at or after its last byte,
            // but nowhere between.
            EXPECT_TRUE(fit.Bytes <= 17 || fit.Bytes >= after) << c.why << " at width " << width;
            // Below 17 the fit stops among the letters at `width` cells. Until the cluster fits,
            // it stays at 17. After that it takes up to all 18 + cells. With cells = 2: width 18
            // gives 17, width 19 gives 19 and width 20 gives 20.
            const std::int64_t expected = width < 17             ? width
                                          : width < 17 + c.cells ? 17
                                                                 : std::min<std::int64_t>(width, 18 + c.cells);
            EXPECT_EQ(fit.Cells, expected) << c.why << " at width " << width;
        }
    }
}

struct SizeCase {
    const char* why;
    std::string_view text;
    std::size_t size;
};

// Each entry gives only the byte length of the first cluster, so the bytes after it test where
// that cluster must stop. For example, three four-byte regional indicators yield 8 for the first
// pair, and CR LF before "x" yields 2.
const SizeCase kSizeCases[] = {
    {"an invalid byte stands alone, even before a mark", "\xFF\xCC\x81", 1},
    {"a lead without its continuation", "\xC3z", 1},
    {"a mark after an invalid byte is a cluster of its own", "\xCC\x81\xFF", 2},
    {"three regional indicators: a pair, then one", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB", 8},
    {"CR LF, then a letter", "\r\nx", 2},
    {"LF CR: two", "\n\r", 1},
    {"a ZWJ after a letter joins it, the emoji after it does not", "a\xE2\x80\x8D\xF0\x9F\x98\x80", 4},
};

TEST(Clusters, SizesAtTheEdges) {
    for (const SizeCase& c : kSizeCases) EXPECT_EQ(ClusterSize(c.text), c.size) << c.why << ": " << Visible(c.text);
}

// The sum of the clusters' cells, one cluster at a time.
std::int64_t ClusterByCluster(std::string_view text) {
    std::int64_t cells = 0;
    // `size` is set in the body before `remove_prefix` uses it. ClusterSize must return at least
    // one byte for non-empty text, or this loop would never end.
    for (std::size_t size; !text.empty(); text.remove_prefix(size)) {
        size = ClusterSize(text);
        // Each cluster is measured alone, which makes this the reference the whole-text measure is
        // compared against.
        cells += ClusterCells(text.substr(0, size));
    }
    return cells;
}

// Pieces that join in every way the rules know, and ones that do not, with
// enough plain text between them for the fast paths to run.
const std::string_view kPieces[] = {
    "a",
    " ",
    "abcdefghijklmnopqrstu",
    "\xC3\xA9",
    "\xCC\x81",
    "\xE6\xBC\xA2",
    "\xF0\x9F\x98\x80",
    "\xE2\x80\x8D",
    "\xEF\xB8\x8F",
    "\xE2\x9D\xA4",
    "\xF0\x9F\x8F\xBD",
    "\xF0\x9F\x87\xA9",
    "\xE1\x84\x80",
    "\xE1\x85\xA1",
    "\xE1\x86\xA8",
    "\xEA\xB0\x80",
    "\xE0\xA4\x95",
    "\xE0\xA4\xBE",
    "\xD8\x80",
    "\r",
    "\n",
    "\xEF\xBE\x9E",
    "\xFF",
    "\xC3",
    "\xA9",
    "\t",
    "\xC2\xA9",
};

TEST(Clusters, TextCellsAreTheSumOfTheClusters) {
    // The fixed seed rebuilds the same 4000 texts on every run, so a failing text can be
    // reproduced.
    std::mt19937 rng(29);
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        // Up to 29 pieces, including none, so the empty text is covered too.
        const std::size_t count = rng() % 30;
        for (std::size_t i = 0; i < count; ++i) text += kPieces[rng() % std::size(kPieces)];
        const std::int64_t cells = ClusterByCluster(text);
        // ClusterTextCells may take fast paths over plain text, but it must still equal the sum
        // over separately measured clusters.
        ASSERT_EQ(ClusterTextCells(text), cells) << Visible(text);

        const auto width = static_cast<std::int64_t>(rng() % 60);
        const Utf8Span fit = ClusterFit(text, width);
        const std::string_view start = std::string_view(text).substr(0, fit.Bytes);
        // A fit never takes more cells than the width allows, even when that leaves it empty.
        ASSERT_LE(fit.Cells, width) << Visible(text);
        // The fit's cell count is exactly the sum of the clusters inside its bytes.
        ASSERT_EQ(ClusterByCluster(start), fit.Cells) << Visible(text) << " at " << width;
        // It ends at a cluster boundary, and the next cluster would not fit.
        std::size_t at = 0;
        while (at < fit.Bytes) at += ClusterSize(std::string_view(text).substr(at));
        ASSERT_EQ(at, fit.Bytes) << Visible(text) << " at " << width;
        if (fit.Bytes < text.size()) {
            const std::string_view rest = std::string_view(text).substr(fit.Bytes);
            // The fit is as long as it can be: the next cluster would exceed the width. So a
            // zero-cell cluster right after a fit always gets taken into it.
            ASSERT_GT(fit.Cells + ClusterCells(rest.substr(0, ClusterSize(rest))), width)
                << Visible(text) << " at " << width;
        }
    }
}

// Every code point after Latin text, and before and after the characters
// that join: the measure's table of characters that stand alone agrees with
// the clusters the rules make.
TEST(Clusters, EveryCodePointMeasuresAsItsClusters) {
    // Nothing, then a combining acute, VS16, ZWJ and a skin tone modifier: the joiners named in
    // the first table.
    const std::string_view kAround[] = {"", "\xCC\x81", "\xEF\xB8\x8F", "\xE2\x80\x8D", "\xF0\x9F\x8F\xBD"};
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        // Surrogates are skipped because EncodeUtf8 is not asked to encode them.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        char bytes[4];
        const std::string_view c = EncodeUtf8(cp, bytes);
        for (std::string_view after : kAround) {
            // "ab" in front and "z" after place each code point inside Latin text, so the
            // measure's table and its fast paths run around it.
            const std::string text = "ab" + std::string(c) + std::string(after) + "z";
            // On a mismatch, the code point is printed in hex.
            ASSERT_EQ(ClusterTextCells(text), ClusterByCluster(text)) << std::hex << static_cast<std::uint32_t>(cp);
        }
    }
}

// ---------------------------------------------------------------------------
// Line breaks

struct Opportunity {
    // `at` is the byte offset before which a line may break. `mandatory` marks a break that has to
    // be taken.
    std::size_t at;
    bool mandatory;
    bool operator==(const Opportunity& o) const { return at == o.at && mandatory == o.mandatory; }
};

// Opportunities collects every offset Next reports before the end. The end itself is never
// recorded, so the expected lists below never include text.size().
std::vector<Opportunity> Opportunities(std::string_view text) {
    LineBreakScanner scanner(text);
    std::vector<Opportunity> found;
    for (;;) {
        bool mandatory = false;
        // Next both returns the offset and writes, through the pointer, whether the break is
        // mandatory.
        const std::size_t at = scanner.Next(&mandatory);
        // On empty text, the first Next already returns 0, which equals the size, so the result is
        // empty.
        if (at == text.size()) break;
        found.push_back({at, mandatory});
    }
    return found;
}

struct BreakCase {
    const char* why;
    std::string_view text;
    std::vector<Opportunity> breaks;
};

// Breaks fall after spaces, so "ab cd  ef" breaks at 3 and 7. In "ab\ncd\r\nef", CR LF is kept
// together and gives a mandatory break at 7. The four flags break only at 8, between pairs. A
// string literal is split after "\xCC\x81" and after "\xFF" because a hex escape takes every hex
// digit that follows, and "b" would otherwise become part of it.
const BreakCase kBreakCases[] = {
    {"after spaces", "ab cd  ef", {{3, false}, {7, false}}},
    {"a hyphen", "well-known", {{5, false}}},
    {"after each ideograph", "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\xA7", {{3, false}, {6, false}}},
    {"not before the ideographic full stop", "\xE6\xBC\xA2\xE3\x80\x82\xE5\xAD\x97", {{6, false}}},
    {"a line end must break", "ab\ncd\r\nef", {{3, true}, {7, true}}},
    {"never between a space and its combining mark",
     "a \xCC\x81"
     "b",
     {}},
    {"never inside an emoji with a skin tone", "\xE6\xBC\xA2\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", {{3, false}}},
    {"a number with its currency and percent", "$(12.50)% x", {{10, false}}},
    {"no break before a closing bracket after spaces", "(a )", {}},
    {"an invalid byte is a letter",
     "a\xFF"
     "b c",
     {{4, false}}},
    {"flags pair up", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", {{8, false}}},
};

TEST(LineBreaks, OpportunitiesOfTexts) {
    for (const BreakCase& c : kBreakCases) {
        const std::vector<Opportunity> got = Opportunities(c.text);
        // The sizes are compared first, then the shared prefix entry by entry, so a wrong count
        // still shows which offsets differ.
        EXPECT_EQ(got.size(), c.breaks.size()) << c.why;
        for (std::size_t i = 0; i < std::min(got.size(), c.breaks.size()); ++i) {
            EXPECT_EQ(got[i].at, c.breaks[i].at) << c.why;
            EXPECT_EQ(got[i].mandatory, c.breaks[i].mandatory) << c.why;
        }
    }
}

TEST(LineBreaks, TheEndSaysWhetherALineEndCameLast) {
    // "a\n" followed by a combining mark is expected to end without a line end. The empty text is
    // expected to end without one as well.
    for (auto [text, mandatory] : {std::pair<std::string_view, bool>{"ab\n", true},
                                   {"ab\r", true},
                                   {"ab", false},
                                   {"a\n\xCC\x81", false},
                                   {"", false}}) {
        LineBreakScanner scanner(text);
        // The flag starts as the opposite of the expected value, so the check fails unless the
        // final Next call writes it.
        bool got = !mandatory;
        // The flag left by the call that returns text.size() tells whether a line end came right
        // before the end of the text.
        while (scanner.Next(&got) < text.size()) {
        }
        EXPECT_EQ(got, mandatory) << Visible(text);
        // Further calls, here without a flag pointer, keep returning text.size().
        EXPECT_EQ(scanner.Next(), text.size()) << "and stays there";
    }
}

// The classes are checked after LB1 resolution: AI and XX become AL (private use is XX); SA
// becomes CM for Mn and AL for Lo; CJ becomes NS. Each message names the class the data gives
// before resolution.
TEST(LineBreaks, ClassesAfterLb1) {
    EXPECT_EQ(LineBreakClassOf(U'a'), LineBreakClass::AL);
    EXPECT_EQ(LineBreakClassOf(0x00A7), LineBreakClass::AL) << "AI";
    EXPECT_EQ(LineBreakClassOf(0xE000), LineBreakClass::AL) << "XX, private use";
    EXPECT_EQ(LineBreakClassOf(0x0E01), LineBreakClass::AL) << "SA, Lo";
    EXPECT_EQ(LineBreakClassOf(0x0E31), LineBreakClass::CM) << "SA, Mn";
    EXPECT_EQ(LineBreakClassOf(0x3041), LineBreakClass::NS) << "CJ";
    EXPECT_EQ(LineBreakClassOf(0x6F22), LineBreakClass::ID);
    // A value past U+10FFFF still gets a class, namely AL.
    EXPECT_EQ(LineBreakClassOf(0x110000), LineBreakClass::AL) << "past Unicode";
    // The names are the data files' abbreviations, which lets the data test compare them as
    // strings.
    EXPECT_EQ(LineBreakClassName(LineBreakClass::ZWJ), "ZWJ");
}

// An opportunity is decided by the text up to it and the code point after
// it: a scanner given only that much finds it too, and no other there.
// (LB25 between PR or PO and OP or HY looks further; the pieces hold no PR
// or PO.)
TEST(LineBreaks, AnOpportunityNeedsOnlyTheCodePointAfterIt) {
    // No piece here is PR or PO, so the one rule that looks further ahead never applies.
    const std::string_view kLinePieces[] = {"a",
                                            " ",
                                            "-",
                                            "\xE6\xBC\xA2",
                                            "\xCC\x81",
                                            "\xE2\x80\x8D",
                                            "(",
                                            ")",
                                            "1",
                                            ".",
                                            "\xE3\x80\x82",
                                            "\n",
                                            "\r",
                                            "\xF0\x9F\x87\xA9",
                                            "\xF0\x9F\x91\x8D",
                                            "\xF0\x9F\x8F\xBD",
                                            "\"",
                                            "\xE2\x80\x94",
                                            "\xC2\xA0",
                                            "\xE2\x80\x8B",
                                            "\xFF",
                                            "!"};
    // A fixed seed gives a reproducible set of 2000 texts.
    std::mt19937 rng(41);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const std::size_t count = rng() % 16;
        for (std::size_t i = 0; i < count; ++i) text += kLinePieces[rng() % std::size(kLinePieces)];
        const std::vector<Opportunity> whole = Opportunities(text);
        // Offset 0 is never an opportunity. Continuation bytes are skipped, so p always lands on
        // the start of a code point.
        for (std::size_t p = 1; p < text.size(); ++p) {
            if ((static_cast<unsigned char>(text[p]) & 0xC0) == 0x80) continue;
            // The prefix ends right after the code point that starts at p, so the scanner sees the
            // text before p plus exactly one code point after it.
            const std::size_t next = p + DecodeUtf8(std::string_view(text).substr(p)).Size;
            LineBreakScanner prefix(std::string_view(text).substr(0, next));
            std::size_t at;
            bool mandatory = false;
            // The prefix scanner is advanced until it reaches p or goes past it. If p is no
            // opportunity, it returns a later offset, at most the prefix's end.
            while ((at = prefix.Next(&mandatory)) < p) {
            }
            const auto found =
                std::find_if(whole.begin(), whole.end(), [&](const Opportunity& o) { return o.at == p; });
            // The prefix scanner stops on p exactly when the whole-text scanner lists p.
            ASSERT_EQ(at == p, found != whole.end()) << Visible(text) << " at " << p;
            if (at == p) {
                // When both scanners find p, they must agree on whether the break is mandatory.
                ASSERT_EQ(mandatory, found->mandatory) << Visible(text) << " at " << p;
            }
        }
    }
}

// Between two characters of the classes it judges, PairBreak is the
// scanner's verdict whatever stands around them; for any other pair it
// declines.
TEST(LineBreaks, PairBreakIsTheScannersVerdictInAnyText) {
    // The verdict is 1 for a break, 0 for no break, and -1 when PairBreak declines to judge the
    // pair.
    const struct {
        const char* why;
        char32_t before, after;
        int verdict;
    } kCases[] = {
        {"two ideographs", U'漢', U'字', 1},
        {"kana before an ideographic full stop (CL)", U'な', U'。', 0},
        {"after an opening corner bracket (OP)", U'「', U'漢', 0},
        {"before a small kana (CJ, resolved to NS)", U'か', U'っ', 0},
        {"before a fullwidth exclamation mark (EX)", U'字', U'！', 0},
        {"after a closing bracket, an ideograph", U'」', U'漢', 1},
        {"Latin letters: the scanner's to judge", U'a', U'b', -1},
        {"a fullwidth dollar sign (PR)", U'漢', U'＄', -1},
        {"before a quotation mark (QU)", U'字', U'“', 0},
        {"a voiced sound mark that joins its kana", U'ｶ', U'ﾞ', -1},
    };
    // The fixed pairs pin down each of the three verdicts.
    for (const auto& c : kCases) EXPECT_EQ(PairBreak(c.before, c.after), c.verdict) << c.why;

    // This local array hides the namespace-level kPieces. It mixes CJK punctuation and letters
    // with Latin characters, joiners and an emoji, so that judged pairs appear next to every kind
    // of neighbour.
    const std::string_view kPieces[] = {"漢", "字", "あ", "。", "、", "「", "」", "ー", "っ", "！", "（", "）",
                                        "，", "々", "ａ", "０", "＄", "％", "ﾞ", "a", "1", " ", "(", "-",
                                        "\"", "“", "”", "\xCC\x81", "\xE2\x80\x8D", "\xE2\x80\x8B", "\xD8\x80", "😀"};
    std::mt19937 rng(1415);
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        // Each text has between 2 and 13 pieces, so it always has at least one adjacent pair.
        for (std::size_t i = 2 + rng() % 12; i > 0; --i) text += kPieces[rng() % std::size(kPieces)];
        const std::vector<Opportunity> opportunities = Opportunities(text);
        // The walk starts after the first code point, with `before` holding that code point's
        // value.
        std::size_t p = DecodeUtf8(text).Size;
        for (char32_t before = DecodeUtf8(text).Point; p < text.size();) {
            const Utf8Char after = DecodeUtf8(std::string_view(text).substr(p));
            const int verdict = PairBreak(before, after.Point);
            // Declined pairs are skipped. For a judged pair, the scanner must break at p exactly
            // when the verdict is 1, whatever surrounds the pair.
            if (verdict >= 0) {
                const bool found = std::any_of(opportunities.begin(), opportunities.end(),
                                               [&](const Opportunity& o) { return o.at == p; });
                ASSERT_EQ(verdict == 1, found) << Visible(text) << " at " << p;
            }
            // Advancing one code point makes the current `after` the next `before`, so every
            // adjacent pair is checked once.
            before = after.Point;
            p += after.Size;
        }
    }
}

}  // namespace
}  // namespace tidewick
