#include "host/temp_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>
#else
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tidewick::host {
namespace {

#ifdef _WIN32

std::string SystemMessage(DWORD code) {
    char buffer[512];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                             sizeof buffer, nullptr);
    while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r' || buffer[n - 1] == '.')) --n;
    return n > 0 ? std::string(buffer, n) : "error " + std::to_string(code);
}

#else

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

#endif

}  // namespace

TempDir::TempDir(std::string path) : path_(std::move(path)) {}

#ifdef _WIN32

std::unique_ptr<TempDir> TempDir::Create(std::string& error) {
    char base[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof base, base);
    if (n == 0 || n > MAX_PATH) {
        error = "cannot find the temporary directory: " + SystemMessage(GetLastError());
        return nullptr;
    }
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "tidewick-%08x%08x", static_cast<unsigned>(random()),
                      static_cast<unsigned>(random()));
        const std::string path = std::string(base) + name;
        // Fails on anything already there, a junction included.
        if (CreateDirectoryA(path.c_str(), nullptr)) return std::unique_ptr<TempDir>(new TempDir(path));
        const DWORD code = GetLastError();
        if (code != ERROR_ALREADY_EXISTS) {
            error = "cannot create a temporary directory in " + std::string(base) + ": " + SystemMessage(code);
            return nullptr;
        }
    }
    error = "cannot create a temporary directory in " + std::string(base) + ": every name tried exists";
    return nullptr;
}

std::string TempDir::AddFile(const char* name, std::string_view bytes, std::string& error) {
    const std::string path = path_ + "\\" + name;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot create " + path + ": " + SystemMessage(GetLastError());
        return "";
    }
    files_.push_back(path);
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    const DWORD code = GetLastError();
    // Closed before anyone else opens it: an open handle would make the
    // module's open, and the removal, fail with a sharing violation.
    CloseHandle(file);
    if (!ok) {
        error = "cannot write " + path + ": " + SystemMessage(code);
        return "";
    }
    return path;
}

TempDir::~TempDir() {
    for (const std::string& f : files_) DeleteFileA(f.c_str());
    RemoveDirectoryA(path_.c_str());
}

#else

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

std::string TempDir::AddFile(const char* name, std::string_view bytes, std::string& error) {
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
    int failure = 0;
    for (std::size_t done = 0; failure == 0 && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR) failure = errno;
    }
    if (close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
        error = "cannot write " + path + ": " + std::strerror(failure);
        return "";
    }
    return path;
}

TempDir::~TempDir() {
    for (const std::string& f : files_) unlink(f.c_str());
    rmdir(path_.c_str());
    g_cleanup.Active = 0;  // only now: a signal before this removes what is left
}

#endif

}  // namespace tidewick::host
