// How the transforms walk a text without copying it: by its lines at CR LF,
// or by its runs between CRs and LFs. Each walk calls back with views into
// the text, in order, and builds no list; the scanning itself is
// byte_scan.h's.
#pragma once

#include <cstddef>
#include <string_view>

#include "transforms/byte_block.h"
#include "transforms/byte_scan.h"

namespace tidewick {

// Where a line ends: each LF, and each CR that no LF follows (a CR LF pair
// ends its line at its LF).
inline unsigned LineEnds(const ByteBlock& b) {
    const unsigned lf = b.Of('\n');
    return lf | (b.Of('\r') & ~ByteBlock::Followed(lf, b.After() == '\n'));
}

// Where a CR stands that no LF follows, or an LF that no CR precedes: the
// places where a walk that leaves a text's CR LF pairs as they are has work.
inline unsigned LoneLineEnds(const ByteBlock& b) {
    const unsigned cr = b.Of('\r');
    const unsigned lf = b.Of('\n');
    return (cr & ~ByteBlock::Followed(lf, b.After() == '\n')) | (lf & ~ByteBlock::Preceded(cr, b.Before() == '\r'));
}

// How a line of a text ends, as ForEachLineEnd reports it.
enum class LineEnd {
    CrLf,  // a CR and the LF after it
    Cr,    // a CR that no LF follows
    Lf,    // an LF that no CR precedes
};

// f(at, end) for each CR and each LF of text, in order, a CR LF pair as one
// call at its CR.
//   "a\r\nb\rc\n" -> f(1, CrLf), f(4, Cr), f(6, Lf)
template <typename F>
void ForEachLineEnd(std::string_view text, F f) {
    const char* p = text.data();
    ForEachMarked(text, LineEnds, [&](std::size_t at) {
        if (p[at] == '\r') {
            f(at, LineEnd::Cr);
        } else if (at > 0 && p[at - 1] == '\r') {
            f(at - 1, LineEnd::CrLf);
        } else {
            f(at, LineEnd::Lf);
        }
    });
}

// The lines of text, found at CR LF only: f(line, isLast, holdsLf) for each
// piece between CR LF pairs, the empty text included, so m pairs give
// m + 1 calls and the empty text gives one. A lone CR or LF is an ordinary
// byte of its line; holdsLf tells whether a lone LF stands inside it.
//   "a\r\nb"   -> f("a", false, false), f("b", true, false)
//   "a\nb\r\n" -> f("a\nb", false, true), f("", true, false)
template <typename F>
void ForEachCrLfLine(std::string_view text, F f) {
    std::size_t start = 0;
    bool holdsLf = false;
    ForEachByteOf<'\n'>(text, [&](std::size_t lf) {
        // A CR LF needs its CR inside this line: an LF right at the start of
        // a line follows the previous pair's LF, so it is a lone LF.
        if (lf > start && text[lf - 1] == '\r') {
            f(std::string_view(text.data() + start, lf - 1 - start), false, holdsLf);
            start = lf + 1;
            holdsLf = false;
        } else {
            holdsLf = true;
        }
    });
    f(text.substr(start), true, holdsLf);
}

// The piece of text up to and including a CR LF pair, or up to the end,
// that holds the byte at; from is the start of such a piece at or before
// it. A pair belongs to the piece it ends.
//   CrLfLineAround("a\r\nb\nc\r\nd", 0, 4) == {3, 9}
struct CrLfLine {
    std::size_t Start;
    std::size_t End;
};
inline CrLfLine CrLfLineAround(std::string_view text, std::size_t from, std::size_t at) {
    constexpr auto npos = std::string_view::npos;
    // The byte before a piece is the LF of a pair, so a pair found from
    // at - 1 on is this piece's own, even when at is its LF.
    const std::size_t before = text.substr(from, at - from).rfind("\r\n");
    const std::size_t after = text.find("\r\n", at > 0 ? at - 1 : 0);
    return {before == npos ? from : from + before + 2, after == npos ? text.size() : after + 2};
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
    ForEachLineEnd(text, [&](std::size_t at, LineEnd end) {
        if (at > start) piece(text.substr(start, at - start));
        if (end != LineEnd::Cr) lineBreak();
        start = at + (end == LineEnd::CrLf ? 2 : 1);
    });
    if (start < text.size()) piece(text.substr(start));
}

}  // namespace tidewick
