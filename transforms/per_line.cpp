#include "transforms/per_line.h"

#include <charconv>
#include <cstdint>

#include "transforms/line_scan.h"
#include "transforms/text.h"

namespace tidewick {
namespace {

void PutDecimal(std::int64_t n, TextSink& out) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    out.PutPlain(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

}  // namespace

void TrimTrailingSpaces(std::string_view text, TextSink& out) {
    ForEachCrLfLine(text, [&](std::string_view line, bool, bool holdsLf) {
        if (holdsLf) {
            out.Put(StripTrailingWhitespace(line));
        } else {
            out.PutPlain(StripTrailingWhitespace(line));
        }
        out.Put('\n');
    });
}

void NumberLines(std::string_view text, std::int32_t start, TextSink& out) {
    std::int64_t number = start;
    PutDecimal(number, out);
    out.PutPlain(". ");
    ForEachCrFreePiece(
        text, [&](std::string_view run) { out.PutPlain(run); },
        [&] {
            out.Put('\n');
            PutDecimal(++number, out);
            out.PutPlain(". ");
        });
}

}  // namespace tidewick
