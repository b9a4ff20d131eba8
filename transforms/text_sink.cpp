/*
 * TextSink's out-of-line paths: the buffer is filled in steps of its free room, each full buffer
 * is handed to Drain by Flush, and CR LF runs are converted for a sink that writes LF.
 */
#include "transforms/text_sink.h"

#include <algorithm>
#include <new>

namespace tidewick {

// A capacity of 0 becomes 1, so a Put after Flush has room for its byte.
TextSink::TextSink(std::size_t capacity, bool lfAsCrLf)
    : buffer_(new char[std::max<std::size_t>(capacity, 1)]),
      capacity_(std::max<std::size_t>(capacity, 1)),
      lfAsCrLf_(lfAsCrLf) {}

void TextSink::PutRepeatSlow(char c, std::int64_t n) {
    // The in-memory result could not grow this far: report it as that
    // result's allocation would, rather than write gigabytes of pad.
    const std::uint64_t limit = std::string().max_size();
    const std::uint64_t sofar = drained_ + used_;
    // The min keeps the subtraction from wrapping: once sofar passes limit, every positive n
    // throws.
    if (static_cast<std::uint64_t>(n) > limit - std::min(limit, sofar)) throw std::bad_alloc();
    auto left = static_cast<std::uint64_t>(n);
    while (left > 0) {
        if (used_ == capacity_) Flush();
        const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(left, capacity_ - used_));
        std::memset(buffer_.get() + used_, c, step);
        used_ += step;
        left -= step;
    }
}

void TextSink::Flush() {
    if (used_ == 0) return;
    const std::size_t n = used_;
    used_ = 0;
    // drained_ plus used_ counts every byte put so far, which PutRepeatSlow checks against the
    // limit.
    drained_ += n;
    Drain(std::string_view(buffer_.get(), n));
}

void TextSink::PutRawSlow(const char* p, std::size_t n) {
    while (n > 0) {
        if (used_ == capacity_) Flush();
        const std::size_t step = std::min(n, capacity_ - used_);
        std::memcpy(buffer_.get() + used_, p, step);
        used_ += step;
        p += step;
        n -= step;
    }
}

void TextSink::PutCrLfLinesAsLf(std::string_view lines) {
    std::size_t from = 0;  // the lines before it are put
    ForEachByteOf<'\n'>(lines, [&](std::size_t lf) {
        // lf - 1 leaves out the CR before each LF; a raw LF is a line end here, since only a sink
        // that writes LF calls this.
        PutRaw(lines.data() + from, lf - 1 - from);
        PutRaw("\n", 1);
        from = lf + 1;
    });
    PutRaw(lines.data() + from, lines.size() - from);
}

}  // namespace tidewick
