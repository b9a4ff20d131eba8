/*
 * Adapts POSIX descriptors to the driver's TextSource and ResultTarget, and builds a DriverContext
 * from a TextCall. Reads and writes retry on EINTR, cap each call at SSIZE_MAX and keep the first
 * other errno in error_, after which reads return 0 and writes stop.
 */
#include "plugin/descriptors.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace tidewick {

std::size_t DescriptorSource::Read(char* to, std::size_t n) {
    // Once a read has failed, every later read returns 0 as at the end, and Error() still tells
    // the two apart.
    if (error_ != 0) return 0;
    // One call reads at most SSIZE_MAX bytes.
    const std::size_t want = n < static_cast<std::size_t>(SSIZE_MAX) ? n : static_cast<std::size_t>(SSIZE_MAX);
    for (;;) {
        const ssize_t got = read(fd_, to, want);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno == EINTR) continue;
        error_ = errno;
        return 0;
    }
}

std::int64_t DescriptorSource::RegularSize() const {
    struct stat info;
    if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    // Read from where the descriptor stands, which need not be the start.
    const off_t at = lseek(fd_, 0, SEEK_CUR);
    // An offset past the end, as after seeking beyond it, gives -1 rather than a negative size.
    if (at < 0 || at > info.st_size) return -1;
    return static_cast<std::int64_t>(info.st_size - at);
}

DriverContext DescriptorContext(const TextCall& call, DriverContext base) {
    base.Rules = call.Rules == TextCallRules::Mail ? TextRules::Mail : TextRules::Text;
    base.Encoding = call.Encoding == ColumnEncoding::Utf8 ? TextEncoding::Utf8 : TextEncoding::Bytes;
    base.LfTextAsCrLf = true;
    base.KeepCrLf = call.KeepCrLf == 1;
    base.NulIsNotText = true;
    base.Flowed = call.Flowed == 1;
    const MarginValues& run = call.RunMargins;
    GivenMargins& given = base.RunMargins;
    // Reset first, so a margin whose bit is clear in RunGiven stays unset and the stored value is
    // used.
    given = GivenMargins{};
    if (call.RunGiven & kRunLeftMargin) given.Left = run.LeftMargin;
    if (call.RunGiven & kRunRightMargin) given.Right = run.RightMargin;
    if (call.RunGiven & kRunHanging) {
        given.HangOn = run.HangingOn == 1;
        // With hanging off only HangOn is given, so the stored HangingIndent stays.
        if (run.HangingOn == 1) given.Hanging = run.HangingIndent;
    }
    return base;
}

bool DescriptorTarget::Write(std::string_view bytes) {
    while (error_ == 0 && !bytes.empty()) {
        const std::size_t want =
            bytes.size() < static_cast<std::size_t>(SSIZE_MAX) ? bytes.size() : static_cast<std::size_t>(SSIZE_MAX);
        const ssize_t put = write(fd_, bytes.data(), want);
        if (put < 0) {
            // EINTR leaves error_ at 0, so continue retries the same bytes; any other errno ends
            // the loop.
            if (errno != EINTR) error_ = errno;
            continue;
        }
        if (put == 0) {
            error_ = EIO;  // a write that takes nothing will never take the rest
            continue;
        }
        // After a partial write only the unwritten rest is tried on the next pass.
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return error_ == 0;
}

}  // namespace tidewick
