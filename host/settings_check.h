// Warnings about stored settings that the module silently makes do with:
// a file it does not read, values that are not integers, and margins that it
// resets for the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tidewick::host {

// One line naming the settings file at path when it exists and the module's
// reader takes nothing from it (natively: larger than 1 MiB, unreadable),
// with the reason; nothing when the module reads it or there is none.
std::optional<std::string> UnreadSettingsWarning(const std::string& path);

// For translator id and the settings file at path: the line above when the
// translator reads settings and the file is not read; otherwise one line
// each, naming the key and the file, for the settings that it reads:
//  - a value that does not read as a 32-bit integer (empty, "12abc", "abc",
//    out of range), with the number the module takes instead;
//  - for "Left Align", "Right Align" and "Center Align", margins that the
//    module resets to 0, 78 and 0 because they contradict each other.
// Nothing for a missing file or key: then the module's defaults apply.
std::vector<std::string> SettingsWarnings(std::int32_t id, const std::string& path);

// After "Reformat Paragraph..." reformatted with the options dialog
// answered: the line above about margins the module reset for the run,
// for the margins the dialog held, each one typed (when given) or the one
// the settings file at path holds; nothing when they agree.
//   stored HangingIndent=100, typed right "40"
//       -> "the options dialog: RightMargin 40 is not greater than HangingIndent 100; ..."
std::optional<std::string> ReformatMarginsWarning(const std::string& path, const std::optional<std::string>& left,
                                                  const std::optional<std::string>& right,
                                                  const std::optional<std::string>& hanging);

}  // namespace tidewick::host
