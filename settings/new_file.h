// The platform steps of the portable INI writer: a lock that serialises the
// saves of one file across processes, signals held while a save changes the
// file, and a new file that takes an old one's place whole. SaveLock's wait
// and the unique name are common code (new_file.cpp); the rest is each
// platform's (new_file_posix.cpp, new_file_win32.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tidewick {

// An exclusive lock on the file at lockPath, created when missing and left in
// place, held until the object goes. It waits up to wait for another holder
// to let go. Not Held() when it cannot be had; then Problem() says why,
// naming the file ("/c/tidewick.ini.lock: Permission denied"), except when
// the directory itself is missing, where no save can succeed and there is
// nothing to warn about. An existing lock file in a read-only directory is
// still locked, when this process may write it.
//
// Elsewhere than on Windows the lock belongs to the process (a POSIX record
// lock): other processes wait for it, while a lock of this process does not
// stand in its own way. So a host may hold it around a dialog of the module
// it loaded, keeping other saves out while the dialog's Save goes through.
// Any lock of the process on the file ends when one of them goes. A new lock
// file is given to the directory's owner, so that a lock file root makes in
// a user's directory does not keep the user's own saves from locking it. On
// Windows the lock belongs to the open file: a second SaveLock waits for the
// first even within one process.
class SaveLock {
public:
    SaveLock(const std::string& lockPath, std::chrono::milliseconds wait);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    bool Held() const { return held_; }
    // Not Held() because another save kept it for all of the wait.
    bool Busy() const { return busy_; }
    // Why the lock is not Held(), naming the holder where the system tells:
    //   "/c/tidewick.ini.lock: another save (process 4242) held it for 5000 ms"
    const std::string& Problem() const { return problem_; }

private:
    std::intptr_t handle_ = -1;  // the platform's handle of the open lock file
    bool held_ = false;
    bool busy_ = false;
    std::string problem_;
};

// A name for a new file beside target: "target.new-" and eight random hex
// digits; the caller creates it exclusively.
std::string UniqueNameBeside(const std::string& target);

// The platform's part of SaveLock.
enum class LockAttempt { Locked, Busy, Failed };
// The handle of the lock file, created when missing; -1 when it cannot be
// opened, with problem saying why (left empty for a missing directory).
std::intptr_t OpenLockFile(const std::string& lockPath, std::string& problem);
// One attempt at the exclusive lock, without waiting; problem says why it Failed.
LockAttempt TryLockOnce(std::intptr_t handle, std::string& problem);
// The process that holds a lock on the file, as the system tells; 0 when it
// does not (Windows) or none does.
std::int64_t LockHolder(std::intptr_t handle);
// Closing the file releases the lock.
void CloseLockFile(std::intptr_t handle);

// Runs step with the signals that end or stop a process from outside (an
// interrupt, a hang-up, a termination, a stop from the terminal) held back on
// this thread; one that arrives
// meanwhile is delivered when step is done, so a save is never cut short
// between its steps. On Windows, where console interrupts arrive on a thread
// of their own, step simply runs.
void RunWithSignalsHeld(const std::function<void()>& step);

// A new file in target's directory for bytes that are to replace target
// whole. Unnamed where the system allows it, so that nothing of it can
// outlive even a kill; elsewhere a unique "target.new-XXXXXXXX" created
// exclusively, never an existing file and never through a link. Whatever has
// not taken target's place is removed when the object goes.
class NewFileBeside {
public:
    explicit NewFileBeside(const std::string& target);
    ~NewFileBeside();
    NewFileBeside(const NewFileBeside&) = delete;
    NewFileBeside& operator=(const NewFileBeside&) = delete;

    bool Created() const { return handle_ != -1; }
    // Not Created() because the directory takes no new file (no write
    // permission, a read-only file system); the file itself may still be
    // written in place.
    bool DirectoryRefused() const { return refused_; }

    // All of bytes, flushed to the file; false on any error.
    bool Write(std::string_view bytes);
    // The owner and permission bits of the file at path, for a file that
    // replaces it. Only an administrator may give a file to another user,
    // and a user only to a group of theirs: an owner or group the process may
    // not give stays as a new file has it. Windows keeps the read-only bit.
    bool TakeOwnerAndModeOf(const std::string& path);
    // Puts the file in target's place in one step: a reader sees the old file
    // or the new one, never a mixture. false, with target unchanged, when
    // that cannot be done.
    bool Replace();

private:
    std::string target_;
    std::string name_;  // empty while the file has no name
    std::intptr_t handle_ = -1;
    bool refused_ = false;
};

}  // namespace tidewick
