// Natively the host opens what the user named and hands the module
// descriptors: standard input as it is, a file, a device, a FIFO,
// /dev/stdout or /dev/fd/N, each as open(2) opens it. A named regular file
// is replaced by rename from a new file beside it; where that cannot be,
// the whole result is written first and then copied over it.
#include "host/file_translation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "host/exit_status.h"
#include "host/messages.h"
#include "host/replacement.h"
#include "host/streams.h"
#include "host/temp_files.h"

namespace tidewick::host {
namespace {

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do fd = open(path, flags | O_CLOEXEC | O_NOCTTY, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// A descriptor this side opened, closed on every way out.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { Reset(-1); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    void Reset(int fd) {
        if (fd_ > STDERR_FILENO) close(fd_);
        fd_ = fd;
    }
    // Closes it, with the errno of a failed close (a delayed write error of
    // some file systems) or 0.
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        if (fd <= STDERR_FILENO) return 0;
        return close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_ = -1;
};

bool WriteAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies the whole of from over the file at target, opened, created or
// emptied only now; 0 or the errno of what failed, with readFailed when it
// was reading from.
int CopyOver(int from, const std::string& target, bool& readFailed) {
    readFailed = false;
    Descriptor to(OpenRetrying(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666));
    if (to.Get() < 0) return errno;
    std::vector<char> piece(std::size_t{1} << 16);
    for (;;) {
        const ssize_t n = read(from, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            readFailed = true;
            return errno;
        }
        if (n == 0) break;
        if (!WriteAll(to.Get(), piece.data(), static_cast<std::size_t>(n))) return errno;
    }
    return to.Close();
}

// Refusals of a rename that writing the file in place may get past: a
// sticky directory, a mount point, a directory the user may not write.
bool RenameRefused(int error) {
    return error == EPERM || error == EACCES || error == EBUSY || error == EXDEV || error == EROFS;
}

// Where the result goes, and how it gets there.
class Destination {
public:
    // Prepares the place for a result named path ("-" standard output);
    // false with the message said.
    bool Open(const std::string& path) {
        path_ = path;
        if (path == "-") {
            fd_.Reset(STDOUT_FILENO);
            way_ = Way::Stream;
            return true;
        }
        struct stat info;
        if (stat(path.c_str(), &info) != 0) {
            const int error = errno;
            struct stat link;
            // A link to a file yet to be made: the result is made through it.
            if (error == ENOENT && lstat(path.c_str(), &link) == 0) return Spool(path);
            if (error != ENOENT) return Fail(error);
            return Beside(path, false);
        }
        if (S_ISDIR(info.st_mode)) return Fail(EISDIR);
        if (!S_ISREG(info.st_mode)) {
            // A device or a FIFO takes the result as it is made.
            fd_.Reset(OpenRetrying(path.c_str(), O_WRONLY));
            way_ = Way::Stream;
            return fd_.Get() >= 0 || Fail(errno);
        }
        // A file the user may not write fails now, with nothing made.
        {
            Descriptor check(OpenRetrying(path.c_str(), O_WRONLY));
            if (check.Get() < 0) return Fail(errno);
        }
        // Another name for the file, or one deleted (/dev/fd/N): replacing
        // a name would part them, so the file itself is written.
        if (info.st_nlink != 1) return Spool(path);
        char* real = realpath(path.c_str(), nullptr);
        if (real == nullptr) return Fail(errno);
        const std::string target = real;
        std::free(real);
        return Beside(target, true);
    }

    int Fd() const { return fd_.Get(); }

    // After a successful translation: the result in place. False with the
    // message said. An interrupt while a whole result goes into place waits
    // for it, and then ends the program with success.
    bool Commit() {
        if (way_ == Way::Stream) {
            const int error = fd_.Close();
            return error == 0 || Fail(error);
        }
        if (const int error = fd_.Close(); error != 0 && way_ == Way::Replace) return Fail(error);
        temp_->HoldInterrupts();
        const bool placed = Place();
        temp_->ReleaseInterrupts(placed);
        return placed;
    }

private:
    enum class Way {
        Stream,   // the destination itself, written as the result comes
        Replace,  // a new file beside the target, renamed over it
        Spool,    // the private directory, then copied over the target
    };

    bool Fail(int error) { return Fail(error, path_); }
    bool Fail(int error, const std::string& name) {
        Say(name + ": " + ErrorReason(error));
        return false;
    }

    bool MakeTemp() {
        std::string error;
        temp_ = TempDir::Create(error);
        if (!temp_) Say(error);
        return temp_ != nullptr;
    }

    // A new file beside target, or where its directory takes none and
    // target exists, the private directory.
    bool Beside(const std::string& target, bool exists) {
        if (!MakeTemp()) return false;
        bool refused = false;
        std::string error;
        newFile_ = Replacement::Create(*temp_, target, refused, error);
        if (!newFile_) {
            if (refused && exists) return Spool(target);
            Say(path_ + ": " + error);
            return false;
        }
        fd_.Reset(OpenRetrying(newFile_->Path().c_str(), O_WRONLY | O_NOFOLLOW));
        way_ = Way::Replace;
        return fd_.Get() >= 0 || Fail(errno, newFile_->Path());
    }

    bool Spool(const std::string& target) {
        target_ = target;
        if (!temp_ && !MakeTemp()) return false;
        std::string error;
        spool_ = temp_->AddFile("result", error);
        if (spool_.empty()) {
            Say(error);
            return false;
        }
        fd_.Reset(OpenRetrying(spool_.c_str(), O_WRONLY | O_NOFOLLOW));
        way_ = Way::Spool;
        return fd_.Get() >= 0 || Fail(errno, spool_);
    }

    bool Place() {
        if (way_ == Way::Spool) return CopyInto(spool_);
        std::string reason;
        if (newFile_->Commit(reason)) return true;
        if (!RenameRefused(static_cast<int>(newFile_->CommitError()))) {
            Say(path_ + ": " + reason);
            return false;
        }
        // The result is whole beside the target: now it may be copied over it.
        target_ = path_;
        return CopyInto(newFile_->Path());
    }

    bool CopyInto(const std::string& whole) {
        Descriptor from(OpenRetrying(whole.c_str(), O_RDONLY | O_NOFOLLOW));
        if (from.Get() < 0) return Fail(errno, whole);
        bool readFailed = false;
        if (const int error = CopyOver(from.Get(), target_, readFailed))
            return readFailed ? Fail(error, whole) : Fail(error);
        return true;
    }

    std::string path_;    // as named
    std::string target_;  // the file a whole result is copied over
    std::string spool_;   // Spool: the result in the private directory
    Way way_ = Way::Stream;
    Descriptor fd_;
    std::unique_ptr<TempDir> temp_;
    std::unique_ptr<Replacement> newFile_;
};

}  // namespace

int TranslateFiles(PluginHost& host, const FileJob& job, FileOutcome& outcome) {
    outcome = FileOutcome{};
    Descriptor input(STDIN_FILENO);
    if (job.InputPath != "-") {
        input.Reset(OpenRetrying(job.InputPath.c_str(), O_RDONLY));
        if (input.Get() < 0) {
            Say(job.InputPath + ": " + ErrorReason(errno));
            return ResultFileError;
        }
    }
    Destination output;
    if (!output.Open(job.OutputPath)) return kExitHostIo;

    TextCall call{};
    call.InputFd = input.Get();
    call.OutputFd = output.Fd();
    call.Rules = job.Rules;
    call.Encoding = job.Encoding;
    call.KeepCrLf = job.KeepCrLf ? 1 : 0;
    call.FirstNul = -1;
    call.RunGiven = job.RunGiven;
    call.RunMargins = job.RunMargins;
    call.Flowed = job.Flowed ? 1 : 0;
    outcome.Result = host.TranslateFd(job.TranslatorId, job.InputPath, call, outcome.Notes, job.Script, outcome.Error);
    outcome.RulesApplied = static_cast<TextCallRules>(call.RulesApplied);
    outcome.FirstNul = call.FirstNul;
    outcome.NotValidUtf8 = call.NotValidUtf8 != 0;
    outcome.DialogAlign = call.DialogAlign;
    outcome.DialogOptions = call.DialogOptions;
    if (call.InputError != 0) {
        Say(DisplayName(job.InputPath, false) + ": " + ErrorReason(call.InputError));
        return ResultFileError;
    }
    if (call.OutputError != 0) {
        if (job.OutputPath == "-" && call.OutputError == EPIPE) return kExitBrokenPipe;
        Say(DisplayName(job.OutputPath, true) + ": " + ErrorReason(call.OutputError));
        return kExitHostIo;
    }
    if (outcome.Result != ResultOk) return 0;
    return output.Commit() ? 0 : kExitHostIo;
}

}  // namespace tidewick::host
