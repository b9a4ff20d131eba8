// The translators as a shell user means them on a text file, whatever line
// ends it was saved with. Each streams its result into a TextSink, which
// writes the result's line ends (RunOperation sets it to the text's first
// line end, FirstLineEnd).
//
// Lines. LF or CR LF ends a line, the last one included, and a text may mix
// them: the empty text has no lines and gives the empty result, and a last
// line without a line end comes out without one. A CR right before an LF
// belongs to the line end (so that "a\r" and a line end, written LF, read
// back as the same line); every other byte, a lone CR included, is part of
// its line. White space is tab, VT, FF, CR and space (IsAsciiWhitespace).
//
// Paragraphs (the reflows and TextFillParagraph). A line's quote prefix is
// the '>' that begin it, the spaces between them and at most one space
// after the last; its depth is the number of '>'. After the prefix, a line
// of white space only separates paragraphs and comes out as written without
// its trailing white space ("> >", ">>", or an empty line). A paragraph is
// a run of lines of one depth; its words (runs of bytes that are not white
// space) are filled greedily, one space apart, into lines that each start
// with the prefix of the paragraph's first line as written ("> ", ">>",
// "> > "), counted in the width, then the pad: margins and the hanging
// indent count after the prefix. A line breaks by BreakRule::Text: the
// space at a break is neither written nor counted, and a word wider than
// the line stands whole on its own. No line ends in white space, except
// those below that pass as written. Marks written without a space after
// them (">text") get one where the paragraph's lines start with a pad, so
// that the pad does not read back as the prefix's space.
//
// List items. A line whose text (after the prefix and indentation) starts
// with a list marker, then white space or the line's end, starts a list
// item: a paragraph of its own, without a blank line before it. Markers:
// '-', '*', '+', U+2022 in UTF-8, one to three digits and '.' or ')',
// a letter and ')' ("2026.", "7.5", "-word" and "A. Smith" are not). The
// lines after it up to the next item, a line that separates, a change of
// depth or a line kept as below belong to it. Under Left Align and Fill
// Paragraph it stands at its indentation (at the left margin if that is
// further right), the marker as written and one space before its words,
// and under Left Align its later lines start at its first word's column
// (over the hanging indent); Right and Center place it as any paragraph.
// No line but a paragraph's first starts with a word that reads as a
// marker ("-", "3.", "b)"): the line before keeps it, past the margin if
// it must, so a second run finds no new item. A marker alone on its line
// starts an item whose words are on the lines after it. The byte 0x95 is
// a word: it is a bullet in no encoding the rules read.
//
// Preformatted lines pass byte for byte: a line whose Rest (after the
// prefix) starts with a tab or with at least four spaces more than the
// first line of the last prose paragraph at its depth (0 if none); inside
// an open list item, four more than the item's indentation and right of
// its first word (a tab counts by its columns there), so that code right
// under "- item" stays code and the item's hang stays prose; a line at the
// hanging indent's column that goes on a paragraph is prose. The prose's columns count from
// the left margin, so that Left Align's own result reads back the same
// (at a left margin of 4 or more, prose moves right of code indented 4,
// and at any left margin an item moves right of the code right under it:
// a second run may read them otherwise). The lines after it at its depth
// that start with a tab or are indented at least as far go on the block; a
// line that separates ends it, and the code after it starts a new one. A
// block at the text's end without an LF stays without one.
//
// A closing, a line of at most 30 columns (its text) ending in ',' followed
// by one or two lines of at most 30 columns that end the paragraph
// ("Cheers,", "Jonas"), passes as written (without trailing white space);
// the paragraph's lines before it are filled on their own. Of a paragraph
// that could end in two closings, the longer one is taken. A greeting
// followed by one or two short lines and a blank line reads as a closing
// too, which keeps it as written.
//
// A signature starts at a line whose Rest is "-- " or "--": from there to
// the end (for a quoted one, up to the first line of a lesser depth) the
// text passes byte for byte. "--  " (two spaces) and an indented "--" are
// words.
//
// Format=flowed (DelSp=No), for Align Left when OperationValues::Flowed.
// Read: a line's depth is the count of the '>' that begin it ("> > a" is
// depth 1 and the text "> a"), and one space after them is stuffing and
// taken off. A line whose Rest ends in a space is a soft break: the next
// line of the same depth goes on its paragraph, whatever it starts with; a
// line of another depth, or the signature's, ends the paragraph there as a
// hard break would. Every other line ends its paragraph, so each hard line
// is a paragraph of its own and a closing needs no rule to stay as it is.
// Lists, preformatted lines (hard lines only) and signatures are found in
// the paragraphs so read. Written: quoted lines start with the marks and
// one space, a line that separates is the marks alone; a line that breaks
// inside a paragraph ends in one space, counted in the width, and no other
// line ends in one (but "-- "); an unquoted line that starts with a space
// (a pad, counted in the width), '>' or "From " gets one more space before
// it (for '>' and "From ", one column past the width). Preformatted and
// signature lines pass as they were read, stuffing and marks included.
//   "a \nb\n> c \n> d\n" at {0, 78} -> "a b\n> c d\n"
//   "one two three\n" at {0, 8} -> "one \ntwo \nthree\n"
//
// A '>' that does not begin a line ("a>b", " > x") is part of a word.
// The line-by-line translators work on every line alike, the signature's
// included.
//
// Columns. Under TextEncoding::Bytes a byte is a column; under
// TextEncoding::Utf8 (transforms/utf8.h) widths, margins and tab stops
// count display cells, a line never breaks inside a character or before
// the combining marks that follow it, and a byte that is not well-formed
// UTF-8 is one cell and passes unchanged. White space is the same ASCII
// bytes in both.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "interface/operation.h"
#include "transforms/align.h"
#include "transforms/codepage.h"
#include "transforms/text_sink.h"
#include "transforms/utf8.h"

namespace tidewick {

// The line that starts a signature, as written; Trim keeps its space.
inline constexpr std::string_view kSignatureLine = "-- ";

struct OperationValues;

// What a reflow carries past a line that separates paragraphs, so that a
// text reflowed in parts cut after such lines gives the whole text's result.
struct ReflowCarry {
    std::map<std::int64_t, std::int64_t> ProseIndent;  // by depth, where not 0
    std::int64_t SignatureDepth = -1;                   // the depth of an open signature; -1 none
};

// A reflow (Align Left, Right, Center, Fill Paragraph) of part, which ends
// after an LF or at the text's end, as RunOperation under the text rules
// makes it, carrying on from and into carry.
void TextReflowPart(Operation operation, std::string_view part, const OperationValues& values, ReflowCarry& carry,
                    TextSink& out);

// Left-aligned: a paragraph's first line starts at column Left (after the
// prefix), its later lines at Hanging when HangOn; a line holds at most
// Right - Left (or Right - Hanging) - prefix columns, at least 1.
//   "The quick\nbrown fox.\n\nNext\n" at {0, 10} -> "The quick\nbrown fox.\n\nNext\n"
//   "> a b\n> c\n" at {0, 5} -> "> a b\n> c\n"
//   "see https://example.org/x now" at {0, 8} -> "see\nhttps://example.org/x\nnow"
//   "\xE6\xBC\xA2\xE5\xAD\x97 ab\n" in Utf8 at {0, 5} -> "\xE6\xBC\xA2\xE5\xAD\x97\nab\n" (four cells, then two)
void TextAlignLeft(std::string_view text, const Margins& m, TextEncoding encoding, TextSink& out);

// Right-aligned: every line ends exactly at column right, unless it holds
// a word wider than the line, which starts at column left.
//   "ab cd\n" at 0, 4 -> "  ab\n  cd\n"
void TextAlignRight(std::string_view text, std::int32_t left, std::int32_t right, TextEncoding encoding,
                    TextSink& out);

// Centred between left and right (after the prefix); an odd free column
// goes right.
//   "abc\n" at 0, 6 -> " abc\n"
void TextAlignCenter(std::string_view text, std::int32_t left, std::int32_t right, TextEncoding encoding,
                     TextSink& out);

// Each paragraph on one line: its prefix and its words one space apart.
//   "a\nb\n\n> c\n> d\n" -> "a b\n\n> c d\n"
void TextFillParagraph(std::string_view text, TextSink& out);

// With n >= 1, every tab becomes the spaces up to the next tab stop, one
// every n columns, as expand -t n does; n <= 0 deletes the tabs.
//   "\tx\tyz\n" at 4 -> "    x   yz\n"
//   "\xC3\xA9\tx\n" in Utf8 at 4 -> "\xC3\xA9   x\n"
void TextTabsToSpaces(std::string_view text, std::int32_t n, TextEncoding encoding, TextSink& out);

// With n >= 1, as unexpand -a -t n does: a run of blanks (spaces and tabs)
// that reaches one or more tab stops becomes a tab per stop and the spaces
// past the last one; a single space stays a space. n <= 0 changes nothing.
// TextTabsToSpaces at n gives the same text for the result as for the input.
//   "      x    y\n" at 4 -> "\t  x\ty\n"    "abc d\n" at 4 -> "abc d\n"
void TextSpacesToTabs(std::string_view text, std::int32_t n, TextEncoding encoding, TextSink& out);

// Every line without its trailing white space, except the line "-- ",
// which keeps its one space.
//   "ab  \ncd\t\n-- \n" -> "ab\ncd\n-- \n"    "a \nb " -> "a\nb"
void TextTrimTrailingSpaces(std::string_view text, TextSink& out);

// n spaces before every line that holds more than blanks (spaces and
// tabs); the others stay as they are.
//   "a\n\n \nb\n" at 2 -> "  a\n\n \n  b\n"
void TextAddIndents(std::string_view text, std::int32_t n, TextSink& out);

// n spaces taken from every line that starts with at least n of them.
//   "  a\n   b\n c\n" at 2 -> "a\n b\n c\n"
void TextRemoveIndents(std::string_view text, std::int32_t n, TextSink& out);

// A bullet and three spaces before every line that holds more than
// blanks: the byte 0x95 (BulletPrefix), or under Utf8 U+2022
// (Utf8BulletPrefix). A line of blanks only stays as it is.
//   "a\n\nb\n" -> "\x95   a\n\n\x95   b\n"    "a\n" in Utf8 -> "\xE2\x80\xA2   a\n"
void TextInsertBullets(std::string_view text, TextEncoding encoding, TextSink& out);

// U+2022 in UTF-8 and three spaces.
inline constexpr std::string_view Utf8BulletPrefix = "\xE2\x80\xA2   ";

// Every line, an empty one included, after its number (start, start + 1,
// ...) and ". ", as nl -ba -w1 -s'. ' -v start writes it (no section
// delimiters).
// Gives the number the next line would take, so that a text given in pieces
// numbers on.
//   "a\n\nb\n" at 9 -> "9. a\n10. \n11. b\n", gives 12    "a\nb" at 1 -> "1. a\n2. b"
std::int64_t TextNumberLines(std::string_view text, std::int64_t start, TextSink& out);

// Code page 437 as UTF-8 (Cp437ToUtf8), and UTF-8 as code page 437
// (Utf8ToCp437), line by line: a lone CR is converted as a byte of its line.
//   "\x82\r\nb\n" -> "\xC3\xA9", line end, "b", line end
void TextCp437ToUtf8(std::string_view text, TextSink& out);
void TextUtf8ToCp437(std::string_view text, TextSink& out);

// Whether line (without its line end) separates paragraphs and comes out alone
// under the reflows: white space only, or quote marks without text. A
// reflow of a text cut after such a line gives the same as of the whole
// when the part after it starts from the carry the part before it left.
//   "" -> true    " \t" -> true    "> >" -> true    "> a" -> false    "-- " -> false
// Flowed, the line must also end in no soft break, and "> >" is text.
bool SeparatesParagraphs(std::string_view line, bool flowed = false);

// How text's first line end is written: CrLf when a CR stands before its
// first LF, else Lf; nothing when it holds no LF. The text rules write every
// line end of a result so (LF for a text without any).
//   "a\r\nb\n" -> CrLf    "a\nb\r\n" -> Lf    "a\rb" -> nothing
std::optional<LineEndForm> FirstLineEnd(std::string_view text);

// Every line as it is, each line end as out writes it: a signature's lines
// that a stream passes on.
//   "a\r\nb\rc\nd" -> "a", line end, "b\rc", line end, "d"
void TextPassLines(std::string_view text, TextSink& out);
// Whether word, standing first on a line, would start a list item.
//   "-" -> true    "3." -> true    "b)" -> true    "2026." -> false    "-word" -> false
bool ReadsAsListMarker(std::string_view word);

// Whether line (without its LF) starts an unquoted signature, which lasts
// to the text's end.
//   "-- " -> true    "--" -> true    "--  " -> false    "> -- " -> false
bool StartsSignature(std::string_view line);

}  // namespace tidewick
