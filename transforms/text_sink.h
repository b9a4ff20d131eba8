// Where a streamed transform puts its result: a bounded buffer that hands
// its bytes on each time it fills, so that a result never has to exist
// whole in memory. The sink alone decides how a line end is written (CR LF,
// as the mail program's output step writes it, or LF): a transform puts
// line ends, or hands over runs of its input's lines, and never asks.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "transforms/byte_scan.h"
#include "transforms/line_scan.h"
#include "transforms/short_copy.h"

namespace tidewick {

// How a sink writes a line end.
enum class LineEndForm { CrLf, Lf };

template <LineEndForm kForm>
class SinkWriter;

class TextSink {
public:
    // A buffer of capacity bytes (at least 1), allocated here. With
    // lfAsCrLf every line end is handed on as CR LF, as the output step
    // writes it, otherwise as LF.
    TextSink(std::size_t capacity, bool lfAsCrLf);
    virtual ~TextSink() = default;
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    // c, an LF as a line end; every other byte, a CR included, as it is.
    void Put(char c) {
        if (c == '\n' && lfAsCrLf_) {
            PutRaw("\r\n", 2);
        } else {
            if (used_ == capacity_) Flush();
            buffer_[used_++] = c;
        }
    }

    // bytes, each LF as a line end; every other byte, a CR included, as it
    // is.
    //   "a\nb" -> "a\r\nb" (CR LF)    "a\r\nb" -> "a\r\r\nb" (CR LF)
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

    // lines, a run of an input's lines that a transform leaves as they are,
    // each LF in it the end of a CR LF pair: each pair put as a line end,
    // every other byte (a CR that no LF follows too) as it is. A sink that
    // writes CR LF copies the run whole.
    //   "a\r\nb\rc\r\n" -> "a", line end, "b\rc", line end
    void PutCrLfLines(std::string_view lines) {
        if (lfAsCrLf_) {
            PutRaw(lines.data(), lines.size());
        } else {
            PutCrLfLinesAsLf(lines);
        }
    }

    // text with every CR deleted, each LF as a line end (as Put(text without
    // its CRs) would put it), except that each byte that marks marks (never
    // a CR or an LF) is handed to edit(at) instead, with everything before
    // it put, for edit to put what it becomes. marks sees the text as
    // ForEachMarked shows it. The runs between the places where either the
    // line ends or edit have work go in one copy each.
    //   "a\tb\r\n", marks the tab, edit puts "  " -> "a  b", line end
    template <typename Marks, typename Edit>
    void PutWithoutCrs(std::string_view text, Marks marks, Edit edit) {
        if (lfAsCrLf_) {
            PutWithoutCrsAs<LineEndForm::CrLf>(text, marks, edit);
        } else {
            PutWithoutCrsAs<LineEndForm::Lf>(text, marks, edit);
        }
    }
    void PutWithoutCrs(std::string_view text) {
        PutWithoutCrs(text, [](const ByteBlock&) { return 0u; }, [](std::size_t) {});
    }

    // Every line end from now on written in form: the text rules write
    // their result's line ends as their input's first line end.
    void SetLineEndForm(LineEndForm form) { lfAsCrLf_ = form == LineEndForm::CrLf; }

    // Hands on what the buffer holds.
    void Flush();

protected:
    // Receives the buffered bytes, in order, each time the buffer fills and
    // at every Flush.
    virtual void Drain(std::string_view bytes) = 0;

private:
    template <LineEndForm kForm>
    friend class SinkWriter;
    template <typename F>
    friend void WithLineEndForm(TextSink& out, F f);

    // The free part of the buffer, and the place up to which a SinkWriter
    // has filled it.
    char* FreeStart() { return buffer_.get() + used_; }
    char* FreeEnd() { return buffer_.get() + capacity_; }
    void FilledTo(const char* to) { used_ = static_cast<std::size_t>(to - buffer_.get()); }

    // The n bytes at p as they are: a short piece in place, where a library
    // call would cost more than its bytes; a longer one, or one that would
    // fill the buffer, out of line.
    void PutRaw(const char* p, std::size_t n) {
        if (n > 16 || n > capacity_ - used_) {
            PutRawSlow(p, n);
            return;
        }
        // The position moves first: after a store through a char pointer
        // it would be reloaded.
        char* to = buffer_.get() + used_;
        used_ += n;
        CopyShort(to, p, n);
    }
    void PutRawSlow(const char* p, std::size_t n);
    void PutRepeatSlow(char c, std::int64_t n);
    void PutCrLfLinesAsLf(std::string_view lines);

    template <LineEndForm kForm, typename Marks, typename Edit>
    void PutWithoutCrsAs(std::string_view text, Marks marks, Edit edit) {
        // Written CR LF, a CR LF pair of the text is a line end as it
        // stands: only a lone CR (to delete) and a lone LF (to gain its CR)
        // stop a copy. Written LF, every CR stops it and no LF does.
        const auto lineEnds = [](const ByteBlock& b) {
            return kForm == LineEndForm::CrLf ? LoneLineEnds(b) : b.Of('\r');
        };
        std::size_t from = 0;  // the text before it is put
        ForEachMarked(text, [&](const ByteBlock& b) { return lineEnds(b) | marks(b); }, [&](std::size_t at) {
            PutRaw(text.data() + from, at - from);
            switch (text[at]) {
                case '\r':
                    from = at + 1;
                    break;
                case '\n':
                    PutRaw("\r", 1);
                    from = at;
                    break;
                default:
                    edit(at);
                    from = at + 1;
                    break;
            }
        });
        PutRaw(text.data() + from, text.size() - from);
    }

    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    std::uint64_t drained_ = 0;
    bool lfAsCrLf_;
};

// Puts into a sink's buffer through a write position of its own, which a
// loop that puts many short pieces keeps in a register: the sink's
// position, a member, is reloaded after every store through a char pointer.
// Written for the sink's form of line end (WithLineEndForm tells it), so
// that a line's own CR LF costs no question per line. Nothing else may be
// put into the sink until Close().
//   SinkWriter<kForm> w(out); w.Put(p, 3, true); w.Put(' '); w.Close();
template <LineEndForm kForm>
class SinkWriter {
public:
    explicit SinkWriter(TextSink& out) : out_(out) { Open(); }
    SinkWriter(const SinkWriter&) = delete;
    SinkWriter& operator=(const SinkWriter&) = delete;

    // The n bytes at p as they stand (an LF among them is not made a line
    // end); with wide16, 16 bytes may be read from p, and a piece of at most
    // 16 costs one fixed copy, the bytes after it to be overwritten.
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

    // The n bytes at p as they stand, n at most 16 (32), of which 16 (32)
    // may be read, with room for 16 (32) (HasRoom): fixed copies, the bytes
    // after them to be overwritten.
    void PutUpTo16(const char* p, std::size_t n) {
        Copy16(to_, p);
        to_ += n;
    }
    // The first n of 16 bytes held in two words, read little-endian.
    void PutUpTo16(std::uint64_t low, std::uint64_t high, std::size_t n) {
        std::memcpy(to_, &low, 8);
        std::memcpy(to_ + 8, &high, 8);
        to_ += n;
    }
    void PutUpTo32(const char* p, std::size_t n) {
        Copy32(to_, p);
        to_ += n;
    }

    // The n bytes at p, a line of an input and the CR LF pair that ends it
    // (n >= 2, no other LF), the pair put as a line end. UpTo16: n at most
    // 16, of which 16 may be read, with room for 16: one fixed copy.
    void PutCrLfLine(const char* p, std::size_t n) {
        if constexpr (kForm == LineEndForm::CrLf) {
            Put(p, n, false);
        } else {
            Put(p, n - 2, false);
            Put('\n');
        }
    }
    void PutCrLfLineUpTo16(const char* p, std::size_t n) {
        Copy16(to_, p);
        if constexpr (kForm == LineEndForm::CrLf) {
            to_ += n;
        } else {
            to_[n - 2] = '\n';
            to_ += n - 1;
        }
    }

    // c, which is not an LF.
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
    // The bytes as they are, in the sink's form already.
    void PutSlow(const char* p, std::size_t n) {
        Close();
        out_.PutRaw(p, n);
        Open();
    }

    TextSink& out_;
    char* to_;
    char* end_;
};

// f(form) with the form in which out writes line ends, as a type
// (std::integral_constant<LineEndForm, ...>): for a walk that puts many lines
// through a SinkWriter<form>, compiled once for each form.
template <typename F>
void WithLineEndForm(TextSink& out, F f) {
    if (out.lfAsCrLf_) {
        f(std::integral_constant<LineEndForm, LineEndForm::CrLf>{});
    } else {
        f(std::integral_constant<LineEndForm, LineEndForm::Lf>{});
    }
}

// n in decimal as "%d" writes it.
inline void PutDecimal(std::int64_t n, TextSink& out) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    out.PutPlain(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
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
