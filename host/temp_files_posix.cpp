#include "host/temp_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace tidewick::host {
namespace {

// What a signal handler needs to remove the directory: fixed buffers, since
// it may not allocate. One TempDir exists at a time.
struct CleanupState {
    char Dir[4096];
    // The text received, the module's input and output pipes, and a result
    // beside its destination.
    char Files[4][4096];
    volatile std::sig_atomic_t FileCount;
    volatile std::sig_atomic_t Active;
    volatile std::sig_atomic_t Done;  // the result is in place: an interrupt now is no failure
};
CleanupState g_cleanup;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void RemoveOnSignal(int signal) {
    if (g_cleanup.Active) {
        for (int i = 0; i < g_cleanup.FileCount; ++i) unlink(g_cleanup.Files[i]);
        rmdir(g_cleanup.Dir);
        if (g_cleanup.Done) _exit(0);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void CopyPath(char (&to)[4096], const std::string& from) {
    std::strncpy(to, from.c_str(), sizeof to - 1);
    to[sizeof to - 1] = '\0';
}

sigset_t EndingSignals() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : kEndingSignals) sigaddset(&ending, signal);
    return ending;
}

// The mask before HoldInterrupts.
sigset_t g_beforeHold;

}  // namespace

void EndOnInterrupt() {}

void TempDir::HoldInterrupts() {
    const sigset_t ending = EndingSignals();
    sigprocmask(SIG_BLOCK, &ending, &g_beforeHold);
}

void TempDir::ReleaseInterrupts(bool done) {
    g_cleanup.Done = done ? 1 : 0;
    sigprocmask(SIG_SETMASK, &g_beforeHold, nullptr);
}

TempDir::TempDir(std::string path) : path_(std::move(path)) {}

std::unique_ptr<TempDir> TempDir::Create(std::string& error) {
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string base = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    std::string pattern = base + "/tidewick-XXXXXX";

    // Held back until the directory is known to the handler, so that no
    // moment exists in which a signal would leave it behind.
    const sigset_t ending = EndingSignals();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &ending, &before);
    // mkdtemp: a random name, created exclusively with mode 0700.
    const bool made = mkdtemp(pattern.data()) != nullptr;
    const int reason = errno;
    if (made) {
        CopyPath(g_cleanup.Dir, pattern);
        g_cleanup.FileCount = 0;
        g_cleanup.Done = 0;
        g_cleanup.Active = 1;
        for (int signal : kEndingSignals) {
            // A signal that our parent has us ignore stays ignored.
            struct sigaction old {};
            if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
            struct sigaction cleanup {};
            cleanup.sa_handler = RemoveOnSignal;
            sigemptyset(&cleanup.sa_mask);
            sigaction(signal, &cleanup, nullptr);
        }
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (!made) {
        error = "cannot create a temporary directory in " + base + ": " + std::strerror(reason);
        return nullptr;
    }
    return std::unique_ptr<TempDir>(new TempDir(pattern));
}

bool TempDir::Track(const std::string& path, std::string& error) {
    if (g_cleanup.FileCount >= static_cast<std::sig_atomic_t>(std::size(g_cleanup.Files))) {
        error = "cannot create " + path + ": too many temporary files";
        return false;
    }
    CopyPath(g_cleanup.Files[g_cleanup.FileCount], path);
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the name is whole before the handler counts it
    g_cleanup.FileCount = g_cleanup.FileCount + 1;
    files_.push_back(path);
    return true;
}

void TempDir::Forget(const std::string& path) {
    const sigset_t ending = EndingSignals();
    sigset_t before;
    // The handler must never see a list half rewritten.
    sigprocmask(SIG_BLOCK, &ending, &before);
    for (int i = 0; i < g_cleanup.FileCount; ++i) {
        if (path != g_cleanup.Files[i]) continue;
        const int last = g_cleanup.FileCount - 1;
        if (i != last) std::memcpy(g_cleanup.Files[i], g_cleanup.Files[last], sizeof g_cleanup.Files[i]);
        g_cleanup.FileCount = last;
        break;
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    for (auto it = files_.begin(); it != files_.end(); ++it) {
        if (*it != path) continue;
        files_.erase(it);
        break;
    }
}

std::string TempDir::AddFile(const char* name, std::string& error) {
    const std::string path = path_ + "/" + name;
    if (!Track(path, error)) return "";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int reason = errno;
        Forget(path);
        error = "cannot create " + path + ": " + std::strerror(reason);
        return "";
    }
    close(fd);
    return path;
}

TempDir::~TempDir() {
    for (const std::string& f : files_) unlink(f.c_str());
    rmdir(path_.c_str());
    g_cleanup.Active = 0;  // only now: a signal before this removes what is left
}

}  // namespace tidewick::host
