#include "transforms/whole_text.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "transforms/byte_scan.h"
#include "transforms/line_scan.h"
#include "transforms/put_lines.h"

namespace tidewick {
namespace {

void Convert(std::string_view text, InPlaceConversion convert, TextSink& out) {
    // Converted a piece of a few kilobytes at a time, CRs and LFs included
    // (a code page keeps them as they are, and makes no other byte one),
    // into a buffer allocated once, up front.
    constexpr std::size_t kPiece = 16384;
    std::string piece;
    piece.reserve(kPiece + 1);
    for (std::size_t at = 0; at < text.size();) {
        // A CR LF pair stays in one piece, so that each piece can tell a
        // pair from a lone CR or LF on its own.
        std::size_t size = std::min(kPiece, text.size() - at);
        if (text[at + size - 1] == '\r' && at + size < text.size() && text[at + size] == '\n') ++size;
        piece.assign(text.substr(at, size));
        at += size;
        convert(piece);
        out.PutWithoutCrs(piece);
    }
}

// SpacesToTabs as defined, line by line: the CRs deleted and each LF a line
// end. For the lines that PutMarkedLines finds changing.
void SpacesToTabsLineByLine(std::string_view text, std::int32_t n, TextSink& out) {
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

// RemoveIndents as defined, line by line: the CRs deleted and each LF a
// line end. For the lines that PutMarkedLines finds changing.
void RemoveIndentsLineByLine(std::string_view text, std::int32_t n, TextSink& out) {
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

}  // namespace

void FillParagraph(std::string_view text, TextSink& out) {
    // The text without its CRs, each LF deleted where a space stands on
    // either side of it (CRs aside) and a space otherwise.
    const char* p = text.data();
    const std::size_t n = text.size();
    const auto putLine = [&out, p, n](std::size_t from, std::size_t at) {
        if (p[at] == '\r') {
            out.PutPlain(std::string_view(p + from, at - from));
            return;
        }
        std::size_t before = at;
        while (before > from && p[before - 1] == '\r') --before;
        out.PutPlain(std::string_view(p + from, before - from));
        // A run of CRs before `from` was put already; the bytes beside the
        // LF are looked for across it.
        while (before > 0 && p[before - 1] == '\r') --before;
        std::size_t after = at + 1;
        while (after < n && p[after] == '\r') ++after;
        if (!(before > 0 && p[before - 1] == ' ') && !(after < n && p[after] == ' ')) out.PutPlain(" ");
    };
    // The common line, at most 16 bytes before its CR LF and no CR after
    // it, goes in a fixed copy. A CR before the pair would have been a line
    // end of its own: p[at - 2] is the line's last byte.
    constexpr std::size_t kBlockRoom = 16 * 17;
    const auto fastLine = [p](auto& w, std::size_t from, std::size_t at, bool& roomy)
                              __attribute__((always_inline)) {
        const std::size_t size = at + 1 - from;
        if (size < 3 || !IsCrLf(p + at - 1) || p[at + 1] == '\r') return false;
        if (roomy && size <= 18) {
            w.PutUpTo16(p + from, size - 2);
        } else {
            w.Put(p + from, size - 2, false);
            roomy = w.HasRoom(kBlockRoom);
        }
        if (p[at - 2] != ' ' && p[at + 1] != ' ') w.Put(' ');
        return true;
    };
    PutByLineEnds(text, out, true, kBlockRoom, fastLine, putLine);
}

void TabsToSpaces(std::string_view text, std::int32_t n, TextSink& out) {
    out.PutWithoutCrs(
        text, [](const ByteBlock& b) { return b.Of('\t'); }, [&](std::size_t) { out.PutRepeat(' ', n); });
}

void SpacesToTabs(std::string_view text, std::int32_t n, TextSink& out) {
    // Only a line that holds a run of n spaces (with n > 1, two spaces in a
    // row) or a lone CR or LF changes.
    const auto marks = [n](const ByteBlock& b) {
        const unsigned spaces = n <= 0 ? 0u : b.Of(' ');
        return LoneLineEnds(b) | (n == 1 ? spaces : spaces & ByteBlock::Followed(spaces, b.After() == ' '));
    };
    PutMarkedLines(text, out, marks, [&](std::string_view unit) { SpacesToTabsLineByLine(unit, n, out); });
}

void AddIndents(std::string_view text, std::int32_t n, TextSink& out) {
    FixedPrefix indent(std::string(static_cast<std::size_t>(std::max(n, 0)), ' '));
    PutPrefixedLines(text, out, indent);
}

void RemoveIndents(std::string_view text, std::int32_t n, TextSink& out) {
    // Only a line that starts with a space or holds a lone CR or LF changes.
    const auto marks = [n](const ByteBlock& b) {
        const unsigned lf = b.Of('\n');
        if ((lf | b.Of('\r')) == 0 && b.Before() != '\n') return 0u;  // most blocks of long lines
        const unsigned lineStarts = ByteBlock::Preceded(lf, b.Before() == '\n');
        return LoneLineEnds(b) | (n > 0 ? b.Of(' ') & lineStarts : 0u);
    };
    PutMarkedLines(text, out, marks, [&](std::string_view unit) { RemoveIndentsLineByLine(unit, n, out); });
}

void InsertBullets(std::string_view text, TextSink& out) {
    FixedPrefix bullet(BulletPrefix);
    PutPrefixedLines(text, out, bullet);
}

void OemTextToAnsi(std::string_view text, const CodePageConversion& conv, TextSink& out) {
    Convert(text, conv.OemToAnsi, out);
}

void AnsiTextToOem(std::string_view text, const CodePageConversion& conv, TextSink& out) {
    Convert(text, conv.AnsiToOem, out);
}

}  // namespace tidewick
