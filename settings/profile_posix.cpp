// Our own INI reader and writer, which behaves as the Windows profile
// functions do for what the settings need.
#include "settings/profile.h"

#include <cstdio>

#include "settings/ini_file.h"

namespace tidewick {

const char kPathSeparator = '/';

std::string ReadProfileValue(std::string_view section, std::string_view key,
                              std::string_view defaultText, const std::string& path) {
    return IniReadString(section, key, defaultText, path);
}

std::string ProfileUnreadReason(const std::string& path) { return IniUnreadReason(path); }

bool WriteProfileValue(std::string_view section, std::string_view key, std::string_view value,
                        const std::string& path) {
    std::string lockProblem;
    const bool stored = IniWriteString(section, key, value, path, &lockProblem);
    // Rare, and the only sign that a save running at the same moment may
    // lose keys; once per process is enough for the several keys of a Save.
    static bool warned = false;
    if (!lockProblem.empty() && !warned) {
        warned = true;
        std::fprintf(stderr, "tidewick: warning: %s; saving without the lock\n", lockProblem.c_str());
    }
    return stored;
}

}  // namespace tidewick
