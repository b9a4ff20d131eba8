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

    std::string_view Text() const { return std::string_view(text_ + first_, sizeof text_ - first_); }

    void Next() {
        ++number_;
        if (number_ <= 0) {
            Set(number_);
            return;
        }
        for (std::size_t i = sizeof text_ - 3;; --i) {
            if (text_[i] != '9') {
                ++text_[i];
                return;
            }
            text_[i] = '0';
            if (i == first_) break;
        }
        text_[--first_] = '1';
    }

private:
    void Set(std::int64_t number) {
        number_ = number;
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, number);
        const auto n = static_cast<std::size_t>(r.ptr - digits);
        first_ = sizeof text_ - 2 - n;
        std::memcpy(text_ + first_, digits, n);
        text_[sizeof text_ - 2] = '.';
        text_[sizeof text_ - 1] = ' ';
    }

    std::int64_t number_ = 0;
    char text_[26];  // room for every int64 and ". "
    std::size_t first_ = 0;
};

}  // namespace

void TrimTrailingSpaces(std::string_view text, TextSink& out) {
    // When the sink writes LF as CR LF, a line's own CR LF stands in the
    // result: the input from `from` on is the result until a line loses
    // white space or holds a lone LF, and goes in one copy.
    const bool crLf = out.LfAsCrLf();
    std::size_t from = 0;
    ForEachCrLfLine(text, [&](std::string_view line, bool isLast, bool holdsLf) {
        const std::string_view kept = StripTrailingWhitespace(line);
        const auto start = static_cast<std::size_t>(line.data() - text.data());
        const std::size_t end = start + line.size();
        if (crLf && !isLast && !holdsLf && kept.size() == line.size()) return;
        if (holdsLf) {
            out.PutPlain(text.substr(from, start - from));
            out.Put(kept);
        } else {
            out.PutPlain(text.substr(from, start + kept.size() - from));
        }
        if (crLf && !isLast) {
            from = end;  // its CR LF
        } else {
            out.Put('\n');
            from = end + 2;
        }
    });
}

void NumberLines(std::string_view text, std::int32_t start, TextSink& out) {
    LineLabel label(start);
    out.PutPlain(label.Text());
    PutCrFreeLines(text, out, [&] {
        label.Next();
        out.PutPlain(label.Text());
    });
}

}  // namespace tidewick
