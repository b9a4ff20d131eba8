// Our own INI reader and writer, which behaves as the Windows profile
// functions do for what the settings need.
#include "settings/profile.h"

#include "settings/ini_file.h"

namespace tidewick {

const char kPathSeparator = '/';

std::string ReadProfileValue(std::string_view section, std::string_view key,
                              std::string_view defaultText, const std::string& path) {
    return IniReadString(section, key, defaultText, path);
}

std::string ProfileUnreadReason(const std::string& path) { return IniUnreadReason(path); }

bool WriteProfileValues(std::string_view section, const std::vector<IniKeyValue>& values, const std::string& path,
                        std::string* warning) {
    std::string lockProblem;
    const bool stored = IniWriteStrings(section, values, path, &lockProblem);
    if (warning != nullptr) *warning = lockProblem.empty() ? std::string() : lockProblem + "; saving without the lock";
    return stored;
}

std::unique_ptr<SaveLock> HoldProfileSaveLock(const std::string& path) {
    return std::make_unique<SaveLock>(path + ".lock", kIniLockWait);
}

}  // namespace tidewick
