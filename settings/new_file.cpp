/*
 * Holds the code both platforms share. UniqueNameBeside builds a fresh candidate name for
 * NewFileBeside. SaveLock's constructor opens the lock file through the platform's OpenLockFile,
 * then polls TryLockOnce until the lock is had, an attempt fails outright, or the wait runs out.
 * Each outcome sets held_, problem_ or busy_. The destructor closes the handle, which is what
 * releases the lock.
 */
#include "settings/new_file.h"

#include <algorithm>
#include <random>
#include <thread>

namespace tidewick {

std::string UniqueNameBeside(const std::string& target) {
    static std::random_device random;
    static const char hex[] = "0123456789abcdef";
    std::string name = target + ".new-";
    // One 32-bit draw supplies all eight digits, lowest nibble first: bits 0x1234abcd give
    // ".new-dcba4321".
    for (std::uint32_t bits = random(), i = 0; i < 8; ++i, bits >>= 4) name += hex[bits & 0xF];
    return name;
}

SaveLock::SaveLock(const std::string& lockPath, std::chrono::milliseconds wait) {
    handle_ = OpenLockFile(lockPath, problem_);
    // OpenLockFile has already filled problem_, or left it empty for a missing directory, and
    // held_ stays false.
    if (handle_ == -1) return;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        std::string reason;
        const LockAttempt attempt = TryLockOnce(handle_, reason);
        if (attempt == LockAttempt::Locked) {
            held_ = true;
            return;
        }
        if (attempt == LockAttempt::Failed) {
            problem_ = lockPath + ": " + reason;
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        // The deadline is checked only after a Busy attempt, so even a zero wait makes one real
        // attempt before reporting the holder.
        if (now >= deadline) {
            const std::int64_t holder = LockHolder(handle_);
            busy_ = true;
            problem_ = lockPath + ": another save" +
                       (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) + " held it for " +
                       std::to_string(wait.count()) + " ms";
            return;
        }
        // Neither platform's lock call has a timeout of its own; a save holds
        // the lock for a moment.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(5)));
    }
}

SaveLock::~SaveLock() {
    if (handle_ != -1) CloseLockFile(handle_);
}

}  // namespace tidewick
