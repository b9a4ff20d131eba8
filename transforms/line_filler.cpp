#include "transforms/line_filler.h"

#include <algorithm>

namespace tidewick {
namespace {

// The bytes of the longest start of text that is at most width wide.
std::size_t Fit(std::string_view text, std::size_t width) { return std::min(text.size(), width); }

// How wide text stands on a line.
std::int64_t Cells(std::string_view text) { return static_cast<std::int64_t>(text.size()); }

}  // namespace

void LineFiller::Reserve(std::int64_t widest, std::size_t textSize) {
    const auto room = std::min<std::uint64_t>(2 * static_cast<std::uint64_t>(std::max<std::int64_t>(widest, 0)) + 2,
                                              std::uint64_t{textSize} + 2);
    carried_.reserve(static_cast<std::size_t>(room));
}

void LineFiller::Start(const LineShape& first, const LineShape& later, std::string_view prefix) {
    first_ = first;
    later_ = later;
    prefix_ = prefix;
    carried_.clear();
    carriedStart_ = 0;
    carriedMayHoldLf_ = false;
    lineOut_ = false;
}

void LineFiller::Feed(std::string_view tail, bool tailMayHoldLf) {
    const auto carry = [&](std::string_view bytes) {
        carried_.append(bytes);
        carriedMayHoldLf_ = carriedMayHoldLf_ || tailMayHoldLf;
    };
    for (;;) {
        const LineShape& shape = CurrentShape();
        const std::size_t live = carried_.size() - carriedStart_;
        if (std::uint64_t{live} + tail.size() <= static_cast<std::uint64_t>(shape.Width)) break;
        const auto w = static_cast<std::size_t>(shape.Width);  // below live + tail, so it fits
        // A space just past the width still breaks under the Unix rule,
        // which does not count it; live + tail > w, so the window is full.
        const std::size_t look = rule_ == BreakRule::Unix ? w + 1 : w;

        const bool inPlace = live == 0;
        if (!inPlace && live < look) {
            carry(tail.substr(0, look - live));
            tail.remove_prefix(look - live);
        }
        const std::string_view held = inPlace ? std::string_view()
                                              : std::string_view(carried_.data() + carriedStart_,
                                                                 carried_.size() - carriedStart_);
        const std::string_view window = inPlace ? tail.substr(0, look) : held.substr(0, look);
        const std::size_t p = window.rfind(' ');
        std::size_t put;
        std::size_t drop;
        if (p != std::string_view::npos) {
            put = rule_ == BreakRule::Mail ? p + 1 : p;
            drop = p + 1;
        } else if (rule_ == BreakRule::Mail) {
            put = Fit(window, w);
            drop = put;
        } else {
            // A word wider than the line goes whole, up to the space after
            // it; until that space comes, the word waits in carried_.
            const std::size_t inHeld = inPlace ? std::string_view::npos : held.find(' ', look);
            if (inHeld != std::string_view::npos) {
                put = inHeld;
                drop = inHeld + 1;
            } else {
                const std::size_t inTail = tail.find(' ', inPlace ? look : 0);
                if (inTail == std::string_view::npos || !inPlace) {
                    carry(tail.substr(0, inTail));
                    if (inTail == std::string_view::npos) return;
                    tail.remove_prefix(inTail + 1);
                    PutLine(std::string_view(carried_).substr(carriedStart_), carriedMayHoldLf_, true);
                    DropCarried(carried_.size() - carriedStart_);
                } else {
                    PutLine(tail.substr(0, inTail), tailMayHoldLf, true);
                    tail.remove_prefix(inTail + 1);
                }
                lineOut_ = true;
                continue;
            }
        }
        if (inPlace) {
            PutLine(tail.substr(0, put), tailMayHoldLf, true);
            tail.remove_prefix(drop);
        } else {
            PutLine(held.substr(0, put), carriedMayHoldLf_, true);
            DropCarried(drop);
        }
        lineOut_ = true;
    }
    carry(tail);
}

void LineFiller::Finish(bool lineEnd) {
    PutLine(std::string_view(carried_).substr(carriedStart_), carriedMayHoldLf_, lineEnd);
    carried_.clear();
    carriedStart_ = 0;
    carriedMayHoldLf_ = false;
}

void LineFiller::PutLine(std::string_view piece, bool mayHoldLf, bool lineEnd) {
    if (!prefix_.empty()) out_.PutPlain(prefix_);
    out_.PutRepeat(' ', PadFor(align_, CurrentShape(), Cells(piece)));
    if (mayHoldLf) {
        out_.Put(piece);
    } else {
        out_.PutPlain(piece);
    }
    if (lineEnd) out_.Put('\n');
}

void LineFiller::DropCarried(std::size_t n) {
    carriedStart_ += n;
    if (carriedStart_ == carried_.size()) {
        carried_.clear();
        carriedStart_ = 0;
        carriedMayHoldLf_ = false;
    } else if (carriedStart_ >= carried_.size() - carriedStart_) {
        carried_.erase(0, carriedStart_);
        carriedStart_ = 0;
    }
}

}  // namespace tidewick
