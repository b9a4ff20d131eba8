// Warnings about stored settings that the module silently makes do with:
// values that are not integers, and margins that it resets for the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tidewick::host {

// One line each, naming the key and the file, for the settings that
// translator id reads from the settings file at path:
//  - a value that does not read as a 32-bit integer (empty, "12abc", "abc",
//    out of range), with the number the module takes instead;
//  - for "Left Align", "Right Align" and "Center Align", margins that the
//    module resets to 0, 78 and 0 because they contradict each other.
// Nothing for a missing file or key: then the module's defaults apply.
std::vector<std::string> SettingsWarnings(std::int32_t id, const std::string& path);

}  // namespace tidewick::host
