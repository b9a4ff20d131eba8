#include "transforms/line_filler.h"

#include <algorithm>

#include "transforms/byte_scan.h"

namespace tidewick {

std::int64_t LineFiller::Cells(std::string_view text) const {
    return cells_ == nullptr ? static_cast<std::int64_t>(text.size()) : cells_->Cells(text);
}

Utf8Span LineFiller::Fit(std::string_view text, std::int64_t width) const {
    if (cells_ == nullptr) {
        const auto bytes = static_cast<std::size_t>(std::clamp<std::int64_t>(width, 0, static_cast<std::int64_t>(text.size())));
        return {bytes, static_cast<std::int64_t>(bytes)};
    }
    return cells_->Fit(text, width);
}

std::size_t LineFiller::FirstCharSize(std::string_view text) const {
    return cells_ == nullptr || text.empty() ? std::min<std::size_t>(text.size(), 1) : cells_->FirstCharSize(text);
}

bool LineFiller::MayBreakBefore(std::string_view from, std::size_t at, std::string_view after) const {
    if (noLineStart_ == nullptr) return true;
    // The words it refuses are short: a longer one is never refused.
    char word[8];
    std::size_t n = 0;
    for (const std::string_view s : {from.substr(at), after}) {
        for (const char c : s) {
            if (c == ' ') return !noLineStart_(std::string_view(word, n));
            if (n == sizeof word) return true;
            word[n++] = c;
        }
    }
    return !noLineStart_(std::string_view(word, n));
}

std::size_t LineFiller::LastBreak(std::string_view window, std::string_view from, std::string_view after) const {
    for (std::size_t end = window.size(); end > 0;) {
        const std::size_t p = LastOf(window.substr(0, end), ' ');
        if (p == std::string_view::npos) break;
        if (noLineStart_ != nullptr && p + 1 == from.size() && after.empty()) return kWait;
        if (MayBreakBefore(from, p + 1, after)) return p;
        end = p;
    }
    return std::string_view::npos;
}

std::size_t LineFiller::NextBreak(std::string_view from, std::size_t start, std::string_view after) const {
    for (std::size_t q = from.find(' ', start); q != std::string_view::npos; q = from.find(' ', q + 1)) {
        // A space that ends what was fed is no break until its word comes.
        if (noLineStart_ != nullptr && q + 1 == from.size() && after.empty()) break;
        if (MayBreakBefore(from, q + 1, after)) return q;
    }
    return std::string_view::npos;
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
    // Each byte is measured about once: what the line can take of the tail
    // is measured once, and its width carried along with it.
    for (;;) {
        const LineShape& shape = CurrentShape();
        const std::int64_t w = TextWidth(shape);
        // A space just past the width still breaks under the text rule,
        // which does not count it.
        const std::int64_t look = rule_ == BreakRule::Text ? w + 1 : w;
        // Only as much of the tail as the line can take is measured: a long
        // piece costs a line's width, not its length, each time round.
        const Utf8Span more = carriedCells_ < look ? Fit(tail, look - carriedCells_) : Utf8Span{0, 0};
        if (more.Bytes == tail.size() && carriedCells_ + more.Cells <= w) {
            Carry(tail, more.Cells, tailMayHoldLf);
            return;
        }
        // The working text is wider than w, so the window is full.
        const bool inPlace = carried_.size() == carriedStart_;
        std::string_view window;
        std::int64_t windowCells;
        if (inPlace) {
            window = tail.substr(0, more.Bytes);
            windowCells = more.Cells;
        } else {
            Carry(tail.substr(0, more.Bytes), more.Cells, tailMayHoldLf);
            tail.remove_prefix(more.Bytes);
        }
        const std::string_view held = inPlace ? std::string_view()
                                              : std::string_view(carried_.data() + carriedStart_,
                                                                 carried_.size() - carriedStart_);
        if (!inPlace) {
            const Utf8Span fit = carriedCells_ <= look ? Utf8Span{held.size(), carriedCells_} : Fit(held, look);
            window = held.substr(0, fit.Bytes);
            windowCells = fit.Cells;
        }
        if (window.empty()) {
            // A character wider than the whole line (two cells at width 1)
            // still takes a line of its own.
            const std::string_view from = inPlace ? tail : held;
            const Utf8Span first = Fit(from, Cells(from.substr(0, FirstCharSize(from))));
            if (first.Bytes == from.size() && (inPlace || tail.empty())) {
                // Nothing after it yet: the paragraph's last line, or the
                // start of the next.
                if (inPlace) Carry(tail, first.Cells, tailMayHoldLf);
                return;
            }
            window = from.substr(0, first.Bytes);
            windowCells = first.Cells;
        }
        const std::size_t p = LastBreak(window, inPlace ? tail : held, inPlace ? std::string_view() : tail);
        if (p == kWait) {
            if (inPlace) Carry(tail, more.Cells, tailMayHoldLf);
            return;
        }
        std::size_t put, drop;
        std::int64_t putCells, dropCells;
        if (p != std::string_view::npos) {
            dropCells = windowCells - Cells(window.substr(p + 1));
            drop = p + 1;
            put = rule_ == BreakRule::Mail ? drop : p;
            putCells = rule_ == BreakRule::Mail ? dropCells : dropCells - 1;
        } else if (rule_ == BreakRule::Mail) {
            put = drop = window.size();
            putCells = dropCells = windowCells;
        } else {
            // A word wider than the line goes whole, up to the space after
            // it; until that space comes, the word waits in carried_.
            const std::size_t inHeld = inPlace ? std::string_view::npos : NextBreak(held, window.size(), tail);
            if (inHeld != std::string_view::npos) {
                put = inHeld;
                putCells = Cells(held.substr(0, put));
                drop = put + 1;
                dropCells = putCells + 1;
            } else {
                const std::size_t inTail = NextBreak(tail, inPlace ? window.size() : 0, {});
                if (inTail == std::string_view::npos || !inPlace) {
                    const std::string_view rest = tail.substr(0, inTail);
                    Carry(rest, Cells(rest), tailMayHoldLf);
                    if (inTail == std::string_view::npos) return;
                    tail.remove_prefix(inTail + 1);
                    PutLine(std::string_view(carried_).substr(carriedStart_), carriedCells_, carriedMayHoldLf_, true, flowed_);
                    DropCarried(carried_.size() - carriedStart_, carriedCells_);
                } else {
                    const std::string_view word = tail.substr(0, inTail);
                    PutLine(word, Cells(word), tailMayHoldLf, true, flowed_);
                    tail.remove_prefix(inTail + 1);
                }
                lineOut_ = true;
                continue;
            }
        }
        if (inPlace) {
            PutLine(tail.substr(0, put), putCells, tailMayHoldLf, true, flowed_);
            tail.remove_prefix(drop);
        } else {
            PutLine(held.substr(0, put), putCells, carriedMayHoldLf_, true, flowed_);
            DropCarried(drop, dropCells);
        }
        lineOut_ = true;
    }
}

void LineFiller::Finish(bool lineEnd) {
    PutLine(std::string_view(carried_).substr(carriedStart_), carriedCells_, carriedMayHoldLf_, lineEnd, false);
    carried_.clear();
    carriedStart_ = 0;
    carriedCells_ = 0;
    carriedMayHoldLf_ = false;
}

std::int64_t LineFiller::TextWidth(const LineShape& shape) const {
    // A flowed line keeps a column for the space of its soft break, and one
    // for the stuffing before a pad when no prefix starts it.
    if (!flowed_) return shape.Width;
    const std::int64_t stuffing = prefix_.empty() && shape.Indent > 0 ? 1 : 0;
    return std::max<std::int64_t>(shape.Width - 1 - stuffing, 1);
}

void LineFiller::PutLine(std::string_view piece, std::int64_t cells, bool mayHoldLf, bool lineEnd, bool soft) {
    if (!prefix_.empty()) out_.PutPlain(prefix_);
    const std::int64_t pad = PadFor(align_, CurrentShape(), cells);
    if (flowed_ && prefix_.empty() &&
        (pad > 0 || (!piece.empty() && (piece.front() == '>' || piece.front() == ' ')) || piece.substr(0, 5) == "From " ||
         (soft && piece == "From")))
        out_.Put(' ');  // space-stuffed: a reader takes one leading space off
    out_.PutRepeat(' ', pad);
    if (mayHoldLf) {
        out_.Put(piece);
    } else {
        out_.PutPlain(piece);
    }
    if (soft) out_.Put(' ');
    if (lineEnd) out_.Put('\n');
}

void LineFiller::Carry(std::string_view bytes, std::int64_t cells, bool mayHoldLf) {
    carried_.append(bytes);
    carriedCells_ += cells;
    carriedMayHoldLf_ = carriedMayHoldLf_ || mayHoldLf;
}

void LineFiller::DropCarried(std::size_t n, std::int64_t cells) {
    if (carriedStart_ + n == carried_.size()) {
        carried_.clear();
        carriedStart_ = 0;
        carriedCells_ = 0;
        carriedMayHoldLf_ = false;
        return;
    }
    carriedCells_ -= cells;
    carriedStart_ += n;
    if (carriedStart_ >= carried_.size() - carriedStart_) {
        carried_.erase(0, carriedStart_);
        carriedStart_ = 0;
    }
}

}  // namespace tidewick
