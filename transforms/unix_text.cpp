#include "transforms/unix_text.h"

#include <string>

#include "transforms/line_filler.h"
#include "transforms/text.h"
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

struct QuotedLine {
    std::int64_t Depth;         // the '>' marks it begins with
    std::string_view Content;   // after the marks, without leading white space
};

//   "> > a b" -> {2, "a b"}    ">>a" -> {2, "a"}    " > a" -> {0, "> a"}
QuotedLine SplitQuote(std::string_view line) {
    std::int64_t depth = 0;
    std::size_t i = 0;
    if (!line.empty() && line.front() == '>') {
        for (; i < line.size() && (line[i] == '>' || line[i] == ' '); ++i) depth += line[i] == '>' ? 1 : 0;
    }
    while (i < line.size() && IsAsciiWhitespace(line[i])) ++i;
    return {depth, line.substr(i)};
}

// "> " for each level of depth.
std::string QuotePrefix(std::int64_t depth) {
    std::string prefix;
    for (std::int64_t level = 0; level < depth; ++level) prefix += "> ";
    return prefix;
}

// The length of the start of text (which neither starts nor ends with white
// space) whose only white space is single spaces between words.
//   "a b  c" -> 3    "a b\tc" -> 3    "a b c" -> 5
std::size_t SingleSpacedRun(std::string_view text) {
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' ? IsAsciiWhitespace(text[i + 1]) : IsAsciiWhitespace(c)) break;
    }
    return i;
}

// Where a paragraph's lines stand, before its prefix takes its part of the width.
struct Layout {
    std::int64_t Left, Right, Hanging;
    bool HangOn;
};

// An ASCII text is as wide in cells as in bytes: it takes the bytes' fast way.
TextEncoding MeasureFor(std::string_view text, TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 && IsAscii(text) ? TextEncoding::Bytes : encoding;
}

// How many columns text takes, which holds no tab.
std::int64_t Columns(std::string_view text, TextEncoding encoding) {
    return encoding == TextEncoding::Bytes ? static_cast<std::int64_t>(text.size()) : Utf8Cells(text);
}

// Fill Paragraph's lines: each paragraph on one line, streamed as its words
// come, so that not even a paragraph is held.
class OneLine {
public:
    explicit OneLine(TextSink& out) : out_(out) {}
    void Start(const LineShape&, const LineShape&, std::string_view prefix) { out_.PutPlain(prefix); }
    void Feed(std::string_view piece) { out_.PutPlain(piece); }
    void Finish(bool lineEnd) {
        if (lineEnd) out_.Put('\n');
    }

private:
    TextSink& out_;
};

// The paragraphs of text, each filled by filler (a LineFiller or OneLine)
// between lines that pass as they are.
template <typename Filler>
void Reflow(std::string_view text, const Layout& layout, Filler& filler, TextSink& out) {
    std::string prefix;
    std::int64_t openDepth = -1;  // the depth of the paragraph being filled; -1 none
    bool lastLineEnd = true;
    bool inSignature = false;
    const auto close = [&](bool lineEnd) {
        if (openDepth >= 0) filler.Finish(lineEnd);
        openDepth = -1;
    };
    ForEachLine(text, [&](std::string_view line, bool lineEnd) {
        if (!inSignature && line == kSignatureLine) {
            close(true);
            inSignature = true;
        }
        if (inSignature) {
            PutLine(line, lineEnd, out);
            return;
        }
        const QuotedLine quoted = SplitQuote(line);
        if (quoted.Content.empty()) {
            close(true);
            PutLine(StripTrailing(QuotePrefix(quoted.Depth), ' '), lineEnd, out);
            return;
        }
        if (quoted.Depth != openDepth) {
            close(true);
            prefix = QuotePrefix(quoted.Depth);
            const auto width = static_cast<std::int64_t>(prefix.size());
            const LineShape first = Shape(layout.Left, layout.Right - width);
            filler.Start(first, layout.HangOn ? Shape(layout.Hanging, layout.Right - width) : first, prefix);
            openDepth = quoted.Depth;
        } else {
            filler.Feed(" ");
        }
        // Words one space apart already go in as they stand; only other
        // white space is made one space.
        std::string_view rest = StripTrailingWhitespace(quoted.Content);
        while (!rest.empty()) {
            const std::size_t end = SingleSpacedRun(rest);
            filler.Feed(rest.substr(0, end));
            std::size_t next = end;
            while (next < rest.size() && IsAsciiWhitespace(rest[next])) ++next;
            if (next < rest.size()) filler.Feed(" ");
            rest.remove_prefix(next);
        }
        lastLineEnd = lineEnd;
    });
    close(lastLineEnd);
}

// --- Tab stops ---------------------------------------------------------------

// The column after c at column col, with tab stops every n columns.
std::int64_t ColumnAfter(char c, std::int64_t col, std::int64_t n) { return c == '\t' ? (col / n + 1) * n : col + 1; }

}  // namespace

void UnixAlignLeft(std::string_view text, const Margins& m, TextEncoding encoding, TextSink& out) {
    LineFiller filler(Alignment::Left, BreakRule::Unix, MeasureFor(text, encoding), out);
    Reflow(text, {m.Left, m.Right, m.Hanging, m.HangOn}, filler, out);
}

void UnixAlignRight(std::string_view text, std::int32_t left, std::int32_t right, TextEncoding encoding,
                    TextSink& out) {
    LineFiller filler(Alignment::Right, BreakRule::Unix, MeasureFor(text, encoding), out);
    Reflow(text, {left, right, left, false}, filler, out);
}

void UnixAlignCenter(std::string_view text, std::int32_t left, std::int32_t right, TextEncoding encoding,
                     TextSink& out) {
    LineFiller filler(Alignment::Center, BreakRule::Unix, MeasureFor(text, encoding), out);
    Reflow(text, {left, right, left, false}, filler, out);
}

void UnixFillParagraph(std::string_view text, TextSink& out) {
    OneLine filler(out);
    Reflow(text, {0, 1, 0, false}, filler, out);
}

void UnixTabsToSpaces(std::string_view text, std::int32_t n, TextEncoding encoding, TextSink& out) {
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

void UnixSpacesToTabs(std::string_view text, std::int32_t n, TextEncoding encoding, TextSink& out) {
    if (n <= 0) {
        UnixPassLines(text, out);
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

void UnixTrimTrailingSpaces(std::string_view text, TextSink& out) {
    ForEachLine(text, [&](std::string_view line, bool lineEnd) {
        PutLine(line == kSignatureLine ? line : StripTrailingWhitespace(line), lineEnd, out);
    });
}

void UnixAddIndents(std::string_view text, std::int32_t n, TextSink& out) {
    ForEachLine(text, [&](std::string_view line, bool lineEnd) {
        if (!IsBlankLine(line)) out.PutRepeat(' ', n);
        PutLine(line, lineEnd, out);
    });
}

void UnixRemoveIndents(std::string_view text, std::int32_t n, TextSink& out) {
    ForEachLine(text, [&](std::string_view line, bool lineEnd) {
        if (n > 0 && StripLeading(line, ' ').size() + static_cast<std::size_t>(n) <= line.size())
            line.remove_prefix(static_cast<std::size_t>(n));
        PutLine(line, lineEnd, out);
    });
}

void UnixCp437ToUtf8(std::string_view text, TextSink& out) {
    ForEachLine(text, [&](std::string_view line, bool lineEnd) {
        Cp437ToUtf8(line, out);
        if (lineEnd) out.Put('\n');
    });
}

void UnixUtf8ToCp437(std::string_view text, TextSink& out) {
    ForEachLine(text, [&](std::string_view line, bool lineEnd) {
        Utf8ToCp437(line, out);
        if (lineEnd) out.Put('\n');
    });
}

void UnixInsertBullets(std::string_view text, TextEncoding encoding, TextSink& out) {
    const std::string_view bullet = encoding == TextEncoding::Utf8 ? Utf8BulletPrefix : BulletPrefix;
    ForEachLine(text, [&](std::string_view line, bool lineEnd) {
        if (!IsBlankLine(line)) out.PutPlain(bullet);
        PutLine(line, lineEnd, out);
    });
}

std::int64_t UnixNumberLines(std::string_view text, std::int64_t start, TextSink& out) {
    std::int64_t number = start;
    ForEachLine(text, [&](std::string_view line, bool lineEnd) {
        PutDecimal(number++, out);
        out.PutPlain(". ");
        PutLine(line, lineEnd, out);
    });
    return number;
}

bool SeparatesParagraphs(std::string_view line) { return SplitQuote(line).Content.empty(); }

std::optional<LineEndForm> FirstLineEnd(std::string_view text) {
    const std::size_t lf = text.find('\n');
    if (lf == std::string_view::npos) return std::nullopt;
    return lf > 0 && text[lf - 1] == '\r' ? LineEndForm::CrLf : LineEndForm::Lf;
}

void UnixPassLines(std::string_view text, TextSink& out) {
    ForEachLine(text, [&](std::string_view line, bool lineEnd) { PutLine(line, lineEnd, out); });
}

}  // namespace tidewick
