#include <fcntl.h>
#include <unistd.h>

#include "settings/new_file.h"

namespace tidewick {

std::FILE* CreateExclusively(const std::string& path) {
    // O_EXCL refuses any existing name, a link included; O_NOFOLLOW says so twice.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) close(fd);
    return file;
}

}  // namespace tidewick
