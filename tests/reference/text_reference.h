// The text rules (transforms/text_rules.h) as their definitions read: a text
// split into a list of lines at LF (a CR before it dropped), each line
// rewritten on its own or the paragraphs' words filled greedily into new
// lines, a result built whole with LF, then each LF made the text's first
// line end. The reflows look ahead over a paragraph's lines to find where
// it ends, its closing and the code after it, instead of reading line by
// line.
// Slow and plain on purpose, like reference.h; the shipped transforms must
// give the same bytes. Widths in UTF-8 are counted by the shipped
// ClusterTextCells and lines break where the shipped LineBreakScanner
// allows, both held to Unicode's own data and tests; the code page 437
// tables are the shipped ones: data, not behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "transforms/align.h"
#include "transforms/codepage.h"
#include "transforms/operations.h"
#include "transforms/utf8.h"

namespace tidewick::reference {

// --- Lines and columns -------------------------------------------------------

// A line of a text and whether a line end (LF or CR LF) ended it.
struct TextLine {
    std::string Text;
    bool Ended;
};

// The lines of text: the pieces between LFs, each without the CRs at its
// end when an LF followed, where the piece after a final LF (or the whole
// of an empty text) is no line.
//   "a\n\nb" -> {"a", true}, {"", true}, {"b", false}    "a\r\n" -> {"a", true}    "" -> none
//   "a\rb\r\r\nc\r" -> {"a\rb", true}, {"c\r", false}
std::vector<TextLine> SplitTextLines(std::string_view text);

// How many columns text takes: its bytes, or under Utf8 its display cells.
//   Columns("\xC3\xA9", Bytes) == 2    Columns("\xC3\xA9", Utf8) == 1
std::int64_t Columns(std::string_view text, TextEncoding encoding);

// The column after text, starting at column 0, with tab stops every n
// columns (n >= 1).
//   ColumnAfter("ab\tc", 4, Bytes) == 5
std::int64_t ColumnAfter(std::string_view text, std::int32_t n, TextEncoding encoding);

// --- The reflows ----------------------------------------------------------------

std::string TextAlignLeft(std::string_view text, const Margins& m, TextEncoding encoding);
// Left Align read and written as format=flowed (OperationValues::Flowed).
std::string FlowedAlignLeft(std::string_view text, const Margins& m, TextEncoding encoding);
std::string TextAlignRight(std::string_view text, std::int32_t left, std::int32_t right, TextEncoding encoding);
std::string TextAlignCenter(std::string_view text, std::int32_t left, std::int32_t right, TextEncoding encoding);
std::string TextFillParagraph(std::string_view text, TextEncoding encoding = TextEncoding::Bytes);

// --- Line by line -------------------------------------------------------------------

std::string TextTabsToSpaces(std::string_view text, std::int32_t n, TextEncoding encoding);
std::string TextSpacesToTabs(std::string_view text, std::int32_t n, TextEncoding encoding);
std::string TextTrimTrailingSpaces(std::string_view text);
std::string TextAddIndents(std::string_view text, std::int32_t n);
std::string TextRemoveIndents(std::string_view text, std::int32_t n);
std::string TextInsertBullets(std::string_view text, TextEncoding encoding);
std::string TextNumberLines(std::string_view text, std::int32_t start);

// --- Code pages -------------------------------------------------------------------

// Code page 437 as UTF-8, and back with Windows' best fits ('?' for a
// character 437 lacks and for each byte that is not well-formed UTF-8).
//   Cp437ToUtf8("\x82") == "\xC3\xA9"    Utf8ToCp437("\xC3\xA9\xFF") == "\x82?"
std::string Cp437ToUtf8(std::string_view text);
std::string Utf8ToCp437(std::string_view text);

// The result of operation under the text rules on text: every line end as
// the text's first (LF when it has none).
std::string TextOperation(Operation operation, std::string_view text, const OperationValues& values);

}  // namespace tidewick::reference
