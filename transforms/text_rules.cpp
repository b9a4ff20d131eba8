#include "transforms/text_rules.h"

#include <algorithm>
#include <string>

#include "transforms/byte_scan.h"
#include "transforms/line_filler.h"
#include "transforms/operations.h"
#include "transforms/text.h"
#include "transforms/unicode_break.h"
#include "transforms/word_breaks.h"
#include "transforms/whole_text.h"

namespace tidewick {
namespace {

// f(line, lineEnd) for each line of text: the bytes before its line end
// (an LF and the CRs right before it), or up to the end when the last line
// has none.
template <typename F>
void ForEachLine(std::string_view text, F f) {
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        if (lf == std::string_view::npos) {
            f(text, false);
            return;
        }
        f(StripTrailing(text.substr(0, lf), '\r'), true);
        text.remove_prefix(lf + 1);
    }
}

// Whether line holds nothing but blanks: Add Indents and Insert Bullets
// leave it as it is, so that no line of theirs ends in a blank.
bool IsBlankLine(std::string_view line) {
    for (const char c : line) {
        if (!IsBlank(c)) return false;
    }
    return true;
}

void PutLine(std::string_view line, bool lineEnd, TextSink& out) {
    out.PutPlain(line);
    if (lineEnd) out.Put('\n');
}

// --- Paragraphs --------------------------------------------------------------

// A line as the reflows read it.
struct ReadLine {
    std::int64_t Depth;       // the '>' marks it begins with
    std::string_view Prefix;  // the marks, the spaces between them, at most one space after the last
    std::string_view Rest;    // what follows the prefix
    std::int64_t Indent;      // the columns of the blanks that start Rest, tab stops every 8
    std::string_view Text;    // Rest without its leading and trailing white space
};

// ReadLine's fields for content after the prefix.
ReadLine WithContent(std::int64_t depth, std::string_view prefix, std::string_view rest) {
    std::int64_t indent = 0;
    std::size_t k = 0;
    for (; k < rest.size() && IsBlank(rest[k]); ++k) indent = rest[k] == '\t' ? (indent / 8 + 1) * 8 : indent + 1;
    while (k < rest.size() && IsAsciiWhitespace(rest[k])) ++k;
    return {depth, prefix, rest, indent, StripTrailingWhitespace(rest.substr(k))};
}

//   "> > a b" -> {2, "> > ", "a b", 0, "a b"}    ">>  a" -> {2, ">> ", " a", 1, "a"}
//   " > a" -> {0, "", " > a", 1, "> a"}
ReadLine Read(std::string_view line) {
    std::size_t i = 0;
    std::int64_t depth = 0;
    while (i < line.size() && line[i] == '>') {
        ++depth;
        ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] == ' ') ++j;
        if (j < line.size() && line[j] == '>') {
            i = j;
        } else {
            if (j > i) ++i;
            break;
        }
    }
    return WithContent(depth, line.substr(0, i), line.substr(i));
}

// A line as format=flowed reads it: the depth is the count of '>' that
// begin it (the prefix is those marks alone), one space after them is
// stuffing and taken off, and Rest is the rest.
//   "> > a" -> {1, ">", "> a", 0, "> a"}    " From x" -> {0, "", "From x", 0, "From x"}
ReadLine ReadFlowed(std::string_view line) {
    std::size_t depth = 0;
    while (depth < line.size() && line[depth] == '>') ++depth;
    const std::size_t from = depth < line.size() && line[depth] == ' ' ? depth + 1 : depth;
    return WithContent(static_cast<std::int64_t>(depth), line.substr(0, depth), line.substr(from));
}

// The length of the list marker that starts text (which does not start
// with white space), or 0: a bullet, one to three digits and '.' or ')',
// or a letter and ')', then white space or the end.
//   "- a" -> 1    "12) a" -> 3    "b)" -> 2    "-a" -> 0    "2026. a" -> 0    "A. Smith" -> 0
std::size_t ListMarkerSize(std::string_view text) {
    std::size_t n = 0;
    if (text.substr(0, 3) == "\xE2\x80\xA2") {
        n = 3;
    } else if (!text.empty() && (text[0] == '-' || text[0] == '*' || text[0] == '+')) {
        n = 1;
    } else {
        while (n < text.size() && n < 4 && text[n] >= '0' && text[n] <= '9') ++n;
        const bool letter = n == 0 && !text.empty() && ((text[0] | 0x20) >= 'a' && (text[0] | 0x20) <= 'z');
        if (letter) n = 1;
        if (n == 0 || n > 3 || n >= text.size()) return 0;
        if (!(text[n] == ')' || (!letter && text[n] == '.'))) return 0;
        ++n;
    }
    return n == text.size() || IsAsciiWhitespace(text[n]) ? n : 0;
}

// A signature starts at a line that, after its quote prefix, is "-- " or "--".
bool IsSignatureRest(std::string_view rest) { return rest == kSignatureLine || rest == "--"; }

// Whether a line read as flowed (ReadFlowed) ends in a soft break: its Rest
// ends in a space and is not the signature's "-- ".
bool SoftBreak(const ReadLine& r) { return !r.Rest.empty() && r.Rest.back() == ' ' && !IsSignatureRest(r.Rest); }

// Where a paragraph's lines stand, before its prefix takes its part of the
// width, and whether a list item's later lines hang at its first word.
struct Layout {
    std::int64_t Left, Right, Hanging;
    bool HangOn;
    bool KeepsItemIndent;  // items stand at their indentation (Left Align, Fill Paragraph)
    bool ItemLinesHang;    // an item's later lines start at its first word (Left Align)
    bool Pads;             // lines of prose may start with a pad
    TextEncoding Measure;
    bool Flowed = false;   // lines read and written as format=flowed
};

// An ASCII text is as wide in cells as in bytes: it takes the bytes' fast way.
TextEncoding MeasureFor(std::string_view text, TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 && IsAscii(text) ? TextEncoding::Bytes : encoding;
}

// How many columns text takes, which holds no tab.
std::int64_t Columns(std::string_view text, TextEncoding encoding) {
    return encoding == TextEncoding::Bytes ? static_cast<std::int64_t>(text.size()) : ClusterTextCells(text);
}

// Whether text is a single cluster whose first code point joins the
// cluster before it (a mark, a joiner).
bool JoinsTheClusterBefore(std::string_view text) { return ClusterSize(text) == text.size() && StartsWithJoiner(text); }

// A closing's lines are at most this wide.
constexpr std::int64_t kClosingColumns = 30;

// Fill Paragraph's lines: each paragraph on one line, streamed as its words
// come, so that not even a paragraph is held.
class OneLine {
public:
    explicit OneLine(TextSink& out) : out_(out) {}
    void Start(const LineShape& first, const LineShape&, std::string_view prefix) {
        out_.PutPlain(prefix);
        out_.PutRepeat(' ', first.Indent);
    }
    void Feed(std::string_view piece) { out_.PutPlain(piece); }
    void Finish(bool lineEnd) {
        if (lineEnd) out_.Put('\n');
    }

private:
    TextSink& out_;
};

// The paragraphs of a text, line by line, each filled by filler (a
// LineFiller or OneLine) between lines that pass as they are. What crosses
// a line that separates paragraphs is kept in carry.
template <typename Filler>
class Reflower {
public:
    Reflower(const Layout& layout, Filler& filler, ReflowCarry& carry, TextSink& out)
        : layout_(layout), filler_(filler), carry_(carry), out_(out) {}

    void Line(std::string_view line, bool lineEnd) {
        if (!layout_.Flowed) return Take(Read(line), line, lineEnd);
        const ReadLine r = ReadFlowed(line);
        // A soft break joins the next line of the same depth to the
        // paragraph, whatever it starts with; at another depth, or at the
        // signature, the paragraph ends there.
        const bool continues =
            soft_ && carry_.SignatureDepth < 0 && openDepth_ == r.Depth && !IsSignatureRest(r.Rest);
        soft_ = SoftBreak(r);
        if (continues) {
            if (!r.Text.empty()) {
                spaceBefore_ = true;
                FeedWords(r.Text);
            }
            fedLineEnd_ = lineEnd;
        } else {
            Take(r, line, lineEnd);
        }
        if (!soft_) Close();
    }

    // The text has ended.
    void End() { Close(); }

private:
    // r, read from line, starts a paragraph or goes on with the open one.
    void Take(const ReadLine& r, std::string_view line, bool lineEnd) {
        if (carry_.SignatureDepth >= 0) {
            if (carry_.SignatureDepth == 0 || r.Depth >= carry_.SignatureDepth) return PutLine(line, lineEnd, out_);
            carry_.SignatureDepth = -1;  // a shallower line ends a quoted signature
        }
        if (IsSignatureRest(r.Rest)) {
            Close();
            blockDepth_ = -1;
            carry_.SignatureDepth = r.Depth;
            return PutLine(line, lineEnd, out_);
        }
        if (r.Text.empty()) {
            Close();
            blockDepth_ = -1;
            return PutLine(StripTrailingWhitespace(line), lineEnd, out_);
        }
        if (!(layout_.Flowed && soft_) && Preformatted(r)) {
            Close();
            return PutLine(line, lineEnd, out_);
        }
        blockDepth_ = -1;
        if (const std::size_t marker = ListMarkerSize(r.Text); marker > 0) {
            Close();
            Open(r, true);
            const std::string_view markerText = r.Text.substr(0, marker);
            const std::string_view words = TrimLeft(r.Text.substr(marker));
            const std::int64_t markerColumns = Columns(markerText, layout_.Measure);
            const auto gap = static_cast<std::int64_t>(r.Text.size() - marker - words.size());
            itemIndent_ = r.Indent;
            itemColumn_ = r.Indent + markerColumns + std::max<std::int64_t>(gap, 1);
            if (layout_.KeepsItemIndent) {
                // Kept at its indentation, never left of the margin; the
                // marker and one space before its words.
                const std::int64_t column = std::max(layout_.Left, r.Indent);
                first_ = Shape(column, right_);
                later_ = layout_.ItemLinesHang ? Shape(column + markerColumns + 1, right_) : first_;
            }
            Start();
            filler_.Feed(markerText);
            spaceBefore_ = !words.empty();
            FeedWords(words);
            markerAlone_ = words.empty();
            fedLineEnd_ = lineEnd;
            return;
        }
        if (r.Depth != openDepth_) {
            Close();
            Open(r, false);
            carry_.ProseIndent[r.Depth] = r.Indent;
            if (r.Indent == 0) carry_.ProseIndent.erase(r.Depth);
        }
        if (item_) {
            Join(r.Text);
            FeedWords(r.Text);
            fedLineEnd_ = lineEnd;
            return;
        }
        // A closing waits in held_ until the paragraph's end shows it is one.
        held_[heldCount_++] = {line, r.Text, lineEnd};
        while (heldCount_ > 0 && !MayBeClosing()) ReleaseHeld();
    }

    struct Held {
        std::string_view Line, Text;
        bool LineEnd;
    };

    static std::string_view TrimLeft(std::string_view t) {
        while (!t.empty() && IsAsciiWhitespace(t.front())) t.remove_prefix(1);
        return t;
    }

    std::int64_t ProseIndent(std::int64_t depth) const {
        const auto at = carry_.ProseIndent.find(depth);
        return at == carry_.ProseIndent.end() ? 0 : at->second;
    }

    // Whether r is kept as it is: it goes on a block of such lines, or it
    // starts with a tab or stands four columns right of the prose around
    // it (of a list item's marker while one is open, and right of its first
    // word), unless it stands at the hang of the paragraph it goes on.
    bool Preformatted(const ReadLine& r) {
        const bool tab = !r.Rest.empty() && r.Rest.front() == '\t';
        bool kept = blockDepth_ == r.Depth && (tab || r.Indent >= blockIndent_);
        // Columns up to the left margin are the reflow's own pad, not the
        // writer's indentation: its result reads back the same.
        const auto fromMargin = [&](std::int64_t column) { return std::max<std::int64_t>(column - layout_.Left, 0); };
        if (!kept && openDepth_ == r.Depth && item_) {
            // Code right under an item; a line at the item's first word
            // (its hang) or left of it goes on the item.
            kept = r.Indent >= fromMargin(itemIndent_) + 4 && r.Indent > itemColumn_;
        } else if (!kept) {
            const bool hangLine = openDepth_ == r.Depth && layout_.HangOn && r.Indent == layout_.Hanging;
            kept = tab || (!hangLine && r.Indent >= fromMargin(ProseIndent(r.Depth)) + 4);
        }
        if (kept && blockDepth_ != r.Depth) {
            blockDepth_ = r.Depth;
            blockIndent_ = r.Indent;
        }
        return kept;
    }

    // A paragraph opens at r's depth, under r's prefix as written.
    void Open(const ReadLine& r, bool item) {
        openDepth_ = r.Depth;
        item_ = item;
        prefix_ = r.Prefix;
        // Marks without a space before a pad would read back with the pad's
        // first column as their space: they get the space.
        // Flowed, quoted lines are the marks and one space.
        if (!prefix_.empty() && prefix_.back() == '>' &&
            (layout_.Flowed || layout_.Pads || (item && layout_.ItemLinesHang))) {
            spacedPrefix_.assign(prefix_.data(), prefix_.size());
            spacedPrefix_ += ' ';
            prefix_ = spacedPrefix_;
        }
        right_ = layout_.Right - Columns(prefix_, TextEncoding::Bytes);
        first_ = Shape(layout_.Left, right_);
        later_ = layout_.HangOn ? Shape(layout_.Hanging, right_) : first_;
    }

    void Start() {
        filler_.Start(first_, later_, prefix_);
        filling_ = true;
        lastFedWithoutSpaces_ = false;
        markerAlone_ = false;
        joinedClose_ = false;
        spaceBefore_ = false;
    }

    // Whether held_ may still be a closing: a short line ending in a comma,
    // then at most two short lines.
    bool MayBeClosing() const {
        const auto shortLine = [&](const Held& h) { return Columns(h.Text, layout_.Measure) <= kClosingColumns; };
        // Flowed, a closing's lines are paragraphs of their own, each a
        // line that stays as it is.
        if (layout_.Flowed) return false;
        if (heldCount_ > 3 || held_[0].Text.back() != ',' || !shortLine(held_[0])) return false;
        for (std::size_t i = 1; i < heldCount_; ++i) {
            if (!shortLine(held_[i])) return false;
        }
        return true;
    }

    // The first held line joins the paragraph's words.
    void ReleaseHeld() {
        if (filling_) {
            Join(held_[0].Text);
        } else {
            Start();
        }
        FeedWords(held_[0].Text);
        fedLineEnd_ = held_[0].LineEnd;
        for (std::size_t i = 1; i < heldCount_; ++i) held_[i - 1] = held_[i];
        --heldCount_;
    }

    // The open paragraph ends: its words are filled, and a closing after
    // them passes as written.
    void Close() {
        if (openDepth_ < 0) return;
        if (heldCount_ >= 2 && MayBeClosing()) {
            if (filling_) filler_.Finish(true);
            for (std::size_t i = 0; i < heldCount_; ++i) PutLine(StripTrailingWhitespace(held_[i].Line), held_[i].LineEnd, out_);
        } else {
            while (heldCount_ > 0) ReleaseHeld();
            if (filling_) filler_.Finish(fedLineEnd_);
        }
        heldCount_ = 0;
        filling_ = false;
        item_ = false;
        openDepth_ = -1;
    }

    // The next line's words join the paragraph one space after the words
    // before, or right after them next to a character of a script written
    // without spaces, where a line end is only a place to break (as the
    // filler breaks there without a space, a second run reads its own
    // result back).
    void Join(std::string_view next) {
        // A marker alone on its line is one space from its item's words.
        const bool close = !markerAlone_ && layout_.Measure == TextEncoding::Utf8 && !layout_.Flowed &&
                           (lastFedWithoutSpaces_ || StartsWithoutSpaces(next));
        spaceBefore_ = !close;
        markerAlone_ = false;
        joinedClose_ = close;
    }

    // Words one space apart already go in as they stand; only other white
    // space is made one space.
    void FeedWords(std::string_view rest) {
        // A line that is one mark joined right after the words before goes
        // on their last cluster, which then ends it.
        if (layout_.Measure == TextEncoding::Utf8 && !rest.empty() && !(joinedClose_ && JoinsTheClusterBefore(rest))) {
            lastFedWithoutSpaces_ = EndsWithoutSpaces(rest);
        }
        joinedClose_ = false;
        while (!rest.empty()) {
            const std::size_t end = SingleSpacedRun(rest);
            FeedRun(rest.substr(0, end));
            std::size_t next = end;
            while (next < rest.size() && IsAsciiWhitespace(rest[next])) ++next;
            spaceBefore_ = next < rest.size();
            rest.remove_prefix(next);
        }
    }

    // Words that go on after a space: a mark that starts them joins the
    // space in one cluster, which is measured whole, so they go in with it.
    void FeedRun(std::string_view run) {
        if (spaceBefore_) {
            spaceBefore_ = false;
            if (layout_.Measure == TextEncoding::Utf8 && StartsWithJoiner(run)) {
                spaced_.assign(1, ' ').append(run);
                return filler_.Feed(spaced_);
            }
            filler_.Feed(" ");
        }
        filler_.Feed(run);
    }

    const Layout& layout_;
    Filler& filler_;
    ReflowCarry& carry_;
    TextSink& out_;
    std::int64_t openDepth_ = -1;        // the depth of the open paragraph; -1 none
    bool item_ = false;                  // the open paragraph is a list item
    bool filling_ = false;               // the filler has started on it
    bool fedLineEnd_ = true;             // whether the last line fed to the filler ended with LF
    bool lastFedWithoutSpaces_ = false;  // the words fed last end in a character written without spaces
    bool markerAlone_ = false;           // the open item's marker is all that was fed of it
    bool joinedClose_ = false;           // the line being fed joined the words before without a space
    bool spaceBefore_ = false;           // one space goes before the next words fed
    std::string spaced_;                 // that space and words a mark starts
    std::int64_t itemIndent_ = 0;        // the open item's indentation, as written
    std::int64_t itemColumn_ = 0;        // the column of its first word, as written
    std::string_view prefix_;
    std::string spacedPrefix_;
    std::int64_t right_ = 1;  // the right margin after the prefix
    LineShape first_{0, 1}, later_{0, 1};
    Held held_[4];
    std::size_t heldCount_ = 0;
    std::int64_t blockDepth_ = -1;  // the depth of the preformatted block going on; -1 none
    std::int64_t blockIndent_ = 0;  // the indentation of its first line
    bool soft_ = false;             // flowed: the last line read ends in a soft break
};

template <typename Filler>
void Reflow(std::string_view text, const Layout& layout, Filler& filler, ReflowCarry& carry, TextSink& out) {
    Reflower<Filler> reflower(layout, filler, carry, out);
    ForEachLine(text, [&](std::string_view line, bool lineEnd) { reflower.Line(line, lineEnd); });
    reflower.End();
}

// --- Tab stops ---------------------------------------------------------------

// The column after c at column col, with tab stops every n columns.
std::int64_t ColumnAfter(char c, std::int64_t col, std::int64_t n) { return c == '\t' ? (col / n + 1) * n : col + 1; }

}  // namespace

void TextReflowPart(Operation operation, std::string_view part, const OperationValues& values, ReflowCarry& carry,
                    TextSink& out) {
    const Margins& m = values.Margins;
    const TextEncoding measure = MeasureFor(part, values.Encoding);
    if (operation == Operation::FillParagraph) {
        OneLine filler(out);
        Reflow(part, {0, 1, 0, false, true, false, false, measure}, filler, carry, out);
        return;
    }
    const Alignment align = operation == Operation::AlignRight    ? Alignment::Right
                            : operation == Operation::AlignCenter ? Alignment::Center
                                                                  : Alignment::Left;
    LineFiller filler(align, BreakRule::Text, measure == TextEncoding::Utf8 ? &TextCellMeasure() : nullptr, out);
    filler.NeverStartALineWith(ReadsAsListMarker);
    const bool flowed = ReadsFlowed(operation, values);
    if (flowed) filler.WriteFlowed();
    const bool left = align == Alignment::Left;
    const bool hangs = left && m.HangOn;
    const bool pads = !left || m.Left > 0 || (hangs && m.Hanging > 0);
    Reflow(part, {m.Left, m.Right, hangs ? m.Hanging : m.Left, hangs, left, left, pads, measure, flowed}, filler,
           carry, out);
}

void TextAlignLeft(std::string_view text, const Margins& m, TextEncoding encoding, TextSink& out) {
    ReflowCarry carry;
    OperationValues values;
    values.Margins = m;
    values.Encoding = encoding;
    TextReflowPart(Operation::AlignLeft, text, values, carry, out);
}

void TextAlignRight(std::string_view text, std::int32_t left, std::int32_t right, TextEncoding encoding,
                    TextSink& out) {
    ReflowCarry carry;
    OperationValues values;
    values.Margins = {left, right, left, false};
    values.Encoding = encoding;
    TextReflowPart(Operation::AlignRight, text, values, carry, out);
}

void TextAlignCenter(std::string_view text, std::int32_t left, std::int32_t right, TextEncoding encoding,
                     TextSink& out) {
    ReflowCarry carry;
    OperationValues values;
    values.Margins = {left, right, left, false};
    values.Encoding = encoding;
    TextReflowPart(Operation::AlignCenter, text, values, carry, out);
}

void TextFillParagraph(std::string_view text, TextSink& out) {
    ReflowCarry carry;
    TextReflowPart(Operation::FillParagraph, text, OperationValues{}, carry, out);
}

void TextTabsToSpaces(std::string_view text, std::int32_t n, TextEncoding encoding, TextSink& out) {
    encoding = MeasureFor(text, encoding);
    ForEachLine(text, [&](std::string_view line, bool lineEnd) {
        std::int64_t col = 0;
        for (std::size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t')) {
            out.PutPlain(line.substr(0, tab));
            col += Columns(line.substr(0, tab), encoding);
            if (n > 0) {
                const std::int64_t next = ColumnAfter('\t', col, n);
                out.PutRepeat(' ', next - col);
                col = next;
            }
            line.remove_prefix(tab + 1);
        }
        PutLine(line, lineEnd, out);
    });
}

void TextSpacesToTabs(std::string_view text, std::int32_t n, TextEncoding encoding, TextSink& out) {
    if (n <= 0) {
        TextPassLines(text, out);
        return;
    }
    encoding = MeasureFor(text, encoding);
    ForEachLine(text, [&](std::string_view line, bool lineEnd) {
        std::int64_t col = 0;
        while (!line.empty()) {
            // Up to a tab or two blanks in a row: a single space stays.
            std::size_t k = 0;
            while (k < line.size() && line[k] != '\t' && (line[k] != ' ' || (k + 1 < line.size() && !IsBlank(line[k + 1]))))
                ++k;
            out.PutPlain(line.substr(0, k));
            col += Columns(line.substr(0, k), encoding);
            line.remove_prefix(k);
            if (line.empty()) break;
            k = 0;
            const std::int64_t start = col;
            for (; k < line.size() && IsBlank(line[k]); ++k) col = ColumnAfter(line[k], col, n);
            const std::int64_t firstStop = (start / n + 1) * n;
            if (line.substr(0, k) == " " || firstStop > col) {
                out.PutPlain(line.substr(0, k));  // spaces only: a tab always reaches a stop
            } else {
                const std::int64_t tabs = (col - firstStop) / n + 1;
                out.PutRepeat('\t', tabs);
                out.PutRepeat(' ', col - (firstStop + (tabs - 1) * n));
            }
            line.remove_prefix(k);
        }
        if (lineEnd) out.Put('\n');
    });
}

void TextTrimTrailingSpaces(std::string_view text, TextSink& out) {
    ForEachLine(text, [&](std::string_view line, bool lineEnd) {
        PutLine(line == kSignatureLine ? line : StripTrailingWhitespace(line), lineEnd, out);
    });
}

void TextAddIndents(std::string_view text, std::int32_t n, TextSink& out) {
    ForEachLine(text, [&](std::string_view line, bool lineEnd) {
        if (!IsBlankLine(line)) out.PutRepeat(' ', n);
        PutLine(line, lineEnd, out);
    });
}

void TextRemoveIndents(std::string_view text, std::int32_t n, TextSink& out) {
    ForEachLine(text, [&](std::string_view line, bool lineEnd) {
        if (n > 0 && StripLeading(line, ' ').size() + static_cast<std::size_t>(n) <= line.size())
            line.remove_prefix(static_cast<std::size_t>(n));
        PutLine(line, lineEnd, out);
    });
}

void TextCp437ToUtf8(std::string_view text, TextSink& out) {
    ForEachLine(text, [&](std::string_view line, bool lineEnd) {
        Cp437ToUtf8(line, out);
        if (lineEnd) out.Put('\n');
    });
}

void TextUtf8ToCp437(std::string_view text, TextSink& out) {
    ForEachLine(text, [&](std::string_view line, bool lineEnd) {
        Utf8ToCp437(line, out);
        if (lineEnd) out.Put('\n');
    });
}

void TextInsertBullets(std::string_view text, TextEncoding encoding, TextSink& out) {
    const std::string_view bullet = encoding == TextEncoding::Utf8 ? Utf8BulletPrefix : BulletPrefix;
    ForEachLine(text, [&](std::string_view line, bool lineEnd) {
        if (!IsBlankLine(line)) out.PutPlain(bullet);
        PutLine(line, lineEnd, out);
    });
}

std::int64_t TextNumberLines(std::string_view text, std::int64_t start, TextSink& out) {
    std::int64_t number = start;
    ForEachLine(text, [&](std::string_view line, bool lineEnd) {
        PutDecimal(number++, out);
        out.PutPlain(". ");
        PutLine(line, lineEnd, out);
    });
    return number;
}

bool ReadsAsListMarker(std::string_view word) { return !word.empty() && ListMarkerSize(word) == word.size(); }

bool SeparatesParagraphs(std::string_view line, bool flowed) {
    if (!flowed) return Read(line).Text.empty();
    const ReadLine r = ReadFlowed(line);
    return r.Text.empty() && !SoftBreak(r);
}

// The table's half for TextRules::Text (operations.h).
void RunTextRules(Operation operation, std::string_view text, const OperationValues& v, TextSink& out) {
    const TextEncoding e = v.Encoding;
    out.SetLineEndForm(v.LineEnd.value_or(FirstLineEnd(text).value_or(LineEndForm::Lf)));
    switch (operation) {
        case Operation::AlignLeft:
        case Operation::AlignRight:
        case Operation::AlignCenter:
        case Operation::FillParagraph: {
            ReflowCarry carry;
            TextReflowPart(operation, text, v, carry, out);
            return;
        }
        case Operation::TabsToSpaces: TextTabsToSpaces(text, v.Number, e, out); return;
        case Operation::SpacesToTabs: TextSpacesToTabs(text, v.Number, e, out); return;
        case Operation::TrimTrailingSpaces: TextTrimTrailingSpaces(text, out); return;
        case Operation::OemTextToAnsi:
            if (e == TextEncoding::Utf8) TextCp437ToUtf8(text, out);
            else OemTextToAnsi(text, *v.CodePages, out);
            return;
        case Operation::AnsiTextToOem:
            if (e == TextEncoding::Utf8) TextUtf8ToCp437(text, out);
            else AnsiTextToOem(text, *v.CodePages, out);
            return;
        case Operation::AddIndents: TextAddIndents(text, v.Number, out); return;
        case Operation::RemoveIndents: TextRemoveIndents(text, v.Number, out); return;
        case Operation::InsertBullets: TextInsertBullets(text, e, out); return;
        case Operation::NumberLines: TextNumberLines(text, v.Number, out); return;
    }
}

bool StartsSignature(std::string_view line) { return IsSignatureRest(line); }

std::optional<LineEndForm> FirstLineEnd(std::string_view text) {
    const std::size_t lf = text.find('\n');
    if (lf == std::string_view::npos) return std::nullopt;
    return lf > 0 && text[lf - 1] == '\r' ? LineEndForm::CrLf : LineEndForm::Lf;
}

void TextPassLines(std::string_view text, TextSink& out) {
    ForEachLine(text, [&](std::string_view line, bool lineEnd) { PutLine(line, lineEnd, out); });
}

}  // namespace tidewick
