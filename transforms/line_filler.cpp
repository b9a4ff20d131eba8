#include "transforms/line_filler.h"

#include <algorithm>

namespace tidewick {

std::int64_t LineFiller::Cells(std::string_view text) const {
    return encoding_ == TextEncoding::Bytes ? static_cast<std::int64_t>(text.size()) : Utf8Cells(text);
}

std::size_t LineFiller::FirstCharSize(std::string_view text) const {
    return encoding_ == TextEncoding::Bytes || text.empty() ? std::min<std::size_t>(text.size(), 1) : DecodeUtf8(text).Size;
}

std::size_t LineFiller::Fit(std::string_view text, std::int64_t width) const {
    if (encoding_ == TextEncoding::Bytes)
        return static_cast<std::size_t>(std::clamp<std::int64_t>(width, 0, static_cast<std::int64_t>(text.size())));
    return Utf8Fit(text, width);
}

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
    carriedCells_ = 0;
    carriedMayHoldLf_ = false;
    lineOut_ = false;
}

void LineFiller::Feed(std::string_view tail, bool tailMayHoldLf) {
    for (;;) {
        const LineShape& shape = CurrentShape();
        const std::int64_t w = shape.Width;
        // The tail is measured only as far as the line takes it: a long
        // piece costs a line's width, not its length, each time round.
        if (carriedCells_ <= w && Fit(tail, w - carriedCells_) == tail.size()) break;
        // A space just past the width still breaks under the Unix rule,
        // which does not count it; the working text is wider than w, so
        // the window is full.
        const std::int64_t look = rule_ == BreakRule::Unix ? w + 1 : w;

        const bool inPlace = carried_.size() == carriedStart_;
        if (!inPlace && carriedCells_ < look) {
            const std::size_t more = Fit(tail, look - carriedCells_);
            Carry(tail.substr(0, more), tailMayHoldLf);
            tail.remove_prefix(more);
        }
        const std::string_view held = inPlace ? std::string_view()
                                              : std::string_view(carried_.data() + carriedStart_,
                                                                 carried_.size() - carriedStart_);
        const std::string_view from = inPlace ? tail : held;
        std::string_view window = from.substr(0, Fit(from, look));
        // A character wider than the whole line (two cells at width 1)
        // still takes a line of its own.
        if (window.empty()) window = from.substr(0, Fit(from, Cells(from.substr(0, FirstCharSize(from)))));
        const std::size_t p = window.rfind(' ');
        std::size_t put;
        std::size_t drop;
        if (p != std::string_view::npos) {
            put = rule_ == BreakRule::Mail ? p + 1 : p;
            drop = p + 1;
        } else if (rule_ == BreakRule::Mail) {
            put = window.size();
            drop = put;
        } else {
            // A word wider than the line goes whole, up to the space after
            // it; until that space comes, the word waits in carried_.
            const std::size_t inHeld = inPlace ? std::string_view::npos : held.find(' ', window.size());
            if (inHeld != std::string_view::npos) {
                put = inHeld;
                drop = inHeld + 1;
            } else {
                const std::size_t inTail = tail.find(' ', inPlace ? window.size() : 0);
                if (inTail == std::string_view::npos || !inPlace) {
                    Carry(tail.substr(0, inTail), tailMayHoldLf);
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
    Carry(tail, tailMayHoldLf);
}

void LineFiller::Finish(bool lineEnd) {
    PutLine(std::string_view(carried_).substr(carriedStart_), carriedMayHoldLf_, lineEnd);
    carried_.clear();
    carriedStart_ = 0;
    carriedCells_ = 0;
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

void LineFiller::Carry(std::string_view bytes, bool mayHoldLf) {
    carried_.append(bytes);
    carriedCells_ += Cells(bytes);
    carriedMayHoldLf_ = carriedMayHoldLf_ || mayHoldLf;
}

void LineFiller::DropCarried(std::size_t n) {
    if (carriedStart_ + n == carried_.size()) {
        carried_.clear();
        carriedStart_ = 0;
        carriedCells_ = 0;
        carriedMayHoldLf_ = false;
        return;
    }
    carriedCells_ -= Cells(std::string_view(carried_).substr(carriedStart_, n));
    carriedStart_ += n;
    if (carriedStart_ >= carried_.size() - carriedStart_) {
        carried_.erase(0, carriedStart_);
        carriedStart_ = 0;
    }
}

}  // namespace tidewick
