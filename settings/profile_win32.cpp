// The Windows profile functions. GetPrivateProfileIntA is not used: its
// conversion differs from SettingTextToInt (it gives the default for an
// empty value, for one).
#include <windows.h>

#include "settings/profile.h"

namespace tidewick {

const char kPathSeparator = '\\';

std::string ReadProfileValue(std::string_view section, std::string_view key,
                              std::string_view defaultText, const std::string& path) {
    char buffer[255];
    const DWORD length = GetPrivateProfileStringA(std::string(section).c_str(), std::string(key).c_str(),
                                                  std::string(defaultText).c_str(), buffer,
                                                  sizeof buffer, path.c_str());
    return std::string(buffer, length < sizeof buffer ? length : sizeof buffer - 1);
}

std::string ProfileUnreadReason(const std::string&) { return {}; }

// The profile functions take no lock and give no warning.
bool WriteProfileValues(std::string_view section, const std::vector<IniKeyValue>& values, const std::string& path,
                        std::string* warning) {
    if (warning != nullptr) warning->clear();
    bool stored = true;
    for (const IniKeyValue& kv : values) {
        stored = WritePrivateProfileStringA(std::string(section).c_str(), kv.Key.c_str(), kv.Value.c_str(),
                                            path.c_str()) != FALSE &&
                 stored;
    }
    return stored;
}

std::unique_ptr<SaveLock> HoldProfileSaveLock(const std::string&) { return nullptr; }

}  // namespace tidewick
