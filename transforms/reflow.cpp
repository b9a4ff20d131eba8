#include "transforms/reflow.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "transforms/line_scan.h"
#include "transforms/text.h"

namespace tidewick {

// The working text is never joined whole: it is the live part of `carried`
// (from `carriedStart`), then the rest of the current input line (`tail`),
// then, for Alignment::Right, the one space that the line gains. A window
// that fits in the tail is read in place; otherwise only enough of the tail
// to fill the window moves into `carried`, so `carried` stays within about
// two widths and a long input line is never copied whole. Lone LFs are
// rare, so the loop tracks where they may be and lets the sink search only
// there.
void Reflow(std::string_view text, Alignment align, const LineShape& first, const LineShape& later, TextSink& out) {
    const bool addSpace = align == Alignment::Right;
    std::string carried;
    const std::uint64_t widest = static_cast<std::uint64_t>(std::max(first.Width, later.Width));
    carried.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(2 * widest + 2, text.size() + 2)));
    std::size_t carriedStart = 0;
    bool carriedHoldsLf = false;
    bool firstLineOut = false;

    const auto put = [&](std::string_view piece, bool mayHoldLf) {
        if (mayHoldLf) {
            out.Put(piece);
        } else {
            out.PutPlain(piece);
        }
    };
    const auto dropFront = [&](std::size_t n) {
        carriedStart += n;
        if (carriedStart == carried.size()) {
            carried.clear();
            carriedStart = 0;
            carriedHoldsLf = false;
        } else if (carriedStart >= carried.size() - carriedStart) {
            carried.erase(0, carriedStart);
            carriedStart = 0;
        }
    };

    ForEachCrLfLine(text, [&](std::string_view line, bool isLast, bool lineHoldsLf) {
        std::string_view tail = addSpace ? StripLeading(StripTrailing(line, ' '), ' ') : StripLeading(line, ' ');
        for (;;) {
            const LineShape& shape = firstLineOut ? later : first;
            const std::size_t live = carried.size() - carriedStart;
            const std::uint64_t rest = std::uint64_t{live} + tail.size() + (addSpace ? 1 : 0);
            if (rest <= static_cast<std::uint64_t>(shape.Width)) break;
            const auto w = static_cast<std::size_t>(shape.Width);  // below rest, so it fits

            // rest > w, so the tail holds what the live part lacks: live +
            // tail >= w even before the space that may come.
            const bool inPlace = live == 0;
            std::string_view window;
            if (inPlace) {
                window = tail.substr(0, w);
            } else {
                if (live < w) {
                    carried.append(tail.substr(0, w - live));
                    tail.remove_prefix(w - live);
                    carriedHoldsLf = carriedHoldsLf || lineHoldsLf;
                }
                window = std::string_view(carried).substr(carriedStart, w);
            }
            const std::size_t p = window.rfind(' ');
            const std::size_t take = p != std::string_view::npos ? p + 1 : w;
            out.PutRepeat(' ', PadFor(align, shape, static_cast<std::int64_t>(take)));
            put(window.substr(0, take), inPlace ? lineHoldsLf : carriedHoldsLf);
            out.Put('\n');
            if (inPlace) {
                tail.remove_prefix(take);
            } else {
                dropFront(take);
            }
            firstLineOut = true;
        }

        if (isLast) {
            const LineShape& shape = firstLineOut ? later : first;
            const std::size_t live = carried.size() - carriedStart;
            const auto m = static_cast<std::int64_t>(live + tail.size() + (addSpace ? 1 : 0));
            out.PutRepeat(' ', PadFor(align, shape, m));
            put(std::string_view(carried).substr(carriedStart), carriedHoldsLf);
            put(tail, lineHoldsLf);
            if (addSpace) out.Put(' ');
            out.Put('\n');
        } else {
            carried.append(tail);
            if (addSpace) carried.push_back(' ');
            carriedHoldsLf = carriedHoldsLf || lineHoldsLf;
        }
    });
}

}  // namespace tidewick
