// The module's side of the records: every block it hands the host comes
// from its own heap and goes back through ems_free.
#pragma once

#include <cstddef>

#include "interface/ems_records.h"

namespace tidewick {

// A new heap copy of s with its NUL, or null when it cannot be allocated.
char* HeapCopy(const char* s);

// A new MimeInfo with copies of the three strings (version kTextMimeVersion,
// "1.0", when null),
// or null when any allocation fails; nothing is left allocated then.
MimeInfo* MakeMimeInfo(const char* type, const char* subtype, const char* version);

// Releases a MimeInfo, its strings and both parameter lists; null does nothing.
void FreeMimeInfo(MimeInfo* record);

// Every block handed to the host comes from here and goes back through here.
void* ModuleAlloc(std::size_t size);
void ModuleFree(void* block);

}  // namespace tidewick
