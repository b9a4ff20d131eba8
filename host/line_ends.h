// The line ends a shell user's text has, and the CR LF the module expects.
#pragma once

#include <string>
#include <string_view>

namespace tidewick::host {

// True when bytes hold no CR at all: every line, if any, ends with LF alone.
//   IsUnixText("a\nb\n") == true     IsUnixText("a\r\nb") == false
//   IsUnixText("") == true           IsUnixText("a\rb\n") == false
bool IsUnixText(std::string_view bytes);

// Each LF as CR LF.                  LfToCrLf("a\n\nb") == "a\r\n\r\nb"
std::string LfToCrLf(std::string_view bytes);

// Each CR LF as LF; a lone CR or LF stays.
//   CrLfToLf("a\r\nb\r\r\n\n") == "a\nb\r\n\n"
std::string CrLfToLf(std::string_view bytes);

}  // namespace tidewick::host
