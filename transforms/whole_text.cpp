#include "transforms/whole_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "transforms/line_scan.h"

namespace tidewick {
namespace {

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

void Convert(std::string_view text, InPlaceConversion convert, TextSink& out) {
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

void FillParagraph(std::string_view text, TextSink& out) {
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

void TabsToSpaces(std::string_view text, std::int32_t n, TextSink& out) {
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

void SpacesToTabs(std::string_view text, std::int32_t n, TextSink& out) {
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

void AddIndents(std::string_view text, std::int32_t n, TextSink& out) {
    const std::string indent(static_cast<std::size_t>(std::max(n, 0)), ' ');
    out.PutPlain(indent);
    ForEachCrFreePiece(
        text, [&](std::string_view run) { out.PutPlain(run); },
        [&] {
            out.Put('\n');
            out.PutPlain(indent);
        });
}

void RemoveIndents(std::string_view text, std::int32_t n, TextSink& out) {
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

void InsertBullets(std::string_view text, TextSink& out) {
    out.PutPlain(BulletPrefix);
    ForEachCrFreePiece(
        text, [&](std::string_view run) { out.PutPlain(run); },
        [&] {
            out.Put('\n');
            out.PutPlain(BulletPrefix);
        });
}

void OemTextToAnsi(std::string_view text, const CodePageConversion& conv, TextSink& out) {
    Convert(text, conv.OemToAnsi, out);
}

void AnsiTextToOem(std::string_view text, const CodePageConversion& conv, TextSink& out) {
    Convert(text, conv.AnsiToOem, out);
}

}  // namespace tidewick
