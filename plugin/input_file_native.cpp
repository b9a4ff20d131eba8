// The input file on POSIX systems.
#include <sys/stat.h>

#include "plugin/input_file.h"

namespace tidewick {

std::FILE* OpenOrCreateForReading(const char* fileName) {
    // A directory opens like a file here, and only its reads fail.
    struct stat info;
    if (stat(fileName, &info) == 0 && S_ISDIR(info.st_mode)) return nullptr;
    if (std::FILE* file = std::fopen(fileName, "rb")) return file;
    // Append mode creates a missing file and never changes an existing one.
    std::FILE* created = std::fopen(fileName, "ab");
    if (created == nullptr) return nullptr;
    std::fclose(created);
    return std::fopen(fileName, "rb");
}

std::int64_t RegularFileSize(std::FILE* file) {
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

}  // namespace tidewick
