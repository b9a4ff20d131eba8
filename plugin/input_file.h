// The input file: opened, or created empty, the same way everywhere; what a
// directory is and how large a file is the platform files answer.
#pragma once

#include <cstdint>
#include <cstdio>

namespace tidewick {

// The file opened for reading bytes as stored, created empty first when no
// file of that name exists; an existing file is never changed. Null when it
// can be neither opened nor created, or when it is a directory.
std::FILE* OpenOrCreateForReading(const char* fileName);

// True when fileName names a directory, which must not be read as a message
// (elsewhere than on Windows it opens like a file, and only its reads fail).
bool IsDirectory(const char* fileName);

// The size of an open regular file in bytes; -1 for anything whose size
// cannot be learned up front (a pipe, a FIFO, a character device), which is
// then read to its end instead.
std::int64_t RegularFileSize(std::FILE* file);

}  // namespace tidewick
