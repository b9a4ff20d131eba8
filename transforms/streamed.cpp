#include "transforms/streamed.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "transforms/line_shape.h"
#include "transforms/text.h"
#include "transforms/whole_text.h"

namespace tidewick {
namespace {

// Walks RemoveCarriageReturns(text) without making it: piece(run) for each
// non-empty run of bytes between CRs and LFs, lineBreak() for each LF, in
// order. Two runs in a row were split by a removed CR and stand side by
// side in the text without CRs, so the transforms below are small state
// machines over these calls: a pattern that a CR split is still found.
template <typename Piece, typename LineBreak>
void ForEachCrFreePiece(std::string_view text, Piece piece, LineBreak lineBreak) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t lf = text.find('\n', start);
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        while (start < end) {
            const void* cr = std::memchr(text.data() + start, '\r', end - start);
            const std::size_t stop = cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - text.data()) : end;
            if (stop > start) piece(text.substr(start, stop - start));
            start = stop + 1;
        }
        if (lf == std::string_view::npos) return;
        lineBreak();
        start = lf + 1;
    }
}

// f(span) for each non-empty run of text between CRs, in order: together
// they are RemoveCarriageReturns(text).
template <typename F>
void ForEachCrFreeSpan(std::string_view text, F f) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t stop = std::min(text.find('\r', start), text.size());
        if (stop > start) f(text.substr(start, stop - start));
        start = stop + 1;
    }
}

// The index of the first space in t that another space follows, or that
// ends t; t.size() when there is none. Spaces between words, the common
// case, are skipped eight bytes at a time without a call per word: a byte of
// x is zero exactly where the high bit of ~(((x & 0x7F..) + 0x7F..) | x |
// 0x7F..) is set, and x is the bytes at i ORed with those at i + 1, each
// XORed with spaces.
std::size_t FindSpaceRun(std::string_view t) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    std::size_t i = 0;
    for (; i + 9 <= t.size(); i += 8) {
        std::uint64_t here, next;
        std::memcpy(&here, t.data() + i, 8);
        std::memcpy(&next, t.data() + i + 1, 8);
        const std::uint64_t x = (here ^ (kOnes * ' ')) | (next ^ (kOnes * ' '));
        if (~(((x & kLow7) + kLow7) | x | kLow7) != 0) break;  // the pair is among these eight
    }
    for (; i < t.size(); ++i) {
        if (t[i] == ' ' && (i + 1 == t.size() || t[i + 1] == ' ')) return i;
    }
    return t.size();
}

// The lines of GuardedLineSplit(text) in order, without building the list:
// f(line, isLast, holdsLf) for each piece of text between CR LF pairs;
// holdsLf tells whether a lone LF stands inside the line.
template <typename F>
void ForEachCrLfLine(std::string_view text, F f) {
    std::size_t start = 0;
    std::size_t from = 0;
    bool holdsLf = false;
    for (;;) {
        const std::size_t lf = text.find('\n', from);
        if (lf == std::string_view::npos) {
            f(text.substr(start), true, holdsLf);
            return;
        }
        // A CR LF needs its CR inside this line: an LF right at the start of
        // a line follows the previous pair's LF, so it is a lone LF.
        if (lf > start && text[lf - 1] == '\r') {
            f(text.substr(start, lf - 1 - start), false, holdsLf);
            start = lf + 1;
            holdsLf = false;
        } else {
            holdsLf = true;
        }
        from = lf + 1;
    }
}

// --- The reflows -----------------------------------------------------------

// The loop of AlignLeft, AlignRight and AlignCenter over a working text that
// is never joined whole: it is the live part of `carried` (from
// `carriedStart`), then the rest of the current input line (`tail`), then,
// for AlignRight, the one space that the line gains. A window that fits in
// the tail is read in place; otherwise only enough of the tail to fill the
// window moves into `carried`, so `carried` stays within about two widths
// and a long input line is never copied whole. Lone LFs are rare, so the
// loop tracks where they may be and lets the sink search only there.
void StreamReflow(std::string_view text, Alignment align, const LineShape& first, const LineShape& later,
                  TextSink& out) {
    const bool addSpace = align == Alignment::Right;
    std::string carried;
    const std::uint64_t widest = static_cast<std::uint64_t>(std::max(first.Width, later.Width));
    carried.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(2 * widest + 2, text.size() + 2)));
    std::size_t carriedStart = 0;
    bool carriedHoldsLf = false;
    bool firstLineOut = false;

    const auto put = [&](std::string_view piece, bool mayHoldLf) {
        if (mayHoldLf) {
            out.Put(piece);
        } else {
            out.PutPlain(piece);
        }
    };
    const auto dropFront = [&](std::size_t n) {
        carriedStart += n;
        if (carriedStart == carried.size()) {
            carried.clear();
            carriedStart = 0;
            carriedHoldsLf = false;
        } else if (carriedStart >= carried.size() - carriedStart) {
            carried.erase(0, carriedStart);
            carriedStart = 0;
        }
    };

    ForEachCrLfLine(text, [&](std::string_view line, bool isLast, bool lineHoldsLf) {
        std::string_view tail = addSpace ? StripLeading(StripTrailing(line, ' '), ' ') : StripLeading(line, ' ');
        for (;;) {
            const LineShape& shape = firstLineOut ? later : first;
            const std::size_t live = carried.size() - carriedStart;
            const std::uint64_t rest = std::uint64_t{live} + tail.size() + (addSpace ? 1 : 0);
            if (rest <= static_cast<std::uint64_t>(shape.Width)) break;
            const auto w = static_cast<std::size_t>(shape.Width);  // below rest, so it fits

            // rest > w, so the tail holds what the live part lacks: live +
            // tail >= w even before the space that may come.
            const bool inPlace = live == 0;
            std::string_view window;
            if (inPlace) {
                window = tail.substr(0, w);
            } else {
                if (live < w) {
                    carried.append(tail.substr(0, w - live));
                    tail.remove_prefix(w - live);
                    carriedHoldsLf = carriedHoldsLf || lineHoldsLf;
                }
                window = std::string_view(carried).substr(carriedStart, w);
            }
            const std::size_t p = window.rfind(' ');
            const std::size_t take = p != std::string_view::npos ? p + 1 : w;
            out.PutRepeat(' ', PadFor(align, shape, static_cast<std::int64_t>(take)));
            put(window.substr(0, take), inPlace ? lineHoldsLf : carriedHoldsLf);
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
            const auto m = static_cast<std::int64_t>(live + tail.size() + (addSpace ? 1 : 0));
            out.PutRepeat(' ', PadFor(align, shape, m));
            put(std::string_view(carried).substr(carriedStart), carriedHoldsLf);
            put(tail, lineHoldsLf);
            if (addSpace) out.Put(' ');
            out.Put('\n');
        } else {
            carried.append(tail);
            if (addSpace) carried.push_back(' ');
            carriedHoldsLf = carriedHoldsLf || lineHoldsLf;
        }
    });
}

// --- The whole-text and per-line transforms ----------------------------------

void PutDecimal(std::int64_t n, TextSink& out) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    out.PutPlain(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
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
    ForEachCrFreePiece(
        text,
        [&](std::string_view run) {
            if (lfWaiting && run.front() != ' ') out.PutPlain(" ");
            lfWaiting = false;
            out.PutPlain(run);
            afterSpace = run.back() == ' ';
        },
        [&] {
            if (lfWaiting) out.PutPlain(" ");
            lfWaiting = !afterSpace;
            afterSpace = false;
        });
    if (lfWaiting) out.PutPlain(" ");
}

void StreamTabsToSpaces(std::string_view text, std::int32_t n, TextSink& out) {
    ForEachCrFreePiece(
        text,
        [&](std::string_view run) {
            for (std::size_t tab = run.find('\t'); tab != std::string_view::npos; tab = run.find('\t')) {
                out.PutPlain(run.substr(0, tab));
                out.PutRepeat(' ', n);
                run.remove_prefix(tab + 1);
            }
            out.PutPlain(run);
        },
        [&] { out.Put('\n'); });
}

void StreamSpacesToTabs(std::string_view text, std::int32_t n, TextSink& out) {
    // Spaces at the end of a run wait: the next run may go on with more.
    std::int64_t spaces = 0;
    const auto putSpaces = [&] {
        if (spaces == 0) return;
        out.PutRepeat('\t', spaces / n);
        out.PutRepeat(' ', spaces % n);
        spaces = 0;
    };
    ForEachCrFreePiece(
        text,
        [&](std::string_view run) {
            if (n <= 0) {
                out.PutPlain(run);
                return;
            }
            while (!run.empty()) {
                if (run.front() == ' ') {
                    const std::size_t k = std::min(run.find_first_not_of(' '), run.size());
                    spaces += static_cast<std::int64_t>(k);
                    run.remove_prefix(k);
                    if (run.empty()) return;
                    putSpaces();
                    continue;
                }
                putSpaces();
                // Up to the next two spaces in a row, or a space that ends
                // the run: a single space between words stays as it is.
                const std::size_t stop = n == 1 ? std::min(run.find(' '), run.size()) : FindSpaceRun(run);
                out.PutPlain(run.substr(0, stop));
                run.remove_prefix(stop);
            }
        },
        [&] {
            putSpaces();
            out.Put('\n');
        });
    putSpaces();
}

void StreamAddIndents(std::string_view text, std::int32_t n, TextSink& out) {
    const std::string indent = RepeatChar(' ', n);
    out.PutPlain(indent);
    ForEachCrFreePiece(
        text, [&](std::string_view run) { out.PutPlain(run); },
        [&] {
            out.Put('\n');
            out.PutPlain(indent);
        });
}

void StreamRemoveIndents(std::string_view text, std::int32_t n, TextSink& out) {
    // Within the leading spaces of a line, up to n of them wait: n in a row
    // are dropped, fewer are put back once another byte comes.
    bool atLineStart = n > 0;
    std::int64_t waiting = 0;
    ForEachCrFreePiece(
        text,
        [&](std::string_view run) {
            if (atLineStart) {
                std::size_t k = 0;
                while (k < run.size() && run[k] == ' ' && waiting < n) {
                    ++k;
                    ++waiting;
                }
                run.remove_prefix(k);
                if (waiting < n && run.empty()) return;
                if (waiting < n) out.PutRepeat(' ', waiting);
                waiting = 0;
                atLineStart = false;
            }
            out.PutPlain(run);
        },
        [&] {
            out.PutRepeat(' ', waiting);
            waiting = 0;
            out.Put('\n');
            atLineStart = n > 0;
        });
    out.PutRepeat(' ', waiting);
}

void StreamInsertBullets(std::string_view text, TextSink& out) {
    out.PutPlain(BulletPrefix);
    ForEachCrFreePiece(
        text, [&](std::string_view run) { out.PutPlain(run); },
        [&] {
            out.Put('\n');
            out.PutPlain(BulletPrefix);
        });
}

void StreamOemTextToAnsi(std::string_view text, const CodePageConversion& conv, TextSink& out) {
    StreamConversion(text, conv.OemToAnsi, out);
}

void StreamAnsiTextToOem(std::string_view text, const CodePageConversion& conv, TextSink& out) {
    StreamConversion(text, conv.AnsiToOem, out);
}

void StreamTrimTrailingSpaces(std::string_view text, TextSink& out) {
    ForEachCrLfLine(text, [&](std::string_view line, bool, bool holdsLf) {
        if (holdsLf) {
            out.Put(StripTrailingWhitespace(line));
        } else {
            out.PutPlain(StripTrailingWhitespace(line));
        }
        out.Put('\n');
    });
}

void StreamNumberLines(std::string_view text, std::int32_t start, TextSink& out) {
    std::int64_t number = start;
    PutDecimal(number, out);
    out.PutPlain(". ");
    ForEachCrFreePiece(
        text, [&](std::string_view run) { out.PutPlain(run); },
        [&] {
            out.Put('\n');
            PutDecimal(++number, out);
            out.PutPlain(". ");
        });
}

}  // namespace tidewick
