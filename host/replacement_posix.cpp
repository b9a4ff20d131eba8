// The new file beside a named result natively: made exclusively, never
// through a link, and renamed over its target with the target's owner and
// mode.
#include "host/replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/platform.h"

namespace tidewick::host {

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
        commitError_ = static_cast<unsigned long>(errno);
        error = SystemMessage(commitError_);
        return false;
    }
    committed_ = true;
    temp_.Forget(path_);
    return true;
}

}  // namespace tidewick::host
