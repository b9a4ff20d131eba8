#include "transforms/streamed.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "transforms/text.h"
#include "transforms/whole_text.h"

namespace tidewick {
namespace {

// Calls f(span) for each non-empty run of text between CR bytes, in order:
// together they are RemoveCarriageReturns(text), without the copy. The
// whole-text transforms are written as state machines over these runs, so
// a pattern that a removed CR splits in two is still found.
template <typename F>
void ForEachCrFreeSpan(std::string_view text, F f) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t cr = text.find('\r', start);
        const std::size_t stop = cr == std::string_view::npos ? text.size() : cr;
        if (stop > start) f(text.substr(start, stop - start));
        if (cr == std::string_view::npos) break;
        start = cr + 1;
    }
}

// The lines of GuardedLineSplit(text) in order, without building the list:
// f(line, isLast) for each piece of text between CR LF pairs.
template <typename F>
void ForEachCrLfLine(std::string_view text, F f) {
    std::size_t start = 0;
    std::size_t from = 0;
    for (;;) {
        const std::size_t lf = text.find('\n', from);
        if (lf == std::string_view::npos) {
            f(text.substr(start), true);
            return;
        }
        // A CR LF needs its CR inside this line: an LF right at the start of
        // a line follows the previous pair's LF, so it is a lone LF.
        if (lf > start && text[lf - 1] == '\r') {
            f(text.substr(start, lf - 1 - start), false);
            start = lf + 1;
        }
        from = lf + 1;
    }
}

// --- The reflows -----------------------------------------------------------

enum class Alignment { Left, Right, Center };

struct LineShape {
    std::int64_t Indent;  // the pad of a piece that fills the width
    std::int64_t Width;   // at least 1
};

LineShape Shape(std::int64_t left, std::int64_t right) { return {left, std::max<std::int64_t>(right - left, 1)}; }

std::int64_t PadFor(Alignment align, const LineShape& shape, std::int64_t m) {
    const std::int64_t free = shape.Width - m;
    switch (align) {
        case Alignment::Right: return shape.Indent + free;
        case Alignment::Center: return shape.Indent + free / 2;
        case Alignment::Left: break;
    }
    return shape.Indent;
}

// The loop of AlignLeft, AlignRight and AlignCenter over a working text that
// is never joined whole: it is the live part of `carried` (from
// `carriedStart`), then the rest of the current input line (`tail`), then,
// for AlignRight, the one space that the line gains. A window that fits in
// the tail is read in place; otherwise only enough of the tail to fill the
// window moves into `carried`, so `carried` stays within about two widths
// and a long input line is never copied whole.
void StreamReflow(std::string_view text, Alignment align, const LineShape& first, const LineShape& later,
                  TextSink& out) {
    const bool addSpace = align == Alignment::Right;
    std::string carried;
    const std::uint64_t widest = static_cast<std::uint64_t>(std::max(first.Width, later.Width));
    carried.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(2 * widest + 2, text.size() + 2)));
    std::size_t carriedStart = 0;
    bool firstLineOut = false;

    const auto dropFront = [&](std::size_t n) {
        carriedStart += n;
        if (carriedStart == carried.size()) {
            carried.clear();
            carriedStart = 0;
        } else if (carriedStart >= carried.size() - carriedStart) {
            carried.erase(0, carriedStart);
            carriedStart = 0;
        }
    };

    ForEachCrLfLine(text, [&](std::string_view line, bool isLast) {
        std::string_view tail = addSpace ? StripLeading(StripTrailing(line, ' '), ' ') : StripLeading(line, ' ');
        bool spaceToCome = addSpace;
        for (;;) {
            const LineShape& shape = firstLineOut ? later : first;
            const std::size_t live = carried.size() - carriedStart;
            const std::uint64_t rest = std::uint64_t{live} + tail.size() + (spaceToCome ? 1 : 0);
            if (rest <= static_cast<std::uint64_t>(shape.Width)) break;
            const auto w = static_cast<std::size_t>(shape.Width);  // below rest, so it fits

            const bool inPlace = live == 0;
            std::string_view window;
            if (inPlace) {
                window = tail.substr(0, w);
            } else {
                // rest > w, and the tail holds what the live part lacks:
                // live + tail >= w even before the space that may come.
                if (live < w) {
                    const std::size_t moved = w - live;
                    carried.append(tail.substr(0, moved));
                    tail.remove_prefix(moved);
                }
                window = std::string_view(carried).substr(carriedStart, w);
            }
            const std::size_t p = window.rfind(' ');
            const std::size_t take = p != std::string_view::npos ? p + 1 : w;
            out.PutRepeat(' ', PadFor(align, shape, static_cast<std::int64_t>(take)));
            out.Put(window.substr(0, take));
            out.Put('\n');
            if (inPlace) {
                tail.remove_prefix(take);
            } else {
                dropFront(take);
            }
            firstLineOut = true;
        }

        if (isLast) {
            const LineShape& shape = firstLineOut ? later : first;
            const std::size_t live = carried.size() - carriedStart;
            const auto m = static_cast<std::int64_t>(live + tail.size() + (spaceToCome ? 1 : 0));
            out.PutRepeat(' ', PadFor(align, shape, m));
            out.Put(std::string_view(carried).substr(carriedStart));
            out.Put(tail);
            if (spaceToCome) out.Put(' ');
            out.Put('\n');
        } else {
            carried.append(tail);
            if (spaceToCome) carried.push_back(' ');
        }
    });
}

// --- Byte-wise and per-line helpers ----------------------------------------

// Puts text with every occurrence of the byte `from` replaced by `to`.
void PutReplacingByte(std::string_view text, char from, std::string_view to, TextSink& out) {
    for (;;) {
        const std::size_t at = text.find(from);
        if (at == std::string_view::npos) break;
        out.Put(text.substr(0, at));
        out.Put(to);
        text.remove_prefix(at + 1);
    }
    out.Put(text);
}

void PutDecimal(std::int64_t n, TextSink& out) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    out.Put(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

void StreamConversion(std::string_view text, InPlaceConversion convert, TextSink& out) {
    // Pieces of a fixed size: the buffer is allocated once, up front.
    constexpr std::size_t kPiece = 16384;
    std::string piece;
    piece.reserve(kPiece);
    const auto pass = [&] {
        convert(piece);
        out.Put(piece);
        piece.clear();
    };
    ForEachCrFreeSpan(text, [&](std::string_view span) {
        while (!span.empty()) {
            const std::size_t n = std::min(span.size(), kPiece - piece.size());
            piece.append(span.substr(0, n));
            span.remove_prefix(n);
            if (piece.size() == kPiece) pass();
        }
    });
    if (!piece.empty()) pass();
}

}  // namespace

void StreamAlignLeft(std::string_view text, const Margins& m, TextSink& out) {
    const LineShape first = Shape(m.Left, m.Right);
    StreamReflow(text, Alignment::Left, first, m.HangOn ? Shape(m.Hanging, m.Right) : first, out);
}

void StreamAlignRight(std::string_view text, std::int32_t left, std::int32_t right, TextSink& out) {
    StreamReflow(text, Alignment::Right, Shape(left, right), Shape(left, right), out);
}

void StreamAlignCenter(std::string_view text, std::int32_t left, std::int32_t right, TextSink& out) {
    StreamReflow(text, Alignment::Center, Shape(left, right), Shape(left, right), out);
}

void StreamFillParagraph(std::string_view text, TextSink& out) {
    // An LF goes once the byte after it is known: it vanishes when a space
    // stands on either side of it, otherwise it becomes a space.
    bool afterSpace = false;
    bool lfWaiting = false;
    ForEachCrFreeSpan(text, [&](std::string_view span) {
        std::size_t i = 0;
        while (i < span.size()) {
            if (lfWaiting) {
                if (span[i] != ' ') out.Put(' ');
                lfWaiting = false;
            }
            if (span[i] == '\n') {
                lfWaiting = !afterSpace;
                afterSpace = false;
                ++i;
                continue;
            }
            const std::size_t lf = std::min(span.find('\n', i), span.size());
            out.Put(span.substr(i, lf - i));
            afterSpace = span[lf - 1] == ' ';
            i = lf;
        }
    });
    if (lfWaiting) out.Put(' ');
}

void StreamTabsToSpaces(std::string_view text, std::int32_t n, TextSink& out) {
    const std::string spaces = RepeatChar(' ', n);
    ForEachCrFreeSpan(text, [&](std::string_view span) { PutReplacingByte(span, '\t', spaces, out); });
}

void StreamSpacesToTabs(std::string_view text, std::int32_t n, TextSink& out) {
    // A run of spaces may go on past a removed CR, so its count carries over.
    std::int64_t run = 0;
    ForEachCrFreeSpan(text, [&](std::string_view span) {
        if (n <= 0) {
            out.Put(span);
            return;
        }
        std::size_t i = 0;
        while (i < span.size()) {
            if (span[i] == ' ') {
                if (++run == n) {
                    out.Put('\t');
                    run = 0;
                }
                ++i;
                continue;
            }
            out.PutRepeat(' ', run);
            run = 0;
            const std::size_t space = std::min(span.find(' ', i), span.size());
            out.Put(span.substr(i, space - i));
            i = space;
        }
    });
    out.PutRepeat(' ', run);
}

void StreamAddIndents(std::string_view text, std::int32_t n, TextSink& out) {
    const std::string indent = "\n" + RepeatChar(' ', n);
    out.Put(std::string_view(indent).substr(1));
    ForEachCrFreeSpan(text, [&](std::string_view span) { PutReplacingByte(span, '\n', indent, out); });
}

void StreamRemoveIndents(std::string_view text, std::int32_t n, TextSink& out) {
    // Within the leading spaces of a line, up to n of them wait: n in a row
    // are dropped, fewer are put back once another byte comes.
    bool atLineStart = n > 0;
    std::int64_t waiting = 0;
    ForEachCrFreeSpan(text, [&](std::string_view span) {
        while (!span.empty()) {
            if (atLineStart) {
                std::size_t k = 0;
                while (k < span.size() && span[k] == ' ' && waiting < n) {
                    ++k;
                    ++waiting;
                }
                span.remove_prefix(k);
                if (waiting < n && span.empty()) return;
                if (waiting < n) out.PutRepeat(' ', waiting);
                waiting = 0;
                atLineStart = false;
                continue;
            }
            const std::size_t lf = span.find('\n');
            if (lf == std::string_view::npos) {
                out.Put(span);
                return;
            }
            out.Put(span.substr(0, lf + 1));
            span.remove_prefix(lf + 1);
            atLineStart = n > 0;
        }
    });
    out.PutRepeat(' ', waiting);
}

void StreamInsertBullets(std::string_view text, TextSink& out) {
    const std::string bullet = "\n" + std::string(BulletPrefix);
    out.Put(BulletPrefix);
    ForEachCrFreeSpan(text, [&](std::string_view span) { PutReplacingByte(span, '\n', bullet, out); });
}

void StreamOemTextToAnsi(std::string_view text, const CodePageConversion& conv, TextSink& out) {
    StreamConversion(text, conv.OemToAnsi, out);
}

void StreamAnsiTextToOem(std::string_view text, const CodePageConversion& conv, TextSink& out) {
    StreamConversion(text, conv.AnsiToOem, out);
}

void StreamTrimTrailingSpaces(std::string_view text, TextSink& out) {
    ForEachCrLfLine(text, [&](std::string_view line, bool) {
        out.Put(StripTrailingWhitespace(line));
        out.Put('\n');
    });
}

void StreamNumberLines(std::string_view text, std::int32_t start, TextSink& out) {
    std::int64_t number = start;
    PutDecimal(number, out);
    out.Put(". ");
    ForEachCrFreeSpan(text, [&](std::string_view span) {
        for (;;) {
            const std::size_t lf = span.find('\n');
            if (lf == std::string_view::npos) break;
            out.Put(span.substr(0, lf + 1));
            PutDecimal(++number, out);
            out.Put(". ");
            span.remove_prefix(lf + 1);
        }
        out.Put(span);
    });
}

}  // namespace tidewick
