// The descriptor entry's input and result: descriptors the host opened,
// read and written as they are and never closed here. Not on Windows, where
// the host hands the module paths.
#pragma once

#include "interface/extension.h"
#include "plugin/driver.h"

namespace tidewick {

// Reads fd with read(2), a signal's interruption retried.
class DescriptorSource : public TextSource {
public:
    explicit DescriptorSource(int fd) : fd_(fd) {}
    std::size_t Read(char* to, std::size_t n) override;
    int Error() const override { return error_; }
    std::int64_t RegularSize() const override;

private:
    int fd_;
    int error_ = 0;
};

// Writes fd with write(2) until every byte is taken, a signal's
// interruption retried; the first failure ends the writing. Opening it does
// nothing, giving it up leaves what it got.
class DescriptorTarget : public ResultTarget {
public:
    explicit DescriptorTarget(int fd) : fd_(fd) {}
    bool Open() override { return true; }
    bool Write(std::string_view bytes) override;
    bool Finish() override { return error_ == 0; }
    void Abandon() override {}
    int Error() const override { return error_; }

private:
    int fd_;
    int error_ = 0;
};

// base as tidewick_translate_fd runs call with it: the rules and encoding
// the call asks, whatever the text holds; under the mail program's rules a
// text without CR has its LF read as CR LF; a NUL is no text; and the
// margins the call gives for the run.
DriverContext DescriptorContext(const TextCall& call, DriverContext base);

}  // namespace tidewick
