// Where a streamed transform puts its result: a bounded buffer that hands
// its bytes on each time it fills, so that a result never has to exist
// whole in memory.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "transforms/line_scan.h"

namespace tidewick {

class TextSink {
public:
    // A buffer of capacity bytes (at least 1), allocated here. With
    // lfAsCrLf every LF put is handed on as CR LF, as the output step
    // writes it; every other byte, a CR included, passes unchanged.
    TextSink(std::size_t capacity, bool lfAsCrLf);
    virtual ~TextSink() = default;
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    void Put(char c) {
        if (c == '\n' && lfAsCrLf_) {
            PutRaw("\r\n", 2);
        } else {
            if (used_ == capacity_) Flush();
            buffer_[used_++] = c;
        }
    }

    void Put(std::string_view bytes) {
        if (bytes.empty()) return;
        if (!lfAsCrLf_) {
            PutRaw(bytes.data(), bytes.size());
            return;
        }
        const char* p = bytes.data();
        const char* end = p + bytes.size();
        while (const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
            const char* at = static_cast<const char*>(lf);
            PutRaw(p, static_cast<std::size_t>(at - p));
            PutRaw("\r\n", 2);
            p = at + 1;
        }
        PutRaw(p, static_cast<std::size_t>(end - p));
    }

    // bytes, which the caller knows to hold no LF: nothing to convert, so
    // nothing to search.
    void PutPlain(std::string_view bytes) { PutRaw(bytes.data(), bytes.size()); }

    // n bytes equal to c (no LF); nothing when n <= 0. A count beyond what a
    // result held in memory could reach throws std::bad_alloc, as building
    // that result would.
    void PutRepeat(char c, std::int64_t n) {
        if (n <= 0) return;
        if (static_cast<std::uint64_t>(n) <= capacity_ - used_ && n <= 64) {
            std::memset(buffer_.get() + used_, c, static_cast<std::size_t>(n));
            used_ += static_cast<std::size_t>(n);
        } else {
            PutRepeatSlow(c, n);
        }
    }

    // Hands on what the buffer holds.
    void Flush();

    // Whether an LF put is handed on as CR LF: then a CR LF of the input
    // stands in the result as it is, and a transform may copy the bytes
    // between line ends in one piece.
    bool LfAsCrLf() const { return lfAsCrLf_; }

protected:
    // Receives the buffered bytes, in order, each time the buffer fills and
    // at every Flush.
    virtual void Drain(std::string_view bytes) = 0;

private:
    void PutRaw(const char* p, std::size_t n) {
        // A short line's bytes are copied here, where a library call would
        // cost more than they do: two copies that may overlap cover 4 to 16.
        // Longer pieces, and any that would fill the buffer, go out of line.
        if (n > 16 || n > capacity_ - used_) {
            PutRawSlow(p, n);
            return;
        }
        char* to = buffer_.get() + used_;
        used_ += n;
        if (n >= 8) {
            std::uint64_t head, tail;
            std::memcpy(&head, p, 8);
            std::memcpy(&tail, p + n - 8, 8);
            std::memcpy(to, &head, 8);
            std::memcpy(to + n - 8, &tail, 8);
        } else if (n >= 4) {
            std::uint32_t head, tail;
            std::memcpy(&head, p, 4);
            std::memcpy(&tail, p + n - 4, 4);
            std::memcpy(to, &head, 4);
            std::memcpy(to + n - 4, &tail, 4);
        } else {
            for (std::size_t i = 0; i < n; ++i) to[i] = p[i];
        }
    }
    void PutRawSlow(const char* p, std::size_t n);
    void PutRepeatSlow(char c, std::int64_t n);

    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    std::uint64_t drained_ = 0;
    bool lfAsCrLf_;
};

// n in decimal as "%d" writes it.
inline void PutDecimal(std::int64_t n, TextSink& out) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    out.PutPlain(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

// Puts text with every CR deleted and each LF put as Put('\n') puts it,
// calling lineBreak() after each LF: what ForEachCrFreePiece with PutPlain
// for each piece and Put('\n') for each line break puts, but when the sink
// writes LF as CR LF, a line goes with its own CR LF in one copy.
//   "a\r\nb\rc" -> "a", LF, lineBreak(), "bc"
template <typename LineBreak>
void PutCrFreeLines(std::string_view text, TextSink& out, LineBreak lineBreak) {
    const bool crLf = out.LfAsCrLf();
    std::size_t from = 0;
    ForEachLineEnd(text, [&](std::size_t at, LineEnd end) {
        if (end == LineEnd::CrLf && crLf) {
            out.PutPlain(text.substr(from, at + 2 - from));
        } else {
            out.PutPlain(text.substr(from, at - from));
            if (end != LineEnd::Cr) out.Put('\n');
        }
        from = at + (end == LineEnd::CrLf ? 2 : 1);
        if (end != LineEnd::Cr) lineBreak();
    });
    out.PutPlain(text.substr(from));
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

// Puts text as line(piece) for each of its pieces in turn would put it (the
// pieces as CrLfLineAround finds them), but pieces in which marks (as
// ForEachMarked calls it) marks no byte go as they are, in one copy with
// their neighbours. For a transform that leaves a line it has no work on as
// it was, with a sink that writes LF as CR LF: marks must mark a byte of
// every piece that changes, and may mark more; a marked piece costs a
// search back to its start and on to its end.
//   text "a\r\n b\r\nc", marks the space: "a\r\n", line(" b\r\n"), "c"
template <typename Marks, typename Line>
void PutMarkedLines(std::string_view text, TextSink& out, Marks marks, Line line) {
    std::size_t from = 0;  // the text before it is put
    ForEachMarked(text, marks, [&](std::size_t at) {
        if (at < from) return;  // in a piece already put
        const CrLfLine piece = CrLfLineAround(text, from, at);
        out.PutPlain(text.substr(from, piece.Start - from));
        line(text.substr(piece.Start, piece.End - piece.Start));
        from = piece.End;
    });
    out.PutPlain(text.substr(from));
}

// A sink that collects everything in a string.
class StringSink : public TextSink {
public:
    explicit StringSink(std::size_t capacity = 4096, bool lfAsCrLf = false) : TextSink(capacity, lfAsCrLf) {}
    // All bytes put so far.
    const std::string& Text() {
        Flush();
        return text_;
    }

protected:
    void Drain(std::string_view bytes) override { text_.append(bytes); }

private:
    std::string text_;
};

}  // namespace tidewick
