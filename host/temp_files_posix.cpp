#include "host/temp_files.h"

#include <fcntl.h>
#include <unistd.h>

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
    char Files[3][4096];  // the text received, as the module reads it, and its result
    volatile std::sig_atomic_t FileCount;
    volatile std::sig_atomic_t Active;
};
CleanupState g_cleanup;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void RemoveOnSignal(int signal) {
    if (g_cleanup.Active) {
        for (int i = 0; i < g_cleanup.FileCount; ++i) unlink(g_cleanup.Files[i]);
        rmdir(g_cleanup.Dir);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void CopyPath(char (&to)[4096], const std::string& from) {
    std::strncpy(to, from.c_str(), sizeof to - 1);
    to[sizeof to - 1] = '\0';
}

}  // namespace

void EndOnInterrupt() {}

TempDir::TempDir(std::string path) : path_(std::move(path)) {}

std::unique_ptr<TempDir> TempDir::Create(std::string& error) {
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string base = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    std::string pattern = base + "/tidewick-XXXXXX";

    // Held back until the directory is known to the handler, so that no
    // moment exists in which a signal would leave it behind.
    sigset_t ending, before;
    sigemptyset(&ending);
    for (int signal : kEndingSignals) sigaddset(&ending, signal);
    sigprocmask(SIG_BLOCK, &ending, &before);
    // mkdtemp: a random name, created exclusively with mode 0700.
    const bool made = mkdtemp(pattern.data()) != nullptr;
    const int reason = errno;
    if (made) {
        CopyPath(g_cleanup.Dir, pattern);
        g_cleanup.FileCount = 0;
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

std::string TempDir::AddFile(const char* name, std::string& error) {
    const std::string path = path_ + "/" + name;
    if (files_.size() >= std::size(g_cleanup.Files)) {
        error = "cannot create " + path + ": too many temporary files";
        return "";
    }
    // Known to the handler before it exists; removing a name that is not
    // there yet does no harm.
    CopyPath(g_cleanup.Files[g_cleanup.FileCount], path);
    g_cleanup.FileCount = g_cleanup.FileCount + 1;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int reason = errno;
        g_cleanup.FileCount = g_cleanup.FileCount - 1;
        error = "cannot create " + path + ": " + std::strerror(reason);
        return "";
    }
    files_.push_back(path);
    close(fd);
    return path;
}

TempDir::~TempDir() {
    for (const std::string& f : files_) unlink(f.c_str());
    rmdir(path_.c_str());
    g_cleanup.Active = 0;  // only now: a signal before this removes what is left
}

}  // namespace tidewick::host
