// The module's files natively: FIFOs in the private directory, fed and
// drained by threads of the host while the module reads and writes, so no
// text is copied to a file on the way; a named result goes into place by
// rename(2).
#include "host/module_files.h"
#include "host/platform.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace tidewick::host {
namespace {

constexpr std::size_t kPiece = std::size_t{1} << 16;

// A FIFO of a MiB, where the system allows, takes a module's 64 KiB writes
// with fewer switches between it and the thread at the other end.
constexpr std::size_t kPipeSize = std::size_t{1} << 20;

void WidenPipe(int fd) {
#ifdef F_SETPIPE_SZ
    fcntl(fd, F_SETPIPE_SZ, static_cast<int>(kPipeSize));
#else
    static_cast<void>(fd);
#endif
}

// Writes all of bytes to fd; false with errno set on failure.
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

ssize_t ReadSome(int fd, char* into, std::size_t size) {
    ssize_t n;
    do n = read(fd, into, size);
    while (n < 0 && errno == EINTR);
    return n;
}

// A FIFO in the private directory, tracked for removal, for the user alone.
std::string MakeFifo(TempDir& temp, const char* name, std::string& error) {
    const std::string path = temp.Path() + "/" + name;
    if (!temp.Track(path, error)) return "";
    if (mkfifo(path.c_str(), 0600) != 0) {
        const int reason = errno;
        temp.Forget(path);
        error = "cannot create " + path + ": " + SystemMessage(reason);
        return "";
    }
    return path;
}

// The moment a thread's end of a FIFO is open. A blocking open of a FIFO
// waits for the other end: the module's, or after the module's call, the
// host's own, which releases a thread whose module never came.
class Opened {
public:
    void Set() {
        std::lock_guard<std::mutex> hold(mutex_);
        opened_ = true;
        changed_.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> hold(mutex_);
        changed_.wait(hold, [this] { return opened_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool opened_ = false;
};

// A thread that takes no signal of the process's: an interrupt goes to the
// main thread, whose handler may then trust the list of files to remove,
// which only the main thread rewrites.
template <typename Work>
std::thread StartThread(Work work) {
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    std::thread thread;
    try {
        thread = std::thread(work);
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        throw;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return thread;
}

}  // namespace

// ---- the input -------------------------------------------------------------

struct ModuleInput::Feed {
    std::FILE* Source = nullptr;
    std::string FifoPath;
    LineEndChange Change = LineEndChange::None;
    Opened FifoOpened;
    std::atomic<bool> Stop{false};
    std::thread Thread;
    bool Finished = false;
    // Written by the thread, read after it is joined.
    bool ReadFailed = false;
    std::string Why;

    void Run() {
        int fifo;
        do fifo = open(FifoPath.c_str(), O_WRONLY | O_CLOEXEC);
        while (fifo < 0 && errno == EINTR);
        FifoOpened.Set();
        if (fifo >= 0) WidenPipe(fifo);
        std::vector<char> piece(kPiece);
        std::string changed;
        bool heldCr = false;
        std::size_t n;
        while (fifo >= 0 && !Stop.load() && (n = std::fread(piece.data(), 1, piece.size(), Source)) > 0) {
            ChangeLineEnds(std::string_view(piece.data(), n), Change, heldCr, changed);
            // A reader that stopped (the module's, at a NUL) ends the feed.
            if (!WriteAll(fifo, changed.data(), changed.size())) break;
        }
        if (std::ferror(Source) != 0) {
            ReadFailed = true;
            Why = ErrorReason(errno);
        }
        if (fifo >= 0) close(fifo);
    }

    // Releases the thread wherever it waits: in its open, in a write to a
    // FIFO nobody reads, and joins it.
    void End() {
        if (Finished) return;
        Finished = true;
        Stop.store(true);
        const int own = open(FifoPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (own >= 0) {
            FifoOpened.Wait();
            // Blocking reads: they end when the thread closes its end.
            fcntl(own, F_SETFL, fcntl(own, F_GETFL) & ~O_NONBLOCK);
            std::vector<char> discard(kPiece);
            while (ReadSome(own, discard.data(), discard.size()) > 0) {
            }
        }
        Thread.join();
        if (own >= 0) close(own);
        std::fclose(Source);
    }
};

std::unique_ptr<ModuleInput> ModuleInput::Open(TempDir& temp, const std::string& source, LineEndChange change,
                                               bool& sourceFailed, std::string& error) {
    sourceFailed = false;
    std::unique_ptr<ModuleInput> input(new ModuleInput());
    if (change == LineEndChange::None) {
        input->path_ = source;
        return input;
    }
    auto feed = std::make_unique<Feed>();
    feed->Change = change;
    std::string reason;
    feed->Source = OpenForReading(source, reason);
    if (feed->Source == nullptr) {
        sourceFailed = true;
        error = source + ": " + reason;
        return nullptr;
    }
    feed->FifoPath = MakeFifo(temp, "input", error);
    if (feed->FifoPath.empty()) {
        std::fclose(feed->Source);
        return nullptr;
    }
    Feed* raw = feed.get();
    feed->Thread = StartThread([raw] { raw->Run(); });
    input->path_ = feed->FifoPath;
    input->feed_ = std::move(feed);
    return input;
}

bool ModuleInput::Finish(std::string& reason) {
    if (!feed_) return true;
    feed_->End();
    if (feed_->ReadFailed) reason = feed_->Why;
    return !feed_->ReadFailed;
}

ModuleInput::~ModuleInput() {
    if (feed_) feed_->End();
}

// ---- the output ------------------------------------------------------------

struct ModuleOutput::Drain {
    std::string FifoPath;
    std::string Destination;
    LineEndChange Change = LineEndChange::None;
    Opened FifoOpened;
    std::thread Thread;
    bool Finished = false;
    // Written by the thread, read after it is joined.
    int To = -1;  // the destination, once opened
    bool Failed = false;
    bool HeldCr = false;
    std::string Why;

    bool OpenDestination() {
        if (Destination == "-") {
            To = STDOUT_FILENO;
            return true;
        }
        do To = open(Destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        while (To < 0 && errno == EINTR);
        if (To >= 0) return true;
        Failed = true;
        Why = ErrorReason(errno);
        return false;
    }

    void Deliver(std::string_view bytes) {
        if (Failed || bytes.empty()) return;
        if (To < 0 && !OpenDestination()) return;
        if (!WriteAll(To, bytes.data(), bytes.size())) {
            Failed = true;
            Why = ErrorReason(errno);
        }
    }

    // Moves what the module writes from the FIFO to the destination in the
    // kernel until the FIFO's end; returns early, with nothing lost, where
    // the destination takes no splice (a file opened for appending, some
    // terminals), for the reads to go on.
    void Splice(int fifo) {
#ifdef __linux__
        for (;;) {
            const ssize_t n = splice(fifo, nullptr, To, nullptr, kPipeSize, SPLICE_F_MOVE);
            if (n > 0) continue;
            if (n == 0) return;
            if (errno == EINTR) continue;
            if (errno != EINVAL && errno != ENOSYS) {
                Failed = true;
                Why = ErrorReason(errno);
            }
            return;
        }
#else
        static_cast<void>(fifo);
#endif
    }

    void Run() {
        int fifo;
        do fifo = open(FifoPath.c_str(), O_RDONLY | O_CLOEXEC);
        while (fifo < 0 && errno == EINTR);
        FifoOpened.Set();
        if (fifo < 0) return;
        WidenPipe(fifo);
        std::vector<char> piece(kPipeSize);
        std::string changed;
        ssize_t n;
        // After a failure the rest is read and dropped: the module must not
        // wait on a full FIFO.
        while ((n = ReadSome(fifo, piece.data(), piece.size())) > 0) {
            if (Failed) continue;
            const std::string_view bytes(piece.data(), static_cast<std::size_t>(n));
            if (Change == LineEndChange::None) {
                Deliver(bytes);
                // The destination is open now: the rest may move without
                // passing through this thread's memory.
                if (To >= 0 && !Failed) Splice(fifo);
                continue;
            }
            ChangeLineEnds(bytes, Change, HeldCr, changed);
            Deliver(changed);
        }
        close(fifo);
    }

    void End() {
        if (Finished) return;
        Finished = true;
        // Both ends at once, never blocking: a thread still waiting in its
        // open finds a writer, and the module's bytes come to their end
        // when this one closes.
        const int own = open(FifoPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        FifoOpened.Wait();
        if (own >= 0) close(own);
        Thread.join();
    }

    // The rest after a successful translation: a CR held back at the very
    // end, and a destination that no byte opened yet.
    void Complete() {
        if (HeldCr) Deliver("\r");
        if (!Failed && To < 0) OpenDestination();
    }

    void CloseDestination() {
        if (To < 0 || To == STDOUT_FILENO) return;
        if (close(To) != 0 && !Failed) {
            Failed = true;
            Why = ErrorReason(errno);
        }
        To = -1;
    }
};

std::unique_ptr<ModuleOutput> ModuleOutput::Open(TempDir& temp, const std::string& destination,
                                                 LineEndChange change, std::string& error) {
    std::unique_ptr<ModuleOutput> output(new ModuleOutput());
    auto drain = std::make_unique<Drain>();
    drain->Destination = destination;
    drain->Change = change;
    drain->FifoPath = MakeFifo(temp, "output", error);
    if (drain->FifoPath.empty()) return nullptr;
    Drain* raw = drain.get();
    drain->Thread = StartThread([raw] { raw->Run(); });
    output->path_ = drain->FifoPath;
    output->destination_ = destination;
    output->change_ = change;
    output->drain_ = std::move(drain);
    return output;
}

bool ModuleOutput::Finish(bool translated, bool& readFailed, std::string& reason) {
    readFailed = false;
    drain_->End();
    if (translated) drain_->Complete();
    drain_->CloseDestination();
    if (drain_->Failed) reason = drain_->Why;
    return !drain_->Failed;
}

ModuleOutput::~ModuleOutput() {
    drain_->End();
    drain_->CloseDestination();
}

// ---- where a named result goes ---------------------------------------------

namespace {

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// path with its symbolic links followed, as far as they lead; path itself
// when they loop.
std::string FollowLinks(const std::string& path) {
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
        std::vector<char> link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
        const ssize_t n = readlink(at.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<std::size_t>(n) >= link.size()) return path;
        const std::string to(link.data(), static_cast<std::size_t>(n));
        at = to.front() == '/' ? to : DirectoryOf(at) + "/" + to;
    }
    return path;
}

}  // namespace

OutputPlace PlaceOutput(const std::string& path) {
    const std::string target = FollowLinks(path);
    struct stat info;
    if (stat(target.c_str(), &info) != 0) return {Placement::Replace, target};
    // A file we may not write fails as it always did, in place: a rename
    // would replace it all the same.
    if (!S_ISREG(info.st_mode) || info.st_nlink > 1 || access(target.c_str(), W_OK) != 0)
        return {Placement::InPlace, target};
    return {Placement::Replace, target};
}

NewFileOutcome CreateNewFile(const std::string& path, std::string& error) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        close(fd);
        return NewFileOutcome::Created;
    }
    const int reason = errno;
    error = SystemMessage(reason);
    if (reason == EEXIST) return NewFileOutcome::Exists;
    return reason == EACCES || reason == EPERM || reason == EROFS ? NewFileOutcome::Refused : NewFileOutcome::Failed;
}

bool Replacement::Commit(std::string& error) {
    struct stat info;
    if (stat(target_.c_str(), &info) == 0) {
        // Another owner's file stays theirs where the system lets us say
        // so; a failure leaves it ours, as an editor's save does.
        if (info.st_uid != geteuid() || info.st_gid != getegid()) {
            [[maybe_unused]] const int ignored = chown(path_.c_str(), info.st_uid, info.st_gid);
        }
        chmod(path_.c_str(), info.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        chmod(path_.c_str(), 0666 & ~mask);
    }
    if (rename(path_.c_str(), target_.c_str()) != 0) {
        error = SystemMessage(errno);
        return false;
    }
    committed_ = true;
    temp_.Forget(path_);
    return true;
}

}  // namespace tidewick::host
