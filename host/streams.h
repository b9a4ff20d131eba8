// Whole files and the standard streams, with the system's reason on failure.
#pragma once

#include <string>
#include <string_view>

namespace tidewick::host {

// The name a message gives path: "standard input" or "standard output" for -.
std::string DisplayName(const std::string& path, bool output);

// The whole file at path, or standard input for "-". False with reason (the
// system's, as strerror words it) when it cannot be opened or read; a
// missing file is not created.
bool ReadWhole(const std::string& path, std::string& bytes, std::string& reason);

// Creates or empties the file at path, or takes standard output for "-", and
// writes bytes. False with reason when opening, writing, flushing or closing
// fails (a full disk, a closed pipe).
bool WriteWhole(const std::string& path, std::string_view bytes, std::string& reason);

}  // namespace tidewick::host
