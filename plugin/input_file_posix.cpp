// The input file on POSIX systems.
#include <sys/stat.h>

#include "plugin/input_file.h"

namespace tidewick {

// stat follows links, so a link to a directory counts too; a name stat cannot reach counts as no
// directory.
bool IsDirectory(const char* fileName) {
    struct stat info;
    return stat(fileName, &info) == 0 && S_ISDIR(info.st_mode);
}

std::int64_t RegularFileSize(std::FILE* file) {
    struct stat info;
    // Also -1 when fstat itself fails.
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

}  // namespace tidewick
