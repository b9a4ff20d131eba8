// The host's messages on standard error, each on its own line after the
// program's name.
#pragma once

#include <cstdio>
#include <string>

namespace tidewick::host {

inline void Say(const std::string& message) { std::fprintf(stderr, "tidewick: %s\n", message.c_str()); }

inline void Warn(const std::string& message) { Say("warning: " + message); }

}  // namespace tidewick::host
