// Unicode's segmentation of UTF-8 text (Unicode 15.0): extended grapheme
// clusters (UAX #29) and line break opportunities (UAX #14). A byte that
// begins no well-formed sequence (as DecodeUtf8 reads it) is a cluster of
// its own, of line break class AL.
//
// The properties come from the Unicode data (unicode_break_tables.inc, made
// by scripts/make-break-tables.py).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "transforms/utf8.h"

namespace tidewick {

namespace unicode_break_detail {
// UAX #29's view of the text read so far (unicode_break.cpp reads it).
struct GraphemeState {
    static constexpr std::uint8_t kAfterPictographic = 1;
    static constexpr std::uint8_t kAfterZwj = 2;
    std::uint8_t Last = 3;       // the last code point's Grapheme_Cluster_Break; Control before any
    std::uint8_t Emoji = 0;      // how far Extended_Pictographic Extend* ZWJ has matched the end (GB11)
    std::uint32_t Regional = 0;  // how many regional indicators end the text (GB12, GB13)
};
}  // namespace unicode_break_detail

// The Unicode version of the data the segmentation follows: "15.0.0".
std::string_view BreakUnicodeVersion();

// The byte length of the extended grapheme cluster that starts text (not empty).
//   ClusterSize("e\xCC\x81x") == 3    ClusterSize("\r\nx") == 2    ClusterSize("\xFF\xCC\x81") == 1
std::size_t ClusterSize(std::string_view text);

// How many cells a cluster stands in: 2 for an emoji presentation sequence
// (a first character with Emoji_Presentation, or one with Emoji followed by
// U+FE0F), an emoji ZWJ sequence (Extended_Pictographic ... ZWJ
// Extended_Pictographic) or a flag (two regional indicators); otherwise
// the CellWidth of its first code point that takes room, 0 when none does
// (so a base with combining marks is its base's width, a lone combining
// mark 0, and a prepended format character such as U+0600 lends its
// cluster the width of the character it stands before).
int ClusterCells(std::string_view cluster);

// How wide text stands, cluster by cluster; and the longest start of text
// at most width cells wide that ends at a cluster boundary ({0,0} when the
// first cluster is wider than width). Same shapes as Utf8Cells/Utf8Fit.
//   ClusterTextCells("\xE2\x9D\xA4\xEF\xB8\x8F") == 2 (U+2764 U+FE0F)
//   ClusterFit("ae\xCC\x81z", 2) == {4, 2}
std::int64_t ClusterTextCells(std::string_view text);
Utf8Span ClusterFit(std::string_view text, std::int64_t width);

// UAX #14 classes. LineBreakClassOf gives them after LB1's resolution (AI,
// SG, XX -> AL; SA -> CM when its general category is Mn or Mc, else AL;
// CJ -> NS), so never AI, CJ, SA, SG or XX.
enum class LineBreakClass : std::uint8_t {
    AI,
    AL,
    B2,
    BA,
    BB,
    BK,
    CB,
    CJ,
    CL,
    CM,
    CP,
    CR,
    EB,
    EM,
    EX,
    GL,
    H2,
    H3,
    HL,
    HY,
    ID,
    IN,
    IS,
    JL,
    JT,
    JV,
    LF,
    NL,
    NS,
    NU,
    OP,
    PO,
    PR,
    QU,
    RI,
    SA,
    SG,
    SP,
    SY,
    WJ,
    XX,
    ZW,
    ZWJ,
};
LineBreakClass LineBreakClassOf(char32_t cp);

// The class's two letters as UAX #14 writes them: "AL", "ZWJ".
std::string_view LineBreakClassName(LineBreakClass c);

// Whether a line may break between two characters side by side, read
// without the text around them, where that is enough: both of grapheme
// cluster break Other (so a cluster boundary lies between them) and of
// classes ID, CL, CP, OP, NS, EX or QU, for which UAX #14's rules look at the
// pair alone, whatever comes before or after it. 1 when the scanner finds
// an opportunity there, 0 when not; -1 for any other pair, which only the
// scanner can judge. A walk from a line's end back takes it between
// ideographs, kana and their punctuation.
//   PairBreak(U'漢', U'字') == 1    PairBreak(U'漢', U'。') == 0    PairBreak(U'a', U'b') == -1
int PairBreak(char32_t before, char32_t after);

// Walks text and gives its line break opportunities as UAX #14 (15.0, rules
// LB2-LB31; LB25 as its regular expression, the tailoring of numbers that
// Unicode's own tests use) allows them: byte offsets 0 < p < text.size(),
// increasing, never inside a grapheme cluster (so never between a space and
// a combining mark after it, which LB10 alone would allow).
//
// The opportunity at p depends on text[0 .. p] and the code point after p,
// with one exception: after PR or PO before OP or HY, LB25 keeps the two
// together only when a number follows the OP or HY (past its combining
// marks), so that opportunity needs the next code point but one, or more.
class LineBreakScanner {
public:
    explicit LineBreakScanner(std::string_view text);

    // The next opportunity, or text.size() when there is none left.
    // mandatory says whether a line must break there (after BK, CR, LF, NL;
    // at text.size(), whether the text ends with one of those).
    std::size_t Next(bool* mandatory = nullptr);

private:
    std::string_view text_;
    std::size_t at_ = 0;  // where the code point after the last one read starts

    // The line break rules' view of the text so far; classes as the rules
    // see them after LB9 and LB10 (a mark takes its base's class).
    LineBreakClass before_;            // the code point before the last one read, or its base
    LineBreakClass last_;              // the last one read
    LineBreakClass lastSolid_;         // the last that is not SP
    bool lastIsZwj_ = false;           // the very last code point was ZWJ (LB8a)
    bool lastWide_ = false;            // last_ is East Asian F, W or H (LB30)
    bool lastPictographicCn_ = false;  // last_ is an unassigned Extended_Pictographic (LB30b)
    std::uint32_t regionalRun_ = 0;    // how many RI end the text so far (LB30a)
    std::uint8_t number_ = 0;          // how far LB25's expression has matched the text's end
    unicode_break_detail::GraphemeState graphemes_;

    int PairVerdict(LineBreakClass c, std::uint16_t properties) const;
};

}  // namespace tidewick
