/*
 * Windows side of the save steps. The lock file is opened shareable by every save, and the saves
 * then contend for one locked byte, polled by SaveLock. With no unnamed files here, NewFileBeside
 * always makes an exclusively created "target.new-" file. Replace closes it and moves it over the
 * target. Signals are not held.
 */
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "settings/new_file.h"

namespace tidewick {

namespace {

std::string SystemReason(DWORD error) { return std::system_category().message(static_cast<int>(error)); }

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

std::intptr_t OpenLockFile(const std::string& lockPath, std::string& problem) {
    constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // Full sharing lets every save open the lock file at once, so contention shows up at
    // LockFileEx rather than at the open.
    HANDLE file = CreateFileA(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE, kShare, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return reinterpret_cast<std::intptr_t>(file);
    const DWORD error = GetLastError();
    // When read-write access is denied, an existing file is opened for reading only. Such a handle
    // can still take the lock.
    if (error == ERROR_ACCESS_DENIED) {
        file = CreateFileA(lockPath.c_str(), GENERIC_READ, kShare, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        if (file != INVALID_HANDLE_VALUE) return reinterpret_cast<std::intptr_t>(file);
    }
    // Path-not-found, a missing directory, leaves problem empty as the header promises. Any other
    // error reports the first attempt's reason.
    if (error != ERROR_PATH_NOT_FOUND) problem = lockPath + ": " + SystemReason(error);
    return -1;
}

LockAttempt TryLockOnce(std::intptr_t handle, std::string& problem) {
    OVERLAPPED whole{};
    // Locks the single byte at offset 0, since the zeroed OVERLAPPED gives the offset. Every save
    // contends for that same byte.
    if (LockFileEx(AsHandle(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole))
        return LockAttempt::Locked;
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return LockAttempt::Busy;
    problem = SystemReason(error);
    return LockAttempt::Failed;
}

// Windows does not say who holds a lock.
std::int64_t LockHolder(std::intptr_t) { return 0; }

void CloseLockFile(std::intptr_t handle) { CloseHandle(AsHandle(handle)); }

void RunWithSignalsHeld(const std::function<void()>& step) { step(); }

NewFileBeside::NewFileBeside(const std::string& target) : target_(target) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = UniqueNameBeside(target);
        // Binary mode keeps the writer's CR LF from gaining another CR. _O_EXCL refuses any
        // existing name, a stale ".new-" file included.
        const int fd = _open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            handle_ = fd;
            name_ = name;
            return;
        }
        if (errno != EEXIST) break;
    }
    // After 100 name collisions errno is still EEXIST, so refused_ stays false.
    refused_ = errno == EACCES;
}

NewFileBeside::~NewFileBeside() {
    if (handle_ != -1) _close(static_cast<int>(handle_));
    if (!name_.empty()) DeleteFileA(name_.c_str());
}

bool NewFileBeside::Write(std::string_view bytes) {
    const int fd = static_cast<int>(handle_);
    while (!bytes.empty()) {
        // _write takes an unsigned count and returns an int, so pieces are capped at 256 MiB. A
        // 300 MiB text goes as 256 MiB, then 44 MiB.
        const unsigned piece = bytes.size() < 0x10000000u ? static_cast<unsigned>(bytes.size()) : 0x10000000u;
        const int n = _write(fd, bytes.data(), piece);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return _commit(fd) == 0;
}

bool NewFileBeside::TakeOwnerAndModeOf(const std::string& path) {
    std::error_code ec;
    // Only the read-only attribute comes through these permissions. A failed status sets ec, which
    // makes the call return false.
    const std::filesystem::perms perms = std::filesystem::status(path, ec).permissions();
    if (!ec) std::filesystem::permissions(name_, perms, ec);
    return !ec;
}

bool NewFileBeside::Replace() {
    // Windows renames no file that is open.
    _close(static_cast<int>(handle_));
    // Cleared so the destructor does not close the handle again. If the move fails, name_ remains
    // and the destructor deletes the file.
    handle_ = -1;
    if (!MoveFileExA(name_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
    name_.clear();
    return true;
}

}  // namespace tidewick
