#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "settings/new_file.h"

namespace tidewick {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

bool DirectoryRefuses(int error) { return error == EACCES || error == EPERM || error == EROFS; }

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the file could be given to the owner of the directory it is in.
// Only root may give a file away; anyone else's file stays theirs.
bool GiveToDirectoryOwner(int fd, const std::string& path) {
    struct stat dir;
    return stat(DirectoryOf(path).c_str(), &dir) == 0 && fchown(fd, dir.st_uid, dir.st_gid) == 0;
}

// A write lock on the whole file, or the question who holds one.
struct flock WholeFile() {
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;  // from 0 with length 0: to the end, however far
    return whole;
}

}  // namespace

// A write lock needs the file open for writing. An existing lock file is
// opened without O_CREAT, which a read-only directory allows.
std::intptr_t OpenLockFile(const std::string& lockPath, std::string& problem) {
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW;
    int fd = open(lockPath.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
        GiveToDirectoryOwner(fd, lockPath);
        return fd;
    }
    if (errno == EEXIST) fd = open(lockPath.c_str(), kFlags);
    if (fd >= 0) return fd;
    if (errno != ENOENT) problem = lockPath + ": " + SystemReason(errno);
    return -1;
}

LockAttempt TryLockOnce(std::intptr_t handle, std::string& problem) {
    struct flock whole = WholeFile();
    int result;
    do result = fcntl(static_cast<int>(handle), F_SETLK, &whole);
    while (result != 0 && errno == EINTR);
    if (result == 0) return LockAttempt::Locked;
    if (errno == EACCES || errno == EAGAIN) return LockAttempt::Busy;
    problem = SystemReason(errno);
    return LockAttempt::Failed;
}

std::int64_t LockHolder(std::intptr_t handle) {
    struct flock whole = WholeFile();
    // An open-file lock (of another program) has no process: l_pid is -1.
    if (fcntl(static_cast<int>(handle), F_GETLK, &whole) != 0 || whole.l_type == F_UNLCK) return 0;
    return whole.l_pid > 0 ? whole.l_pid : 0;
}

void CloseLockFile(std::intptr_t handle) { close(static_cast<int>(handle)); }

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
        const std::string name = UniqueNameBeside(target);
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

bool NewFileBeside::TakeOwnerAndModeOf(const std::string& path) {
    const int fd = static_cast<int>(handle_);
    struct stat old;
    if (stat(path.c_str(), &old) != 0) return false;
    // A file that root saves into a user's directory stays the user's.
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
        if (errno != EPERM) return false;
        if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0 && errno != EPERM) return false;
    }
    // The mode after the owner, whose change clears the set-id bits.
    return fchmod(fd, old.st_mode & 07777) == 0;
}

bool NewFileBeside::Replace() {
    const int fd = static_cast<int>(handle_);
    if (name_.empty()) {
        // An unnamed file gets a name only now, for the moment until the
        // rename; signals are held across both.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 100 && name_.empty(); ++attempt) {
            const std::string name = UniqueNameBeside(target_);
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
