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
    friend class SinkWriter;
    // The free part of the buffer, and the place up to which a SinkWriter
    // has filled it.
    char* FreeStart() { return buffer_.get() + used_; }
    char* FreeEnd() { return buffer_.get() + capacity_; }
    void FilledTo(const char* to) { used_ = static_cast<std::size_t>(to - buffer_.get()); }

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

// Puts pieces without LF into a sink's buffer through a write position of
// its own, which a loop that puts many short pieces keeps in a register: the
// sink's position, a member, is reloaded after every store through a char
// pointer. Nothing else may be put into the sink until Close().
//   SinkWriter w(out); w.Put(p, 3, true); w.Put(' '); w.Close();
class SinkWriter {
public:
    explicit SinkWriter(TextSink& out) : out_(out) { Open(); }
    SinkWriter(const SinkWriter&) = delete;
    SinkWriter& operator=(const SinkWriter&) = delete;

    // The n bytes at p; with wide16, 16 bytes may be read from p, and a
    // piece of at most 16 costs one fixed copy, the bytes after it to be
    // overwritten.
    void Put(const char* p, std::size_t n, bool wide16) {
        if (wide16 && n <= 16 && HasRoom(16)) {
            PutUpTo16(p, n);
        } else if (HasRoom(n)) {
            std::memcpy(to_, p, n);
            to_ += n;
        } else {
            PutSlow(p, n);
        }
    }

    // Whether n more bytes fit before the buffer is full.
    bool HasRoom(std::size_t n) const { return static_cast<std::size_t>(end_ - to_) >= n; }

    // The n bytes at p, n at most 16 (32), of which 16 (32) may be read,
    // with room for 16 (32) (HasRoom): fixed copies, the bytes after them to
    // be overwritten.
    void PutUpTo16(const char* p, std::size_t n) {
        std::memcpy(to_, p, 16);
        to_ += n;
    }
    // The first n of 16 bytes held in two words, read little-endian.
    void PutUpTo16(std::uint64_t low, std::uint64_t high, std::size_t n) {
        std::memcpy(to_, &low, 8);
        std::memcpy(to_ + 8, &high, 8);
        to_ += n;
    }
    void PutUpTo32(const char* p, std::size_t n) {
        std::memcpy(to_, p, 16);
        std::memcpy(to_ + 16, p + 16, 16);
        to_ += n;
    }

    void Put(char c) {
        if (to_ == end_) {
            PutSlow(&c, 1);
            return;
        }
        *to_++ = c;
    }

    // Hands the sink back, what was put in it, so that it may be put into
    // directly; Open() takes it up again.
    void Close() { out_.FilledTo(to_); }
    void Open() {
        to_ = out_.FreeStart();
        end_ = out_.FreeEnd();
    }

private:
    void PutSlow(const char* p, std::size_t n) {
        Close();
        out_.PutPlain(std::string_view(p, n));
        Open();
    }

    TextSink& out_;
    char* to_;
    char* end_;
};

// n in decimal as "%d" writes it.
inline void PutDecimal(std::int64_t n, TextSink& out) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    out.PutPlain(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

// A prefix that stays the same on every line, padded so that 32 bytes may
// be read from the start of its Text(), as PutPrefixedLines wants.
class FixedPrefix {
public:
    explicit FixedPrefix(std::string_view text) : padded_(text.size() + 32, ' '), size_(text.size()) {
        padded_.replace(0, text.size(), text);
    }
    std::string_view Text() const { return std::string_view(padded_.data(), size_); }
    void Next() {}

    // What PutPrefixedLines keeps of it while it puts lines itself.
    class Cursor {
    public:
        explicit Cursor(std::string_view text) : text_(text) {}
        // The next line's prefix, put through w; roomy: w has room for 32.
        void PutNext(SinkWriter& w, bool roomy) {
            if (roomy) {
                w.PutUpTo32(text_.data(), text_.size());
            } else {
                w.Put(text_.data(), text_.size(), true);
            }
        }

    private:
        std::string_view text_;
    };
    Cursor Take() const { return Cursor(Text()); }
    void Catch(const Cursor&) {}

private:
    std::string padded_;
    std::size_t size_;
};

// Puts text one line end at a time (each LF, each CR that no LF follows),
// for a translator whose common line is short: from each line end to the
// next, where tryFast, fast(w, from, at, roomy) may put text[from, at] through w and answer
// true, or answer false having put nothing, and then slow(from, at) puts it
// through out itself. fast is asked only where 16 bytes may be read from
// `from` on and from the byte after `at` on, always with the sink's buffer
// taken up by w; roomy says that w had room for blockRoom bytes at the start
// of the block of sixteen bytes that holds `at`, and fast must keep it true
// only while the block's remaining lines fit. The text after the last line
// end goes as it is.
//   line ends of "ab\r\nc\n": fast or slow(0, 3), fast or slow(4, 5)
template <typename Fast, typename Slow>
__attribute__((always_inline)) inline void PutByLineEnds(std::string_view text, TextSink& out, bool tryFast,
                                                          std::size_t blockRoom, Fast fast, Slow slow) {
    const auto marks = [](const ByteBlock& b) { return LineEnds(b); };
    const std::size_t n = text.size();
    // Up to the last LF 16 bytes before the end, every line may be read 16
    // bytes wide and has 16 bytes after it.
    const std::size_t lastLf = n < 17 ? std::string_view::npos : text.rfind('\n', n - 17);
    const std::size_t wide = lastLf == std::string_view::npos || !tryFast ? 0 : lastLf + 1;
    std::size_t from = 0;  // the text before it is put
    SinkWriter w(out);
    // Inlined by force, as fast must be: out of line, the write position
    // lives in memory.
    ForEachMarkedBlock(text.substr(0, wide), marks, [&](std::size_t i, unsigned mask) __attribute__((always_inline)) {
        bool roomy = w.HasRoom(blockRoom);
        for (; mask != 0; mask &= mask - 1) {
            const std::size_t at = i + static_cast<unsigned>(__builtin_ctz(mask));
            if (!fast(w, from, at, roomy)) {
                w.Close();
                slow(from, at);
                w.Open();
                roomy = w.HasRoom(blockRoom);
            }
            from = at + 1;
        }
    });
    w.Close();
    ForEachMarked(text.substr(wide), marks, [&](std::size_t at) {
        slow(from, wide + at);
        from = wide + at + 1;
    });
    out.PutPlain(text.substr(from));
}

// Puts text with every CR deleted and each LF put as Put('\n') puts it,
// with prefix.Text() before the first line and, after each LF,
// prefix.Next() and then prefix.Text(), 32 bytes of which, from its start,
// must be readable; a prefix whose first Text() is at most 32 bytes must
// stay so. When the sink writes LF as CR LF, a line goes with its own
// CR LF, and with the prefix after it, in one step; the common line's
// prefix then comes from prefix.Take(), a Cursor whose PutNext(w, roomy)
// puts what Next() and Text() would and which no store into the sink can
// change, handed back by prefix.Catch(cursor) before a line goes through
// Text().
//   "a\r\nb\rc", prefix "> " -> "> a", LF, "> bc"
template <typename Prefix>
void PutPrefixedLines(std::string_view text, TextSink& out, Prefix& prefix) {
    out.PutPlain(prefix.Text());
    if (!out.LfAsCrLf()) {
        ForEachCrFreePiece(
            text, [&](std::string_view run) { out.PutPlain(run); },
            [&] {
                out.Put('\n');
                prefix.Next();
                out.PutPlain(prefix.Text());
            });
        return;
    }
    const char* p = text.data();
    // The text from `from` up to and including the line end at `at`: a lone
    // CR goes, a lone LF gains its CR, and a line's CR LF is followed by the
    // next prefix.
    const auto putLine = [&out, &prefix, p](std::size_t from, std::size_t at) {
        if (p[at] == '\r') {
            out.PutPlain(std::string_view(p + from, at - from));
            return;
        }
        if (at == from || p[at - 1] != '\r') {
            out.PutPlain(std::string_view(p + from, at - from));
            out.PutPlain("\r");
            from = at;
        }
        prefix.Next();
        out.PutPlain(std::string_view(p + from, at + 1 - from));
        out.PutPlain(prefix.Text());
    };
    // The common line, at most 16 bytes with its CR LF, and a prefix of at
    // most 32 go in fixed copies.
    constexpr std::size_t kMaxPrefix = 32;
    constexpr std::size_t kBlockRoom = 16 * (16 + kMaxPrefix);
    // A local that no store through a char pointer may change, unlike
    // prefix, whose text is handed to the sink.
    auto cursor = prefix.Take();
    const auto fastLine = [&](SinkWriter& w, std::size_t from, std::size_t at, bool& roomy)
                              __attribute__((always_inline)) {
        const std::size_t size = at + 1 - from;
        if (size < 2 || !IsCrLf(p + at - 1)) return false;
        if (roomy && size <= 16) {
            w.PutUpTo16(p + from, size);
            cursor.PutNext(w, true);
        } else {
            w.Put(p + from, size, false);
            cursor.PutNext(w, w.HasRoom(kMaxPrefix));
            roomy = w.HasRoom(kBlockRoom);
        }
        return true;
    };
    const auto slowLine = [&](std::size_t from, std::size_t at) __attribute__((always_inline)) {
        prefix.Catch(cursor);
        putLine(from, at);
        cursor = prefix.Take();
    };
    PutByLineEnds(text, out, prefix.Text().size() <= kMaxPrefix, kBlockRoom, fastLine, slowLine);
    prefix.Catch(cursor);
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
