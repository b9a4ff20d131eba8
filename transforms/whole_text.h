// The whole-text transforms: each rewrites the message text as if by a
// short, fixed sequence of replacements over the whole text, and puts the
// result into a TextSink.
//
// Every one first deletes all CR bytes, so a CR LF pair and a lone LF are
// both one line break, a lone CR vanishes, and the result's line breaks are
// LF alone. N is the count from the number prompt; a count below 1 acts as
// 0. Memory beyond the text and the sink's buffer is a few kilobytes at
// most.
#pragma once

#include <cstdint>
#include <string_view>

#include "transforms/codepage.h"
#include "transforms/text_sink.h"

namespace tidewick {

// The byte 0x95 (the bullet of code page 1252) and three spaces.
inline constexpr std::string_view BulletPrefix = "\x95   ";

// All lines joined into one: an LF with a space directly before or after it
// is deleted, every other LF becomes one space. No other byte changes, and
// the result holds no line break at all.
//   "The quick\r\nbrown fox \r\n  jumps\r\n" -> "The quick brown fox   jumps "
//   "one\r\n\r\ntwo"                         -> "one  two"
void FillParagraph(std::string_view text, TextSink& out);

// Every tab replaced by exactly n spaces, whatever its column; n <= 0
// deletes the tabs.
//   "\tx\t\ty\r\n", 4 -> "    x        y\n"
void TabsToSpaces(std::string_view text, std::int32_t n, TextSink& out);

// Every run of n spaces, found from left to right anywhere in a line,
// replaced by one tab: a run of k spaces becomes k / n tabs and k % n
// spaces. n <= 0 changes nothing but the CRs.
//   "      x    y\r\n", 4 -> "\t  x\ty\n"
void SpacesToTabs(std::string_view text, std::int32_t n, TextSink& out);

// n spaces put before every line, the first and the empty ones included;
// after a final LF the result ends with n spaces and no line break.
//   "a\r\n\r\nb\r\n", 2 -> "  a\n  \n  b\n  "    "", 3 -> "   "
void AddIndents(std::string_view text, std::int32_t n, TextSink& out);

// n spaces taken from the start of every line that starts with at least n
// spaces; every other line, a tab-indented one included, stays as it was.
//   "  a\r\n   b\r\n c\r\n", 2 -> "a\n b\n c\n"    " ", 2 -> " "
void RemoveIndents(std::string_view text, std::int32_t n, TextSink& out);

// BulletPrefix put before every line, the first and the empty ones
// included; after a final LF the result ends with BulletPrefix alone.
//   "a\r\nb\r\n" -> "\x95   a\n\x95   b\n\x95   "    "" -> "\x95   "
void InsertBullets(std::string_view text, TextSink& out);

// text without its CRs, then every byte converted from the OEM to the ANSI
// code page (OemTextToAnsi) or back (AnsiTextToOem) by conv, whose function
// pointers must not be null; conv sees the text in pieces of a few
// kilobytes. The length never changes after the CRs are gone.
void OemTextToAnsi(std::string_view text, const CodePageConversion& conv, TextSink& out);
void AnsiTextToOem(std::string_view text, const CodePageConversion& conv, TextSink& out);

}  // namespace tidewick
