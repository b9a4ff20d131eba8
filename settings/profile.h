// Reading and writing one value of a profile (INI) file: the platform's
// profile functions on Windows, our own INI code elsewhere. Each call opens
// and closes the file.
#pragma once

#include <string>
#include <string_view>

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

// Sets key in section of the file at path to value, adding the key, the
// section and the file as needed. false when the file could not be written;
// then it keeps what it held. Elsewhere than on Windows, a save that could
// not hold the lock against other saves (see IniWriteString) goes ahead, and
// *warning, when given, says so; otherwise it is left empty.
//   "/home/a/tidewick.ini.lock: Is a directory; saving without the lock"
bool WriteProfileValue(std::string_view section, std::string_view key, std::string_view value,
                        const std::string& path, std::string* warning = nullptr);

}  // namespace tidewick
