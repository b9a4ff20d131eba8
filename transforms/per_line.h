// The per-line transforms: each changes every line of the text on its own
// and puts the result into a TextSink. They find their lines differently,
// and the difference shows in the result.
#pragma once

#include <cstdint>
#include <string_view>

#include "transforms/text_sink.h"

namespace tidewick {

// Every line found at CR LF only (ForEachCrLfLine) without its trailing
// white space (tab, LF, VT, FF, CR, space; not 0xA0), each followed by LF,
// the last one included. So a lone LF stays inside its line, and an input
// ending in CR LF gains one more empty line.
//   "ab  \r\ncd\t\r\n" -> "ab\ncd\n\n"    "" -> "\n"    "x \n y \r\n" -> "x \n y\n\n"
void TrimTrailingSpaces(std::string_view text, TextSink& out);

// The CRs deleted, then every piece between LFs, empty ones included,
// preceded by its number (start, start + 1, ...; computed in 64 bits) in
// decimal and ". ", with LF between the numbered lines and none after the
// last.
//   "a\r\nb\r\n", 1 -> "1. a\n2. b\n3. "    "a\r\nb", 9 -> "9. a\n10. b"
void NumberLines(std::string_view text, std::int32_t start, TextSink& out);

}  // namespace tidewick
