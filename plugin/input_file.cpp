#include "plugin/input_file.h"

namespace tidewick {

std::FILE* OpenOrCreateForReading(const char* fileName) {
    if (IsDirectory(fileName)) return nullptr;
    if (std::FILE* file = std::fopen(fileName, "rb")) return file;
    // Append mode creates a missing file and never changes an existing one.
    std::FILE* created = std::fopen(fileName, "ab");
    if (created == nullptr) return nullptr;
    std::fclose(created);
    return std::fopen(fileName, "rb");
}

}  // namespace tidewick
