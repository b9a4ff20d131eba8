#include "transforms/per_line.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "transforms/byte_scan.h"
#include "transforms/line_scan.h"
#include "transforms/put_lines.h"
#include "transforms/text.h"

namespace tidewick {
namespace {

// number in decimal and the ". " after it, at to, which has room for 26
// bytes (every int64 and ". "); answers its size.
//   FormatLabel(12, to) == 4, "12. "
std::size_t FormatLabel(std::int64_t number, char* to) {
    char* end = std::to_chars(to, to + 24, number).ptr;
    end[0] = '.';
    end[1] = ' ';
    return static_cast<std::size_t>(end + 2 - to);
}

// The line labels, start, start + 1, ..., as PutPrefixedLines asks them.
class LineLabel {
public:
    explicit LineLabel(std::int64_t number) { Set(number); }

    std::string_view Text() const { return std::string_view(text_, size_); }
    void Next() { Set(number_ + 1); }

    // The labels of the common line, 16 bytes in two words counted up in
    // their last digit: formatting each number anew, or counting up in text
    // that every store into the sink may change, costs more than a short
    // line.
    class Cursor {
    public:
        explicit Cursor(std::int64_t number) { Set(number); }
        std::int64_t Number() const { return number_; }

        // The next label, put through w; roomy: w has room for 32. Inlined
        // by force, as everything that touches the cursor: out of line, it
        // would live in memory.
        template <typename Writer>
        __attribute__((always_inline)) void PutNext(Writer& w, bool roomy) {
            if (left_ > 0) {
                low_ += bumpLow_;
                high_ += bumpHigh_;
                --left_;
                ++number_;
            } else {
                Set(number_ + 1);
            }
            if (size_ <= 16 && (roomy || w.HasRoom(16))) {
                w.PutUpTo16(low_, high_, size_);
            } else {
                char label[26];
                w.Put(label, FormatLabel(number_, label), false);
            }
        }

    private:
        __attribute__((always_inline)) void Set(std::int64_t number) {
            number_ = number;
            char label[32] = {};
            size_ = FormatLabel(number, label);
            std::memcpy(&low_, label, 8);
            std::memcpy(&high_, label + 8, 8);
            // A last digit below 9 counts up in place; any other label is
            // formatted anew when the next one is asked for. The words are
            // read little-endian, as on every target this builds for: byte k
            // is bits 8k to 8k + 7 of its word.
            bumpLow_ = 0;
            bumpHigh_ = 0;
            left_ = 0;
            if (number > 0 && size_ <= 16) {
                const std::size_t last = size_ - 3;
                (last < 8 ? bumpLow_ : bumpHigh_) = std::uint64_t{1} << (8 * (last % 8));
                left_ = static_cast<unsigned>('9' - label[last]);
            }
        }

        std::uint64_t low_, high_;          // the label's first 16 bytes
        std::uint64_t bumpLow_, bumpHigh_;  // 1 at its last digit
        std::int64_t number_;
        std::size_t size_;
        unsigned left_;  // times the bump may be added before the last digit passes 9
    };
    Cursor Take() const { return Cursor(number_); }
    void Catch(const Cursor& c) {
        if (c.Number() != number_) Set(c.Number());
    }

private:
    void Set(std::int64_t number) {
        number_ = number;
        size_ = FormatLabel(number, text_);
    }

    std::int64_t number_;
    std::size_t size_;
    char text_[26 + 32] = {};  // the label and 32 bytes that may be read after it
};

}  // namespace

void TrimTrailingSpaces(std::string_view text, TextSink& out) {
    const auto trim = [&](std::string_view line) {
        out.Put(StripTrailingWhitespace(line));
        out.Put('\n');
    };
    // A line's own CR LF is its line end in the result, so only a line that
    // loses white space or holds a lone LF needs work: one whose CR LF follows
    // white space other than an LF (an LF there ends the line before, or is
    // lone itself), or that holds an LF no CR precedes. The last line
    // always gains its line break.
    const std::size_t pair = text.rfind("\r\n");
    const std::size_t last = pair == std::string_view::npos ? 0 : pair + 2;
    const auto marks = [](const ByteBlock& b) {
        const unsigned lf = b.Of('\n');
        if (lf == 0 && b.After() != '\n') return 0u;  // every mark is at an LF or just before one
        const unsigned cr = b.Of('\r');
        const unsigned blank = (b.InRange('\t', '\r') & ~lf) | b.Of(' ');
        const bool blankBefore = b.Before() != '\n' && IsAsciiWhitespace(b.Before());
        const unsigned pairCr = cr & ByteBlock::Followed(lf, b.After() == '\n');
        return (pairCr & ByteBlock::Preceded(blank, blankBefore)) | (lf & ~ByteBlock::Preceded(cr, b.Before() == '\r'));
    };
    std::size_t from = 0;  // the text before it is put
    ForEachMarked(text.substr(0, last), marks, [&](std::size_t at) {
        if (at < from) return;  // in a line already put
        if (text[at] == '\r') {
            // The white space before a pair's CR goes; the pair stays. An
            // LF found on the way back ends the line before: one inside
            // this line was marked first.
            std::size_t keep = at;
            while (keep > from && text[keep - 1] != '\n' && IsAsciiWhitespace(text[keep - 1])) --keep;
            out.PutCrLfLines(text.substr(from, keep - from));
            from = at;
            return;
        }
        const CrLfLine line = CrLfLineAround(text, from, at);
        out.PutCrLfLines(text.substr(from, line.Start - from));
        trim(text.substr(line.Start, line.End - 2 - line.Start));
        from = line.End;
    });
    out.PutCrLfLines(text.substr(from, last - from));
    trim(text.substr(last));
}

void NumberLines(std::string_view text, std::int32_t start, TextSink& out) {
    LineLabel label(start);
    PutPrefixedLines(text, out, label);
}

}  // namespace tidewick
