#include "transforms/line_filler.h"

#include <algorithm>

#include "transforms/byte_scan.h"
#include "transforms/text.h"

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
        for (std::size_t i = 0; i < s.size(); ++i) {
            // Where lines break inside words, a line may end before the
            // next character written without spaces: the word ends there.
            // (ASCII is written with spaces.)
            if (s[i] == ' ' || (static_cast<unsigned char>(s[i]) >= 0x80 && BreaksInsideWords() &&
                                cells_->StartsWithoutSpaces(s.substr(i))))
                return !noLineStart_(std::string_view(word, n));
            if (n == sizeof word) return true;
            word[n++] = s[i];
        }
    }
    return !noLineStart_(std::string_view(word, n));
}

namespace {

// The text after the run of spaces that starts at from[at], in from or
// after it; empty when nothing but spaces was fed after it.
std::string_view AfterSpaces(std::string_view from, std::size_t at, std::string_view after) {
    while (at < from.size() && from[at] == ' ') ++at;
    if (at < from.size()) return from.substr(at);
    while (!after.empty() && after.front() == ' ') after.remove_prefix(1);
    return after;
}

}  // namespace

bool LineFiller::MayHoldPlace(std::string_view from, std::size_t start, std::size_t end, std::string_view after) const {
    if (end == start) return false;
    // What follows the word may decide its last place; not fed yet, it may.
    const std::string_view next = end < from.size() ? from.substr(end, 1) : after.substr(0, 1);
    return next.empty() || cells_->MayHoldPlaces(next) || cells_->MayHoldPlaces(from.substr(start, end - start));
}

bool LineFiller::SpaceWaits(std::string_view from, std::size_t p, std::string_view after) const {
    if (noLineStart_ != nullptr && p + 1 == from.size() && after.empty()) return true;
    return BreaksInsideWords() && !ending_ && AfterSpaces(from, p, after).empty();
}

bool LineFiller::SpaceBreaks(std::string_view from, std::size_t p, std::string_view after,
                             std::string_view before) const {
    if (!MayBreakBefore(from, p + 1, after)) return false;
    // A space that a mark joins begins a cluster that stays whole.
    if (rule_ == BreakRule::Text && cells_ != nullptr && cells_->StartsWithJoiner != nullptr &&
        cells_->StartsWithJoiner(p + 1 < from.size() ? from.substr(p + 1) : after))
        return false;
    if (!BreaksInsideWords()) return true;
    // A run of spaces is a place or not as the characters around it say.
    const std::string_view next = AfterSpaces(from, p, after);
    if (cells_->StartsWithoutSpaces(next)) return false;
    std::size_t end = p;
    while (end > 0 && from[end - 1] == ' ') --end;
    std::string_view text = from.substr(0, end);
    if (end == 0) {
        while (!before.empty() && before.back() == ' ') before.remove_suffix(1);
        text = before;
    }
    return !cells_->EndsWithoutSpaces(text);
}

template <typename Found>
bool LineFiller::ForEachBreakInWord(std::string_view from, std::size_t start, std::size_t end, std::string_view after,
                                    Found found, std::string_view context, std::int64_t wordCells) const {
    // The word and the character after it, which decides whether its end
    // is a place to break.
    std::size_t nextSize = 0;
    if (end < from.size()) {
        nextSize = cells_->FirstCodePointSize(from.substr(end));
    } else if (!after.empty()) {
        nextSize = cells_->FirstCodePointSize(after);
    }
    const bool endKnown = nextSize > 0 || ending_;
    std::string_view text;
    if (context.empty() && end < from.size()) {
        text = from.substr(start, end - start + nextSize);
    } else {
        lookahead_.assign(context);
        lookahead_.append(from.substr(start, end - start));
        lookahead_.append(end < from.size() ? from.substr(end, nextSize) : after.substr(0, nextSize));
        text = lookahead_;
    }
    const auto each = [&](std::size_t q, std::int64_t cells) {
        return q <= context.size() || found(start + q - context.size(), cells);
    };
    const auto call = [](const void* f, std::size_t q, std::int64_t cells) {
        return (*static_cast<decltype(&each)>(f))(q, cells);
    };
    if (wordCells >= 0) {
        cells_->ForEachPlaceInWordFromEnd(text, context.size() + end - start, wordCells, &each, call);
    } else {
        cells_->ForEachPlaceInWord(text, context.size() + end - start, &each, call);
    }
    return endKnown;
}

LineFiller::Break LineFiller::LastBreak(std::string_view window, std::int64_t windowCells, std::int64_t w,
                                        std::string_view from, std::string_view after) const {
    for (std::size_t end = window.size();;) {
        const std::size_t p = end == 0 ? std::string_view::npos : LastOf(window.substr(0, end), ' ');
        const std::size_t start = p == std::string_view::npos ? 0 : p + 1;
        if (BreaksInsideWords() && MayHoldPlace(from, start, end, after)) {
            // Inside the word that ends at end, the last place that fits
            // and may start a line.
            const std::int64_t before = start == 0 ? 0 : windowCells - Cells(window.substr(start));
            const std::int64_t word = windowCells - before - (end == window.size() ? 0 : Cells(window.substr(end)));
            Break place = kNoBreak;
            const bool decided = ForEachBreakInWord(
                from, start, end, after,
                [&](std::size_t q, std::int64_t cells) {
                    if (before + cells > w || !MayBreakBefore(from, q, after)) return true;
                    place = {q, q};
                    return false;
                },
                {}, word);
            if (!decided && windowCells <= w) return kWaitBreak;
            if (place != kNoBreak) return place;
        }
        if (p == std::string_view::npos) break;
        if (SpaceWaits(from, p, after)) return kWaitBreak;
        if (SpaceBreaks(from, p, after)) return {p, p + 1};
        end = p;
    }
    return kNoBreak;
}

LineFiller::Break LineFiller::NextBreak(std::string_view from, std::size_t start, std::string_view after,
                                        std::string_view before) const {
    std::size_t space = from.find(' ', start);
    for (; space != std::string_view::npos; space = from.find(' ', space + 1)) {
        // A space that ends what was fed is no break until its word comes.
        if (SpaceWaits(from, space, after)) {
            space = std::string_view::npos;
            break;
        }
        if (SpaceBreaks(from, space, after, before)) break;
    }
    if (BreaksInsideWords()) {
        // A place inside a word before that space comes first.
        const std::size_t limit = space == std::string_view::npos ? from.size() : space;
        const std::size_t spaceBefore = start == 0 ? std::string_view::npos : LastOf(from.substr(0, start), ' ');
        // A word that from goes on from started in before: its start there
        // is read too.
        const std::size_t beforeSpace = LastOf(before, ' ');
        const std::string_view context =
            beforeSpace == std::string_view::npos ? before : before.substr(beforeSpace + 1);
        for (std::size_t s = spaceBefore == std::string_view::npos ? 0 : spaceBefore + 1; s <= limit;) {
            const std::size_t e = std::min(from.find(' ', s), from.size());
            Break first = kNoBreak;
            const bool decided = e == s || ForEachBreakInWord(
                                               from, s, e, after,
                                               [&](std::size_t q, std::int64_t) {
                                                   if (q < start || !MayBreakBefore(from, q, after)) return true;
                                                   first = {q, q};
                                                   return false;
                                               },
                                               s == 0 ? context : std::string_view());
            if (first != kNoBreak) return first;
            if (!decided && space == std::string_view::npos) return kWaitBreak;
            s = e + 1;
        }
    }
    return space == std::string_view::npos ? kNoBreak : Break{space, space + 1};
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
        const Break last =
            LastBreak(window, windowCells, w, inPlace ? tail : held, inPlace ? std::string_view() : tail);
        if (last == kWaitBreak) {
            // What decides waits for the next piece: the rest of this one
            // (at most spaces, when not in place) is carried.
            Carry(tail, inPlace && more.Bytes == tail.size() ? more.Cells : Cells(tail), tailMayHoldLf);
            return;
        }
        std::size_t put, drop;
        std::int64_t putCells, dropCells;
        if (last != kNoBreak) {
            dropCells = windowCells - Cells(window.substr(last.Drop));
            drop = last.Drop;
            put = rule_ == BreakRule::Mail ? drop : last.Put;
            // The space dropped at a break is one column.
            putCells = rule_ == BreakRule::Mail ? dropCells : dropCells - static_cast<std::int64_t>(drop - put);
        } else if (rule_ == BreakRule::Mail) {
            put = drop = window.size();
            putCells = dropCells = windowCells;
        } else {
            // A word wider than the line goes whole, up to the place after
            // it; until that place comes, the word waits in carried_. That
            // place may lie inside the window, before characters that take
            // no room: it is looked for from the part that fits.
            const std::size_t fits = Fit(window, w).Bytes;
            const Break inHeld = inPlace ? kNoBreak : NextBreak(held, fits, tail);
            if (inHeld != kNoBreak && inHeld != kWaitBreak) {
                put = inHeld.Put;
                putCells = Cells(held.substr(0, put));
                drop = inHeld.Drop;
                dropCells = putCells + static_cast<std::int64_t>(drop - put);
            } else {
                const Break inTail =
                    NextBreak(tail, inPlace ? fits : 0, {}, inPlace ? std::string_view() : held);
                const bool none = inTail == kNoBreak || inTail == kWaitBreak;
                if (none || !inPlace) {
                    const std::string_view rest = none ? tail : tail.substr(0, inTail.Put);
                    Carry(rest, Cells(rest), tailMayHoldLf);
                    if (none) return;
                    tail.remove_prefix(inTail.Drop);
                    PutLine(std::string_view(carried_).substr(carriedStart_), carriedCells_, carriedMayHoldLf_, true,
                            flowed_);
                    DropCarried(carried_.size() - carriedStart_, carriedCells_);
                } else {
                    const std::string_view word = tail.substr(0, inTail.Put);
                    PutLine(word, Cells(word), tailMayHoldLf, true, flowed_);
                    tail.remove_prefix(inTail.Drop);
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
    // A word may still hold a place to break, which its last character
    // decides once it is known to be the last.
    if (BreaksInsideWords() && carriedCells_ > TextWidth(CurrentShape())) {
        ending_ = true;
        Feed({});
        ending_ = false;
    }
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
