// Reading and writing one value of a profile (INI) file: the platform's
// profile functions on Windows, our own INI code elsewhere. Each call opens
// and closes the file.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ini_file.h"
#include "settings/new_file.h"

namespace tidewick {

// What joins the configuration directory and the file name: a backslash on
// Windows, a slash elsewhere.
extern const char kPathSeparator;

// The value of key in section of the file at path, as the profile functions
// read it into a 255-byte buffer: at most 254 bytes. defaultText (likewise
// cut) when the file, the section or the key is missing; the empty text for
// a key whose value is empty. Names match without regard to case.
std::string ReadProfileValue(std::string_view section, std::string_view key,
                              std::string_view defaultText, const std::string& path);

// Why the reader takes nothing from the file at path although something of
// that name exists ("larger than 1 MiB", "Permission denied"); empty when it
// reads the file or there is none. Always empty on Windows, where the profile
// functions read what they can.
std::string ProfileUnreadReason(const std::string& path);

// Sets each key of values in section of the file at path to its value, in
// turn, adding the keys, the section and the file as needed. false when the
// file could not be written; then it keeps what it held. Elsewhere than on
// Windows the keys are stored as one save (see IniWriteStrings), which waits
// once for the lock against other saves; a save that could not hold it goes
// ahead, and *warning, when given, says so; otherwise it is left empty. On
// Windows each key is one call of the profile functions, which take no lock.
//   "/home/a/tidewick.ini.lock: Is a directory; saving without the lock"
bool WriteProfileValues(std::string_view section, const std::vector<IniKeyValue>& values, const std::string& path,
                        std::string* warning = nullptr);

// Elsewhere than on Windows: the lock that the saves of the file at path
// take, held by this process until the object goes, after waiting up to
// kIniLockWait for another process's save; the saves of this process then
// go through at once (see SaveLock). Null on Windows, where the profile
// functions take no lock.
std::unique_ptr<SaveLock> HoldProfileSaveLock(const std::string& path);

}  // namespace tidewick
