// How the transforms walk a text without copying it: by its lines at CR LF,
// or by its runs between CRs and LFs. Each walk calls back with views into
// the text, in order, and builds no list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace tidewick {

// The lines of text, found at CR LF only: f(line, isLast, holdsLf) for each
// piece between CR LF pairs, the empty text included, so m pairs give
// m + 1 calls and the empty text gives one. A lone CR or LF is an ordinary
// byte of its line; holdsLf tells whether a lone LF stands inside it.
//   "a\r\nb"   -> f("a", false, false), f("b", true, false)
//   "a\nb\r\n" -> f("a\nb", false, true), f("", true, false)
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

// text with every CR deleted, walked: piece(run) for each non-empty run of
// bytes between CRs and LFs, lineBreak() for each LF, in order. Two runs in
// a row were split by a deleted CR and stand side by side in the text
// without CRs, so a transform over these calls must carry its state across
// them: a pattern that a CR split is still found.
//   "a\r\nb\rc" -> piece("a"), lineBreak(), piece("b"), piece("c")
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
// they are text with every CR deleted, its LFs kept.
//   "a\r\nb\rc" -> f("a"), f("\nb"), f("c")
template <typename F>
void ForEachCrFreeSpan(std::string_view text, F f) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t stop = std::min(text.find('\r', start), text.size());
        if (stop > start) f(text.substr(start, stop - start));
        start = stop + 1;
    }
}

}  // namespace tidewick
