// Creating a file that must not exist yet: the one platform-specific step of
// the portable INI writer.
#pragma once

#include <cstdio>
#include <string>

namespace tidewick {

// A new, empty file at path opened for writing bytes, or null when anything
// of that name exists (errno EEXIST) or it cannot be created. Never opens an
// existing file and never follows a link, dangling or not.
std::FILE* CreateExclusively(const std::string& path);

}  // namespace tidewick
