#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

#include "settings/new_file.h"

namespace tidewick {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

bool DirectoryRefuses(int error) { return error == EACCES || error == EPERM || error == EROFS; }

std::string UniqueName(const std::string& target) {
    static std::random_device random;
    static const char hex[] = "0123456789abcdef";
    std::string name = target + ".new-";
    for (std::uint32_t bits = random(), i = 0; i < 8; ++i, bits >>= 4) name += hex[bits & 0xF];
    return name;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

SaveLock::SaveLock(const std::string& lockPath, std::chrono::milliseconds wait) {
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW;
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
    const int error = errno;
    // A read-only directory cannot take a new lock file, but an existing one
    // locks as well when opened for reading.
    if (fd < 0 && DirectoryRefuses(error)) fd = open(lockPath.c_str(), O_RDONLY | kFlags);
    if (fd < 0) {
        if (error != ENOENT) problem_ = lockPath + ": " + SystemReason(error);
        return;
    }
    handle_ = fd;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            problem_ = lockPath + ": " + SystemReason(errno);
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            problem_ = lockPath + ": another save held it for " +
                       std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()) + " ms";
            return;
        }
        // flock has no timeout of its own; saves hold the lock for a moment.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(deadline - now,
                                                                                   std::chrono::milliseconds(5)));
    }
}

SaveLock::~SaveLock() {
    if (handle_ != -1) close(static_cast<int>(handle_));  // closing releases the lock
}

void RunWithSignalsHeld(const std::function<void()>& step) {
    // Not the signals of a fault (SIGSEGV and the like): held back, they
    // would only hide where the fault was.
    sigset_t ending;
    sigset_t before;
    sigemptyset(&ending);
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGPIPE, SIGTSTP,
                             SIGVTALRM, SIGPROF, SIGXCPU}) {
        sigaddset(&ending, signal);
    }
    pthread_sigmask(SIG_BLOCK, &ending, &before);
    step();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

NewFileBeside::NewFileBeside(const std::string& target) : target_(target) {
    int fd = -1;
#ifdef O_TMPFILE
    fd = open(DirectoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        handle_ = fd;
        return;
    }
    // Older kernels and some file systems have no unnamed files.
    if (DirectoryRefuses(errno)) {
        refused_ = true;
        return;
    }
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = UniqueName(target);
        // O_EXCL refuses any existing name, a link included; O_NOFOLLOW says so twice.
        fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            handle_ = fd;
            name_ = name;
            return;
        }
        if (errno != EEXIST) break;
    }
    refused_ = DirectoryRefuses(errno);
}

NewFileBeside::~NewFileBeside() {
    if (handle_ != -1) close(static_cast<int>(handle_));
    if (!name_.empty()) unlink(name_.c_str());
}

bool NewFileBeside::Write(std::string_view bytes) {
    const int fd = static_cast<int>(handle_);
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    // On the disk before the name moves, so that a crash leaves the old file
    // or the new one, never an empty one.
    return fsync(fd) == 0;
}

bool NewFileBeside::TakePermissionsOf(const std::string& path) {
    struct stat old;
    return stat(path.c_str(), &old) == 0 && fchmod(static_cast<int>(handle_), old.st_mode & 07777) == 0;
}

bool NewFileBeside::Replace() {
    const int fd = static_cast<int>(handle_);
    if (name_.empty()) {
        // An unnamed file gets a name only now, for the moment until the
        // rename; signals are held across both.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 100 && name_.empty(); ++attempt) {
            const std::string name = UniqueName(target_);
            if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ||
                (errno != EEXIST && linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)) {
                name_ = name;
            } else if (errno != EEXIST) {
                return false;
            }
        }
        if (name_.empty()) return false;
    }
    if (std::rename(name_.c_str(), target_.c_str()) != 0) return false;
    name_.clear();
    return true;
}

}  // namespace tidewick
