// How the line transforms put their lines: the walks that pass the lines a
// transform leaves as they are, or the common short line, in few copies,
// and leave every other line to the transform's own definition. Each line
// end goes through the sink, which writes it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "transforms/byte_scan.h"
#include "transforms/line_scan.h"
#include "transforms/text_sink.h"

namespace tidewick {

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
        template <typename Writer>
        void PutNext(Writer& w, bool roomy) {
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
// next, where tryFast, fast(w, from, at, roomy) may put text[from, at]
// through w, a SinkWriter<kForm> (kForm: out's form, as WithLineEndForm
// tells it), and answer true, or answer false having put nothing, and then
// slow(from, at) puts it through out itself. fast is asked only where 16
// bytes may be read from `from` on and from the byte after `at` on; roomy
// says that w had room for blockRoom bytes at the start of the block of
// sixteen bytes that holds `at`, and fast must keep it true only while the
// block's remaining lines fit. The text after the last line end goes as it
// is. Inlined by force, as fast must be: out of line, the write position
// lives in memory.
//   line ends of "ab\r\nc\n": fast or slow(0, 3), fast or slow(4, 5)
template <LineEndForm kForm, typename Fast, typename Slow>
__attribute__((always_inline)) inline void PutByLineEnds(std::string_view text, TextSink& out, bool tryFast,
                                                          std::size_t blockRoom, Fast fast, Slow slow) {
    const auto marks = [](const ByteBlock& b) { return LineEnds(b); };
    const std::size_t n = text.size();
    // Up to the last LF 16 bytes before the end, every line may be read 16
    // bytes wide and has 16 bytes after it.
    const std::size_t lastLf = n < 17 ? std::string_view::npos : text.rfind('\n', n - 17);
    const std::size_t wide = lastLf == std::string_view::npos || !tryFast ? 0 : lastLf + 1;
    std::size_t from = 0;  // the text before it is put
    SinkWriter<kForm> w(out);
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

// The same for a walk whose fast lines keep no state of their own between
// calls, in the form out writes line ends in.
template <typename Fast, typename Slow>
void PutByLineEnds(std::string_view text, TextSink& out, bool tryFast, std::size_t blockRoom, Fast fast, Slow slow) {
    WithLineEndForm(out, [&](auto form) {
        PutByLineEnds<decltype(form)::value>(text, out, tryFast, blockRoom, fast, slow);
    });
}

// PutPrefixedLines for a sink that writes line ends in kForm.
template <LineEndForm kForm, typename Prefix>
__attribute__((always_inline)) inline void PutPrefixedLinesIn(std::string_view text, TextSink& out, Prefix& prefix) {
    out.PutPlain(prefix.Text());
    const char* p = text.data();
    // The text from `from` up to and including the line end at `at`: a lone
    // CR goes; an LF, alone or after its CR, is a line end and the next
    // prefix. A pair's CR is never before `from`: a CR that an LF follows
    // ends no line.
    const auto putLine = [&out, &prefix, p](std::size_t from, std::size_t at) {
        const std::size_t end = p[at] == '\n' && at > from && p[at - 1] == '\r' ? at - 1 : at;
        out.PutPlain(std::string_view(p + from, end - from));
        if (p[at] == '\r') return;
        out.Put('\n');
        prefix.Next();
        out.PutPlain(prefix.Text());
    };
    // The common line, at most 16 bytes with its CR LF, and a prefix of at
    // most 32 go in fixed copies.
    constexpr std::size_t kMaxPrefix = 32;
    constexpr std::size_t kBlockRoom = 16 * (16 + kMaxPrefix);
    // A local that no store through a char pointer may change, unlike
    // prefix, whose text is handed to the sink.
    auto cursor = prefix.Take();
    const auto fastLine = [&](SinkWriter<kForm>& w, std::size_t from, std::size_t at, bool& roomy)
                              __attribute__((always_inline)) {
        const std::size_t size = at + 1 - from;
        if (size < 2 || !IsCrLf(p + at - 1)) return false;
        if (roomy && size <= 16) {
            w.PutCrLfLineUpTo16(p + from, size);
            cursor.PutNext(w, true);
        } else {
            w.PutCrLfLine(p + from, size);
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
    PutByLineEnds<kForm>(text, out, prefix.Text().size() <= kMaxPrefix, kBlockRoom, fastLine, slowLine);
    prefix.Catch(cursor);
}

// Puts text with every CR deleted and each LF as a line end, with
// prefix.Text() before the first line and, after each line end,
// prefix.Next() and then prefix.Text(), 32 bytes of which, from its start,
// must be readable; a prefix whose first Text() is at most 32 bytes must
// stay so. A line that its CR LF ends goes with that line end, and with the
// prefix after it, in one step; the common line's prefix then comes from
// prefix.Take(), a Cursor whose PutNext(w, roomy) puts what Next() and
// Text() would and which no store into the sink can change, handed back by
// prefix.Catch(cursor) before a line goes through Text().
//   "a\r\nb\rc", prefix "> " -> "> a", line end, "> bc"
template <typename Prefix>
__attribute__((always_inline)) inline void PutPrefixedLines(std::string_view text, TextSink& out, Prefix& prefix) {
    WithLineEndForm(out, [&](auto form) { PutPrefixedLinesIn<decltype(form)::value>(text, out, prefix); });
}

// Puts text as line(piece) for each of its pieces in turn would put it (the
// pieces as CrLfLineAround finds them), but pieces in which marks (as
// ForEachMarked calls it) marks no byte go as the input's lines they are
// (TextSink::PutCrLfLines), in one copy with their neighbours. For a
// transform that leaves a line it has no work on as it was: marks must
// mark a byte of every piece that changes, a lone CR or LF included, and
// may mark more; a marked piece costs a search back to its start and on to
// its end.
//   text "a\r\n b\r\nc", marks the space: "a", line end, line(" b\r\n"), "c"
template <typename Marks, typename Line>
void PutMarkedLines(std::string_view text, TextSink& out, Marks marks, Line line) {
    std::size_t from = 0;  // the text before it is put
    ForEachMarked(text, marks, [&](std::size_t at) {
        if (at < from) return;  // in a piece already put
        const CrLfLine piece = CrLfLineAround(text, from, at);
        out.PutCrLfLines(text.substr(from, piece.Start - from));
        line(text.substr(piece.Start, piece.End - piece.Start));
        from = piece.End;
    });
    out.PutCrLfLines(text.substr(from));
}

}  // namespace tidewick
