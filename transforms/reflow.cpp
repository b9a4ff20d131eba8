#include "transforms/reflow.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "transforms/line_filler.h"
#include "transforms/line_scan.h"
#include "transforms/text.h"

namespace tidewick {

// The whole text is one paragraph, each CR LF line joining it as its
// alignment says, filled by the mail program's break rule.
void Reflow(std::string_view text, Alignment align, const LineShape& first, const LineShape& later, TextSink& out) {
    LineFiller filler(align, BreakRule::Mail, nullptr, out);  // one byte a column
    filler.Reserve(std::max(first.Width, later.Width), text.size());
    filler.Start(first, later);
    // The lines are gathered into a block and fed together: feeding a text in
    // pieces puts what feeding it whole puts, and one feed of a few KiB costs
    // what the feed of one short line would. A line longer than the block
    // goes in directly, not copied once more.
    constexpr std::size_t kBlock = 4096;
    char block[kBlock + 16];  // 16 spare bytes: a short line costs one fixed copy
    std::size_t used = 0;
    bool blockMayHoldLf = false;
    const auto feedBlock = [&] {
        filler.Feed(std::string_view(block, used), blockMayHoldLf);
        used = 0;
        blockMayHoldLf = false;
    };
    const char* const end = text.data() + text.size();
    // Right Align's question is settled once, not on every line.
    const auto gather = [&](auto addSpace) {
        ForEachCrLfLine(text, [&](std::string_view line, bool, bool holdsLf) {
            line = addSpace ? StripLeading(StripTrailing(line, ' '), ' ') : StripLeading(line, ' ');
            const std::size_t n = line.size();
            if (n >= kBlock - used) {  // the line and Right Align's space
                feedBlock();
                if (n >= kBlock) {
                    filler.Feed(line, holdsLf);
                    if (addSpace) filler.Feed(" ");
                    return;
                }
            }
            if (n <= 16 && end - line.data() >= 16) {
                std::memcpy(block + used, line.data(), 16);
            } else if (n > 0) {  // an empty text may have no data at all
                std::memcpy(block + used, line.data(), n);
            }
            used += n;
            if (addSpace) block[used++] = ' ';
            blockMayHoldLf = blockMayHoldLf || holdsLf;
        });
    };
    if (align == Alignment::Right) {
        gather(std::true_type());
    } else {
        gather(std::false_type());
    }
    feedBlock();
    filler.Finish();
}

}  // namespace tidewick
