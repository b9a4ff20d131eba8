// The input file on Windows.
#include <io.h>
#include <windows.h>

#include "plugin/input_file.h"

namespace tidewick {

std::FILE* OpenOrCreateForReading(const char* fileName) {
    // A directory does not open at all here.
    if (std::FILE* file = std::fopen(fileName, "rb")) return file;
    // Append mode creates a missing file and never changes an existing one.
    std::FILE* created = std::fopen(fileName, "ab");
    if (created == nullptr) return nullptr;
    std::fclose(created);
    return std::fopen(fileName, "rb");
}

std::int64_t RegularFileSize(std::FILE* file) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    // Seeking a pipe or a console "succeeds" with a meaningless position.
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) return -1;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle, &size)) return -1;
    return static_cast<std::int64_t>(size.QuadPart);
}

}  // namespace tidewick
