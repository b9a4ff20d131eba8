// The version of the module and the host, in one place: the build takes
// its project version from these lines, and the resource script, the About
// box and the host's --version take them from here.
#pragma once

#define TIDEWICK_VERSION_MAJOR 1
#define TIDEWICK_VERSION_MINOR 1
#define TIDEWICK_VERSION_PATCH 0
// As people read it: major and minor.
#define TIDEWICK_VERSION_TEXT "1.1"

#ifndef RC_INVOKED
#include <string_view>

#define TIDEWICK_VERSION_DIGITS(n) #n
#define TIDEWICK_VERSION_WORD(n) TIDEWICK_VERSION_DIGITS(n)
static_assert(std::string_view(TIDEWICK_VERSION_TEXT) ==
                  TIDEWICK_VERSION_WORD(TIDEWICK_VERSION_MAJOR) "." TIDEWICK_VERSION_WORD(TIDEWICK_VERSION_MINOR),
              "the text names the same version as the numbers");
#endif
