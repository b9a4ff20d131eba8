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

    // first, then second, both of which the caller knows to hold no LF: a
    // line and what follows it. Where each is at most 16 bytes and 16 bytes
    // may be read from the start of each (wide16), the pair costs two fixed
    // copies into the buffer, the bytes after them to be overwritten.
    void PutPlainPair(std::string_view first, std::string_view second, bool wide16) {
        if (wide16 && first.size() <= 16 && second.size() <= 16 && capacity_ - used_ >= 32) {
            char* to = buffer_.get() + used_;
            std::memcpy(to, first.data(), 16);
            std::memcpy(to + first.size(), second.data(), 16);
            used_ += first.size() + second.size();
            return;
        }
        PutRaw(first.data(), first.size());
        PutRaw(second.data(), second.size());
    }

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

// A prefix that stays the same on every line, padded so that 16 bytes may
// be read from the start of its Text(), as PutPrefixedLines wants.
class FixedPrefix {
public:
    explicit FixedPrefix(std::string_view text) : padded_(text.size() + 16, ' '), size_(text.size()) {
        padded_.replace(0, text.size(), text);
    }
    static constexpr bool kChanges = false;
    std::string_view Text() const { return std::string_view(padded_.data(), size_); }
    void Next() {}

private:
    std::string padded_;
    std::size_t size_;
};

// Puts text with every CR deleted and each LF put as Put('\n') puts it,
// with prefix.Text() before the first line and, after each LF,
// prefix.Next() and then prefix.Text() (16 bytes of which, from its start,
// must be readable; Prefix::kChanges false says that Next() changes
// nothing). When the sink writes LF as CR LF, a line goes with its
// own CR LF, and with the prefix after it, in one step.
//   "a\r\nb\rc", prefix "> " -> "> a", LF, "> bc"
template <typename Prefix>
void PutPrefixedLines(std::string_view text, TextSink& out, Prefix& prefix) {
    out.PutPlain(prefix.Text());
    const auto nextLine = [&] {
        prefix.Next();
        return prefix.Text();
    };
    if (!out.LfAsCrLf()) {
        ForEachCrFreePiece(
            text, [&](std::string_view run) { out.PutPlain(run); },
            [&] {
                out.Put('\n');
                out.PutPlain(nextLine());
            });
        return;
    }
    const auto marks = [](const ByteBlock& b) {
        const unsigned lf = b.Of('\n');
        return lf | (b.Of('\r') & ~ByteBlock::Followed(lf, b.After() == '\n'));
    };
    // Views made here, unchecked, and a prefix that never changes read
    // once: this runs once a line.
    const char* p = text.data();
    const std::size_t n = text.size();
    std::string_view next = prefix.Text();
    std::size_t from = 0;  // the text before it is put
    ForEachMarked(text, marks, [&](std::size_t at) {
        if (p[at] == '\r') {  // a lone CR goes
            out.PutPlain(std::string_view(p + from, at - from));
            from = at + 1;
            return;
        }
        if (at == 0 || p[at - 1] != '\r') {  // a lone LF gains its CR
            out.PutPlain(std::string_view(p + from, at - from));
            out.PutPlain("\r");
            from = at;
        }
        if constexpr (Prefix::kChanges) next = nextLine();
        out.PutPlainPair(std::string_view(p + from, at + 1 - from), next, from + 16 <= n);
        from = at + 1;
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
