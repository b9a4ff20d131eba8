// The transforms as their definitions read: a text split into a list of
// lines, string operations that each return a new text, a result built whole.
// Slow and plain on purpose; the shipped transforms (transforms/) must give
// the same bytes. Margins, CodePageConversion, OperationValues and
// BulletPrefix are the shipped ones: they are data, not behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "transforms/align.h"
#include "transforms/codepage.h"
#include "transforms/operations.h"

namespace tidewick::reference {

// --- The string operations ---------------------------------------------------

// n bytes equal to c; the empty text when n <= 0.
//   RepeatChar(' ', 3) == "   "    RepeatChar(' ', -3) == ""
std::string RepeatChar(char c, std::int64_t n);

// The first (last) n bytes of t; all of t when n >= t.size(), nothing when n < 0.
//   TakeFirst("abc", 2) == "ab"    TakeLast("abc", 5) == "abc"    TakeFirst("abc", -1) == ""
std::string TakeFirst(std::string_view t, std::int64_t n);
std::string TakeLast(std::string_view t, std::int64_t n);

// The index of the first occurrence of s in t that begins at index i or
// later; -1 when there is none, and -1 when i > t.size(). A negative i
// searches from 0; an empty s occurs at i itself.
//   FindFrom("abcabc", "bc", 2) == 4    FindFrom("abc", "c", 3) == -1
std::int64_t FindFrom(std::string_view t, std::string_view s, std::int64_t i);

// The index of the last byte of t equal to c; -1 when there is none.
//   FindLast("a b c", ' ') == 3
std::int64_t FindLast(std::string_view t, char c);

// t without the run of c at its start (end); StripTrailingWhitespace strips
// tab, LF, VT, FF, CR and space.
//   StripLeading("  a ", ' ') == "a "    StripTrailingWhitespace("x \t\r\n") == "x"
std::string StripLeading(std::string_view t, char c);
std::string StripTrailing(std::string_view t, char c);
std::string StripTrailingWhitespace(std::string_view t);

// t with every occurrence of from, found from left to right without
// overlap, replaced by to; an empty from leaves t unchanged.
//   ReplaceAll("aaa", "aa", "b") == "ba"    ReplaceAll("a", "a", "aa") == "aa"
std::string ReplaceAll(std::string_view t, std::string_view from, std::string_view to);

// n in decimal as "%d" writes it.
//   DecimalText(-7) == "-7"
std::string DecimalText(std::int64_t n);

using LineList = std::vector<std::string>;

// Appends the pieces of text between the occurrences of separator (not
// empty) to list and returns list.size().
//   "a\r\n\r\nb" at "\r\n" -> "a", "", "b"    "aaa" at "aa" -> "", "a"
std::int64_t SplitString(std::string_view text, std::string_view separator, LineList& list);

// SplitString of CR LF + text + CR LF at CR LF: the lines of text are the
// entries 1 to size() - 2.
//   "a\r\nb" -> "", "a", "b", ""
LineList GuardedLineSplit(std::string_view text);

// ReplaceAll(text, "\r", "").
std::string RemoveCarriageReturns(std::string_view text);

// --- The transforms ------------------------------------------------------------

std::string AlignLeft(std::string_view text, const Margins& m);
std::string AlignRight(std::string_view text, std::int32_t left, std::int32_t right);
std::string AlignCenter(std::string_view text, std::int32_t left, std::int32_t right);

std::string FillParagraph(std::string_view text);
std::string TabsToSpaces(std::string_view text, std::int32_t n);
std::string SpacesToTabs(std::string_view text, std::int32_t n);
std::string AddIndents(std::string_view text, std::int32_t n);
std::string RemoveIndents(std::string_view text, std::int32_t n);
std::string InsertBullets(std::string_view text);
std::string OemTextToAnsi(std::string_view text, const CodePageConversion& conv);
std::string AnsiTextToOem(std::string_view text, const CodePageConversion& conv);

std::string TrimTrailingSpaces(std::string_view text);
std::string NumberLines(std::string_view text, std::int32_t start);

// The result of operation under the mail program's rules on text, its lines
// ending in LF.
std::string MailOperation(Operation operation, std::string_view text, const OperationValues& values);

// The result of operation under rules on text, its lines ending in LF: as
// MailOperation, or as TextOperation (text_reference.h). The reference's
// counterpart of RunOperation (transforms/operations.h); a value outside the
// enums gives the empty text.
std::string RunOperation(TextRules rules, Operation operation, std::string_view text, const OperationValues& values);

}  // namespace tidewick::reference
