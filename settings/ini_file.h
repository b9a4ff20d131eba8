// A small INI reader and writer that gives what the Windows profile functions
// (GetPrivateProfileStringA into a 255-byte buffer, WritePrivateProfileStringA)
// give, as Wine implements them, so that a settings file reads and looks the
// same whichever side wrote it. The core works on a text; the file functions
// at the end are thin adapters around it.
//
// How a text reads:
//  - A line ends at LF or CR; blank lines are ignored. Blanks (space, tab, LF,
//    VT, FF, CR and ^Z) around a line, around a name and around a value are
//    ignored.
//  - A line that starts with "[" and holds a "]" starts a section named by
//    what lies between the "[" and the last "]". The lines before the first
//    section form a section with an empty name.
//  - "name=value" is a key (the first "=" splits). A line without "=" is a key
//    with no value. Two keys with an empty name in a row count as one.
//  - A comment line (";...") is such a key too; no query names it.
//  - Names and values end at a NUL byte. A UTF-8 byte-order mark is skipped.
//
// Section and key names match without regard to ASCII case and to blanks
// around the name asked for. Only the first section of a name counts, and in
// it only the first key of a name; so a later section with an empty name
// ("[]") is never found. A text in UTF-16 is not understood.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tidewick {

// The longest value a read gives: a 255-byte buffer less its NUL.
constexpr std::size_t kIniValueMax = 254;

// The largest file taken for a settings file. Ours holds nine short keys; a
// larger file is read as unreadable (the defaults) and never rewritten.
constexpr std::size_t kIniFileMax = 1024 * 1024;

// The value of key in section. A value enclosed in a matching pair of single
// or double quotes loses them. When the section or the key is missing, or the
// key has no "=", defaultText stands in, its trailing spaces dropped and its
// quotes removed the same way. The result is cut to kIniValueMax bytes.
//   IniGetString("[Settings]\r\nLeftMargin = 5 \r\n", "settings", "LEFTMARGIN", "0") == "5"
//   IniGetString("[Settings]\r\nLeftMargin=\r\n", "Settings", "LeftMargin", "72") == ""
//   IniGetString("[Settings]\r\nHI=\"1\"\r\n", "Settings", "HI", "0") == "1"
//   IniGetString("", "Settings", "HI", "0") == "0"
std::string IniGetString(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view defaultText);

// Whether a write of these can be stored so that it reads back: no CR, LF or
// NUL anywhere; section and key not blank; no "=" in key and no "[" opening it.
//   IniWriteAccepted("Settings", "HI", "1") == true
//   IniWriteAccepted("Settings", "HI", "1\r\nLeftMargin=9") == false
bool IniWriteAccepted(std::string_view section, std::string_view key, std::string_view value);

// The text with key in section set to value, laid out as the profile
// functions leave a file they change; std::nullopt when the text already
// holds that value, so that the file is left as it is. The whole text comes
// out rewritten: each section as "[name]" and each key as "name=value" or
// "name", every line ending in CR LF, blank lines and the blanks around names
// and values dropped. An existing key keeps its place and its spelling; a new
// key goes at the end of the first section of that name, a new section at the
// end of the text. Blanks before value, section and key are dropped.
// Requires IniWriteAccepted(section, key, value).
//   IniSetString("", "Settings", "HI", "1") == "[Settings]\r\nHI=1\r\n"
//   IniSetString("[settings]\nhi = 0\n", "Settings", "HI", "1") == "[settings]\r\nhi=1\r\n"
//   IniSetString("[Settings]\nHI = 1\n", "Settings", "HI", "1") == std::nullopt
std::optional<std::string> IniSetString(std::string_view text, std::string_view section,
                                        std::string_view key, std::string_view value);

// IniGetString over the file at path. A missing or unreadable file, one that
// is not a regular file, one larger than kIniFileMax, or one in UTF-16, reads
// as an empty text.
std::string IniReadString(std::string_view section, std::string_view key,
                          std::string_view defaultText, const std::string& path);

// Why IniReadString takes nothing from the file at path although something
// of that name exists; empty when it reads the file, or there is none.
//   a 2 MiB file: "larger than 1 MiB"
//   a file without read permission: "Permission denied"
//   a directory: "not a regular file"
std::string IniUnreadReason(const std::string& path);

// How long a save waits for another save of the same file to finish.
constexpr std::chrono::milliseconds kIniLockWait{5000};

// One key's value in a save of several.
struct IniKeyValue {
    std::string Key;
    std::string Value;
};

// IniSetString for each of values in turn, on the file at path, as one save:
// the file is read and replaced once, under one lock, and is left as it is
// when it already holds them all. The file is created when it is missing.
// true when the file holds every value afterwards. false, with the file as
// it was, when a write is not accepted, the file cannot be read (as
// IniReadString says), is in UTF-16 or cannot be written in place, or the new
// content cannot be stored.
//   IniWriteStrings("Settings", {{"HI", "1"}, {"LeftMargin", "4"}}, path)
//       leaves "[Settings]\r\nHI=1\r\nLeftMargin=4\r\n" in a new file
//
// Saves of one file do not lose each other's keys: each holds an exclusive
// lock on "path.lock" (see SaveLock) from before it reads the file until the
// new content is in place, waiting up to lockWait for another save. When the
// lock cannot be had (a read-only directory, a holder that keeps it) the save
// goes ahead without it and *lockProblem, when given, says why. Signals that
// end the process are held back meanwhile, so an interrupted save still
// finishes.
//
// The new content goes to a new file beside the old one, unnamed or under a
// unique name (see NewFileBeside), which replaces the old one only when
// complete; a stale "path.new..." never stands in the way. Where the
// directory takes no new file, an existing writable file is rewritten in
// place, as the profile functions do. A link at path is followed, a dangling
// one included: the file it names is written or created, and the link stays.
// An existing file's owner and mode are kept (see TakeOwnerAndModeOf).
bool IniWriteStrings(std::string_view section, const std::vector<IniKeyValue>& values, const std::string& path,
                     std::string* lockProblem = nullptr, std::chrono::milliseconds lockWait = kIniLockWait);

// IniWriteStrings with one key.
bool IniWriteString(std::string_view section, std::string_view key, std::string_view value,
                    const std::string& path, std::string* lockProblem = nullptr,
                    std::chrono::milliseconds lockWait = kIniLockWait);

// The points of a save that IniSaveHook is called at: the lock held and the
// file read; the new content written, not yet in place.
enum class IniSaveStage { Read, Written };

// Test seam: hook is called at each IniSaveStage of every save, with signals
// held; null (the default) for none.
using IniSaveHook = void (*)(IniSaveStage stage);
void SetIniSaveHook(IniSaveHook hook);

}  // namespace tidewick
