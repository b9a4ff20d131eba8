// OEM/ANSI conversion: the one thing the transforms need from the platform.
#pragma once

#include <string>
#include <string_view>

#include "transforms/text_sink.h"

namespace tidewick {

// Rewrites every byte of text in place from one single-byte code page to
// another; the length never changes, CR and LF stay CR and LF, and no other
// byte becomes either (the translators convert texts with their line ends
// in them).
using InPlaceConversion = void (*)(std::string& text);

// The pair the OEM/ANSI translators use: Windows' own in the DLL, fixed
// tables elsewhere.
struct CodePageConversion {
    InPlaceConversion OemToAnsi;
    InPlaceConversion AnsiToOem;
};

// OEM code page 437 and ANSI code page 1252 by 256-byte tables that mirror
// Windows' conversion for that pair, best-fit mappings included.
const CodePageConversion& Cp437Cp1252Conversion();

// The OEM/ANSI pair where the ANSI side is UTF-8, as on a Windows system
// whose ANSI code page is UTF-8, by Windows' own conversion of code page 437
// (cp437_unicode.inc, made by scripts/make-cp437-unicode.sh).

// Code page 437 text as UTF-8: each byte above 0x7F becomes its character
// (MultiByteToWideChar(437, 0)); the bytes below stay as they are.
//   "\x82t\x82" -> "\xC3\xA9t\xC3\xA9"    "\xC4\xB3" -> "\xE2\x94\x80\xE2\x94\x82"
void Cp437ToUtf8(std::string_view text, TextSink& out);

// UTF-8 text as code page 437 (WideCharToMultiByte(437, 0)): a character
// 437 holds becomes its byte; one it lacks becomes Windows' best fit where
// it has one (an accented letter its base letter, a typographic quote or
// dash its ASCII look-alike, the bullet U+2022 the byte 0x07 that 437 shows
// as a bullet), otherwise '?'. So does each byte that is not well-formed
// UTF-8 (transforms/utf8.h): nothing vanishes unseen, since the caller can
// tell the text was not valid UTF-8. ASCII stays as it is.
//   "\xC3\xA9" -> "\x82"    "\xC3\x80" -> "A"    "\xE2\x80\x9C" -> "\""    "\xE2\x82\xAC" -> "?"    "\xFF" -> "?"
void Utf8ToCp437(std::string_view text, TextSink& out);

}  // namespace tidewick
