#include "transforms/per_line.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "transforms/line_scan.h"
#include "transforms/text.h"

namespace tidewick {
namespace {

// A line number and the ". " after it, counted up in its decimal digits:
// formatting each number anew costs more than a short line.
class LineLabel {
public:
    explicit LineLabel(std::int64_t number) { Set(number); }

    std::string_view Text() const { return std::string_view(text_ + first_, kEnd - first_); }

    void Next() {
        if (++number_ <= 0) {  // counting down in the digits is left to Set
            Set(number_);
            return;
        }
        char* digit = text_ + kEnd - 3;
        while (*digit == '9') *digit-- = '0';
        if (digit < text_ + first_) {  // 9 -> 10, 99 -> 100, ...
            *digit = '1';
            --first_;
        } else {
            ++*digit;
        }
    }

private:
    void Set(std::int64_t number) {
        number_ = number;
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, number);
        const auto n = static_cast<std::size_t>(r.ptr - digits);
        first_ = kEnd - 2 - n;
        std::memset(text_, 0, first_);  // the carry stops before the digits
        std::memcpy(text_ + first_, digits, n);
        text_[kEnd - 2] = '.';
        text_[kEnd - 1] = ' ';
    }

    std::int64_t number_ = 0;
    static constexpr std::size_t kEnd = 26;  // room for every int64 and ". "
    char text_[kEnd + 32] = {};              // and 32 bytes that may be read from Text()
    std::size_t first_ = 0;
};

}  // namespace

void TrimTrailingSpaces(std::string_view text, TextSink& out) {
    const auto trim = [&](std::string_view line) {
        out.Put(StripTrailingWhitespace(line));
        out.Put('\n');
    };
    if (!out.LfAsCrLf()) {
        ForEachCrLfLine(text, [&](std::string_view line, bool, bool) { trim(line); });
        return;
    }
    // A line's own CR LF stands in the result, so only a line that loses
    // white space or holds a lone LF needs work: one whose CR LF follows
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
            out.PutPlain(text.substr(from, keep - from));
            from = at;
            return;
        }
        const CrLfLine line = CrLfLineAround(text, from, at);
        out.PutPlain(text.substr(from, line.Start - from));
        trim(text.substr(line.Start, line.End - 2 - line.Start));
        from = line.End;
    });
    out.PutPlain(text.substr(from, last - from));
    trim(text.substr(last));
}

void NumberLines(std::string_view text, std::int32_t start, TextSink& out) {
    LineLabel label(start);
    PutPrefixedLines(text, out, label);
}

}  // namespace tidewick
