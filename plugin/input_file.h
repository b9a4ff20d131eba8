// The input file as the platform opens it: the one part of reading the
// message that differs between Windows and elsewhere.
#pragma once

#include <cstdint>
#include <cstdio>

namespace tidewick {

// The file opened for reading bytes as stored, created empty first when no
// file of that name exists; an existing file is never changed. Null when it
// can be neither opened nor created, or when it is a directory.
std::FILE* OpenOrCreateForReading(const char* fileName);

// The size of an open regular file in bytes; -1 for anything whose size
// cannot be learned up front (a pipe, a FIFO, a character device), which is
// then read to its end instead.
std::int64_t RegularFileSize(std::FILE* file);

}  // namespace tidewick
