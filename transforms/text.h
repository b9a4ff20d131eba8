// The string primitives the transforms are written in.
//
// A text is a byte string; one byte is one character and one column, and
// every count and index below counts bytes. Bytes are compared as unsigned
// values, so bytes from 0x80 up are ordinary characters.
#pragma once

#include <string_view>

namespace tidewick {

// t without the run of bytes equal to c at its start (or, for
// StripTrailing, at its end); nothing inside t is touched.
//   StripLeading("  a b ", ' ') == "a b "    StripLeading("\t x", ' ') == "\t x"
//   StripTrailing("a b  ", ' ') == "a b"     StripTrailing("   ", ' ') == ""
// Inline: the reflows strip every short line, where a call costs more than
// the look at its first byte.
inline std::string_view StripLeading(std::string_view t, char c) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == c) ++i;
    return t.substr(i);
}
inline std::string_view StripTrailing(std::string_view t, char c) {
    std::size_t n = t.size();
    while (n > 0 && t[n - 1] == c) --n;
    return t.substr(0, n);
}

// White space as C's isspace sees it in the "C" locale: tab, LF, VT, FF, CR
// (0x09 to 0x0D) and space; no byte from 0x80 up, the no-break space 0xA0
// included. The trim transform, the settings' number conversion and the INI
// reader's blanks (which add ^Z) mean this set.
//   IsAsciiWhitespace('\v') == true    IsAsciiWhitespace('\xA0') == false
constexpr bool IsAsciiWhitespace(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b == 0x20 || (b >= 0x09 && b <= 0x0D);
}

// A blank as C's isblank sees it in the "C" locale: space or tab, the blanks
// around a number typed into a field and between the words of a line.
//   IsBlank('\t') == true    IsBlank('\n') == false
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// t without the run of white space (IsAsciiWhitespace) at its end.
//   StripTrailingWhitespace("x \t\r\n") == "x"    StripTrailingWhitespace("x\xA0") == "x\xA0"
std::string_view StripTrailingWhitespace(std::string_view t);

}  // namespace tidewick
