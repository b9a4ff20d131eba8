#include "transforms/per_line.h"

#include <cstdint>

#include "transforms/line_scan.h"
#include "transforms/text.h"

namespace tidewick {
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
