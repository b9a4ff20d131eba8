#include "host/temp_files.h"

#include <windows.h>

#include <io.h>
#include <stdlib.h>
#include <string.h>

#include <cstdio>
#include <random>
#include <vector>

#include "host/exit_status.h"
#include "host/platform.h"

namespace tidewick::host {
namespace {

// The console's control handler runs on a thread of its own; the lock keeps
// it and the destructor from removing at once. One TempDir exists at a time.
SRWLOCK g_lock = SRWLOCK_INIT;
std::string g_dir;
std::vector<std::string> g_files;

DWORD g_mainThread = 0;

// Held while a whole result is put in place, which the handler waits for;
// then g_done tells that an interrupt is no failure.
SRWLOCK g_finishing = SRWLOCK_INIT;
bool g_done = false;

// Under g_lock, the main thread stopped: closes the host's descriptors open
// on files in the directory (a copy of standard input being received, a
// result being delivered).
void CloseOpenCopies() {
    char path[MAX_PATH * 2];
    for (int fd = 3; fd < _getmaxstdio(); ++fd) {
        const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
        if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) continue;
        const DWORD n = GetFinalPathNameByHandleA(handle, path, sizeof path, FILE_NAME_NORMALIZED);
        if (n == 0 || n >= sizeof path) continue;
        for (const std::string& f : g_files) {
            // The name may come back with a \\?\ prefix.
            const std::string full(path, n);
            if (full.size() >= f.size() && _stricmp(full.c_str() + full.size() - f.size(), f.c_str()) == 0) {
                CloseHandle(handle);
                break;
            }
        }
    }
}

// Under g_lock.
void RemoveRegistered() {
    for (const std::string& f : g_files) DeleteFileA(f.c_str());
    if (!g_dir.empty()) RemoveDirectoryA(g_dir.c_str());
    g_files.clear();
    g_dir.clear();
}

// Ctrl-C, Ctrl-Break and closing the console end the program as an
// interrupt ends the native host: the directory removed, if there is one,
// exit status 130. Windows would otherwise end it at once and leave the
// message's copies.
BOOL WINAPI RemoveOnControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT: break;
        default: return FALSE;
    }
    AcquireSRWLockExclusive(&g_finishing);
    AcquireSRWLockExclusive(&g_lock);
    // Held: the main thread must not go on using the directory. Stopped, so
    // that the host's own open copies can be closed under it: Windows
    // deletes no file that is open.
    if (HANDLE main = OpenThread(THREAD_SUSPEND_RESUME, FALSE, g_mainThread)) {
        SuspendThread(main);
        CloseHandle(main);
    }
    CloseOpenCopies();
    RemoveRegistered();
    // Nothing else runs, no module's detach code either, which may be mid-call.
    TerminateProcess(GetCurrentProcess(), g_done ? 0 : kExitInterrupted);
    return TRUE;
}

}  // namespace

void EndOnInterrupt() {
    AcquireSRWLockExclusive(&g_lock);
    g_mainThread = GetCurrentThreadId();
    ReleaseSRWLockExclusive(&g_lock);
    SetConsoleCtrlHandler(RemoveOnControl, TRUE);
}

void TempDir::HoldInterrupts() { AcquireSRWLockExclusive(&g_finishing); }

void TempDir::ReleaseInterrupts(bool done) {
    g_done = done;
    ReleaseSRWLockExclusive(&g_finishing);
}

TempDir::TempDir(std::string path) : path_(std::move(path)) {
    AcquireSRWLockExclusive(&g_lock);
    g_dir = path_;
    ReleaseSRWLockExclusive(&g_lock);
}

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

bool TempDir::Track(const std::string& path, std::string&) {
    files_.push_back(path);
    AcquireSRWLockExclusive(&g_lock);
    g_files.push_back(path);
    ReleaseSRWLockExclusive(&g_lock);
    return true;
}

void TempDir::Forget(const std::string& path) {
    AcquireSRWLockExclusive(&g_lock);
    for (auto it = g_files.begin(); it != g_files.end(); ++it) {
        if (*it != path) continue;
        g_files.erase(it);
        break;
    }
    ReleaseSRWLockExclusive(&g_lock);
    for (auto it = files_.begin(); it != files_.end(); ++it) {
        if (*it != path) continue;
        files_.erase(it);
        break;
    }
}

std::string TempDir::AddFile(const char* name, std::string& error) {
    const std::string path = path_ + "\\" + name;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot create " + path + ": " + SystemMessage(GetLastError());
        return "";
    }
    Track(path, error);
    // Closed before anyone else opens it: an open handle would make the
    // module's open, and the removal, fail with a sharing violation.
    CloseHandle(file);
    return path;
}

TempDir::~TempDir() {
    AcquireSRWLockExclusive(&g_lock);
    RemoveRegistered();
    ReleaseSRWLockExclusive(&g_lock);
    // Its own as well: a second TempDir at once (a test's) took over the
    // registered name, and this one's would be left behind.
    for (const std::string& f : files_) DeleteFileA(f.c_str());
    RemoveDirectoryA(path_.c_str());
}

}  // namespace tidewick::host
