// The line-breaking core of every reflow: a paragraph's working text goes
// in a piece at a time, and lines of at most a shape's width come out into a
// TextSink, each as the paragraph's prefix, a pad, the piece and LF. The
// working text is never held whole: a window that fits in the piece just
// fed is read in place; otherwise only enough of it to fill the window is
// carried, so memory stays within about two widths (a word longer than the
// width under BreakRule::Text is held whole until its end is known).
//
// Widths count one byte a column, or as the filler's CellMeasure counts:
// the text rules give UTF-8 characters as a reader sees them (grapheme
// clusters) in display cells, never split (transforms/word_breaks.h). The
// measure is given rather than chosen here, so that the mail program's
// rules, which count bytes, carry no Unicode data with them. What measures a
// text is kept together in line_filler.cpp (Fit, Cells); the rest of the
// core only compares their counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "transforms/line_shape.h"
#include "transforms/text_sink.h"
#include "transforms/utf8.h"

namespace tidewick {

// Where a line breaks, given the working text and a width w (in bytes
// here; in cells alike under a CellMeasure).
enum class BreakRule {
    // The mail program's: after the last space among the first w bytes, the
    // space kept at the end of the line and counted in its width; a word
    // longer than w is cut after exactly w bytes (in cells: after the
    // characters that fit, at least one).
    //   "ab cd" at w 4 -> "ab ", "cd"      "abcdef" at w 4 -> "abcd", "ef"
    Mail,
    // A hard-wrapped file's: at the last space that leaves at most w bytes
    // before it; the space is neither written nor counted. A word longer
    // than w stands whole on a line of its own. Where the measure knows
    // places inside words (CellMeasure::ForEachPlaceInWord: next to a
    // character of a script written without spaces) a line may also end
    // there, and nothing is dropped there;
    // a space next to such a character is no place to break, so that a
    // line end there always reads back as no space (a paragraph's lines
    // join so). Not in format=flowed, whose soft breaks (DelSp=No) would
    // add a space.
    //   "ab cd" at w 5 -> "ab cd"          "ab cd" at w 4 -> "ab", "cd"
    //   "abcdef gh" at w 4 -> "abcdef", "gh"
    //   "漢字かな。" at w 6 -> "漢字か", "な。"   "「漢字」" at w 4 -> "「漢", "字」"
    Text,
};

class LineFiller {
public:
    // cells counts the columns; null: one byte a column.
    LineFiller(Alignment align, BreakRule rule, const CellMeasure* cells, TextSink& out)
        : align_(align), rule_(rule), cells_(cells), out_(out) {}

    // Room for the carried text of a paragraph of about textSize bytes
    // under shapes up to widest wide, so that it never grows piece by piece.
    void Reserve(std::int64_t widest, std::size_t textSize);

    // A new paragraph: its first line takes the first shape, every later one
    // the later shape; prefix (no LF) starts every line, before the pad, and
    // must outlive the paragraph.
    void Start(const LineShape& first, const LineShape& later, std::string_view prefix = {});

    // Appends piece to the working text and puts every line that is complete
    // once it is there. mayHoldLf says whether piece may hold an LF, which
    // the sink then writes as it writes a line end.
    void Feed(std::string_view piece, bool mayHoldLf = false);

    // Under BreakRule::Text, no line but a paragraph's first starts with a
    // word for which word(w) holds: the line before keeps it, wider than the
    // width if it must be. The filler then takes whole words: a piece never
    // ends inside one, and a space that ends what was fed waits for the word
    // after it.
    void NeverStartALineWith(bool (*word)(std::string_view)) { noLineStart_ = word; }

    // Lines as format=flowed writes them (DelSp=No): a line that breaks
    // inside a paragraph ends in one space, which counts in its width, and
    // a line without a prefix that would start with a space, '>' or "From "
    // gets one space before it, which counts in the width before a pad
    // (a first word that starts with '>' or "From " takes one column past
    // it). Meant for left alignment.
    //   "ab cd" at w 4 -> "ab ", "cd"      ">a b" at w 4 -> " >a ", "b"
    void WriteFlowed() { flowed_ = true; }

    // Puts the rest of the working text as the paragraph's last line, which
    // ends with LF when lineEnd. The rest may be empty: a line of the prefix
    // and the pad alone.
    void Finish(bool lineEnd = true);

private:
    // Where a line ends: it takes the first Put bytes of the working text,
    // and the next line starts after Drop (the space between them dropped;
    // inside a word Put == Drop).
    struct Break {
        std::size_t Put;
        std::size_t Drop;
        bool operator==(const Break& b) const { return Put == b.Put && Drop == b.Drop; }
        bool operator!=(const Break& b) const { return !(*this == b); }
    };
    static constexpr std::size_t kWait = std::string_view::npos - 1;
    static constexpr Break kNoBreak{std::string_view::npos, std::string_view::npos};
    // Whether to say yet: the place depends on text not fed.
    static constexpr Break kWaitBreak{kWait, kWait};

    const LineShape& CurrentShape() const { return lineOut_ ? later_ : first_; }
    // piece is cells wide.
    void PutLine(std::string_view piece, std::int64_t cells, bool mayHoldLf, bool lineEnd, bool soft);
    // How many columns a line of shape holds before its line end.
    std::int64_t TextWidth(const LineShape& shape) const;
    // bytes, cells wide, join the carried text.
    void Carry(std::string_view bytes, std::int64_t cells, bool mayHoldLf);
    // The first n carried bytes, cells wide, are put.
    void DropCarried(std::size_t n, std::int64_t cells);
    // The measure: how wide text stands, and the longest start of it that
    // is at most width wide.
    std::int64_t Cells(std::string_view text) const;
    Utf8Span Fit(std::string_view text, std::int64_t width) const;
    std::size_t FirstCharSize(std::string_view text) const;
    // Where a line may break: the last place in window (a start of from,
    // windowCells wide) that leaves at most w columns before it, or the
    // first in from at or after start, skipping those before a word
    // noLineStart_ refuses; after is what follows from in the working text,
    // and before what precedes it. Either gives kWaitBreak when what decides
    // it was not fed yet.
    Break LastBreak(std::string_view window, std::int64_t windowCells, std::int64_t w, std::string_view from,
                    std::string_view after) const;
    Break NextBreak(std::string_view from, std::size_t start, std::string_view after,
                    std::string_view before = {}) const;
    bool MayBreakBefore(std::string_view from, std::size_t at, std::string_view after) const;
    // Whether the space at from[p] is a place to break, and when it is the
    // last thing fed, whether to wait for what follows it.
    bool SpaceBreaks(std::string_view from, std::size_t p, std::string_view after, std::string_view before = {}) const;
    bool SpaceWaits(std::string_view from, std::size_t p, std::string_view after) const;
    // Whether the word from[start, end) may hold a place to break, at a
    // glance (CellMeasure::MayHoldPlaces on it and what follows it).
    bool MayHoldPlace(std::string_view from, std::size_t start, std::size_t end, std::string_view after) const;
    // Breaks inside words: under BreakRule::Text, when the measure knows
    // where, not flowed.
    bool BreaksInsideWords() const {
        return rule_ == BreakRule::Text && cells_ != nullptr && cells_->ForEachPlaceInWord != nullptr && !flowed_;
    }
    // The places inside the word from[start, end) (no space in it) where a
    // line may break, in order: each q (start < q <= end) goes to found
    // with the cells of from[start, q), until found returns false. Gives
    // false when whether end is such a place depends on text not fed.
    // context is the start of the word before from[start], read for the
    // rules that look back (its cells then count too). Given wordCells, the
    // cells of from[start, end), the places come from the last back
    // instead (no context then).
    template <typename Found>
    bool ForEachBreakInWord(std::string_view from, std::size_t start, std::size_t end, std::string_view after,
                            Found found, std::string_view context = {}, std::int64_t wordCells = -1) const;

    Alignment align_;
    BreakRule rule_;
    const CellMeasure* cells_;
    TextSink& out_;
    LineShape first_{0, 1};
    LineShape later_{0, 1};
    std::string_view prefix_;
    // The working text not yet put: carried_ from carriedStart_, then the
    // piece being fed.
    std::string carried_;
    std::size_t carriedStart_ = 0;
    std::int64_t carriedCells_ = 0;  // how wide the carried text not yet put stands
    bool carriedMayHoldLf_ = false;
    bool lineOut_ = false;
    bool flowed_ = false;
    bool ending_ = false;            // Finish: nothing more comes after the working text
    mutable std::string lookahead_;  // a word's end and the character after it, when they lie in two places
    bool (*noLineStart_)(std::string_view) = nullptr;  // a line of this paragraph is out: the later shape applies
};

}  // namespace tidewick
