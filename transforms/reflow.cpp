#include "transforms/reflow.h"

#include <algorithm>

#include "transforms/line_filler.h"
#include "transforms/line_scan.h"
#include "transforms/text.h"

namespace tidewick {

// The whole text is one paragraph, each CR LF line joining it as its
// alignment says, filled by the mail program's break rule.
void Reflow(std::string_view text, Alignment align, const LineShape& first, const LineShape& later, TextSink& out) {
    const bool addSpace = align == Alignment::Right;
    LineFiller filler(align, BreakRule::Mail, TextEncoding::Bytes, out);
    filler.Reserve(std::max(first.Width, later.Width), text.size());
    filler.Start(first, later);
    ForEachCrLfLine(text, [&](std::string_view line, bool, bool holdsLf) {
        filler.Feed(addSpace ? StripLeading(StripTrailing(line, ' '), ' ') : StripLeading(line, ' '), holdsLf);
        if (addSpace) filler.Feed(" ");
    });
    filler.Finish();
}

}  // namespace tidewick
