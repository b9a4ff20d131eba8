// UTF-8 text as a terminal shows it: characters, never cut, that stand one
// or two display cells wide, or none.
//
// A character's width comes from the Unicode data (cell_widths.inc, made by
// scripts/make-cell-widths.py): East Asian Wide and Fullwidth characters are
// two cells; nonspacing and enclosing combining marks and format characters
// none; everything else, a control character included, one. A byte that
// does not begin a well-formed UTF-8 sequence (Unicode's table 3-7: no
// overlong forms, no surrogates, nothing past U+10FFFF) is a character of
// its own, one cell wide, and stays the byte it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tidewick {

// How a text's columns are counted: one byte a column, or UTF-8 characters
// in display cells.
enum class TextEncoding { Bytes, Utf8 };

// The cells code point cp stands in: 0, 1 or 2.
//   CellWidth(U'a') == 1    CellWidth(0x0301) == 0    CellWidth(0x6F22) == 2
int CellWidth(char32_t cp);

// The Unicode version of the data CellWidth follows: "15.0.0".
std::string_view CellWidthUnicodeVersion();

// One character of a UTF-8 text: its code point and its bytes; for a byte
// that begins no well-formed sequence, Valid false, Size 1 and Point the
// byte's value.
struct Utf8Char {
    char32_t Point;
    std::size_t Size;
    bool Valid;
};

// The character that starts text, which must not be empty.
//   "\xC3\xA9x" -> {0xE9, 2, true}    "\xC3x" -> {0xC3, 1, false}    "\xED\xA0\x80" -> {0xED, 1, false}
Utf8Char DecodeUtf8(std::string_view text);

// cp (not a surrogate, at most U+10FFFF) in UTF-8, written into bytes.
//   EncodeUtf8(U'\x6F22', bytes) == "\xE6\xBC\xA2"
std::string_view EncodeUtf8(char32_t cp, char (&bytes)[4]);

// Whether every byte of text is below 0x80.
bool IsAscii(std::string_view text);

// Whether text is well-formed UTF-8 throughout.
//   IsValidUtf8("z\xC5\xBC") == true    IsValidUtf8("\xC5") == false
bool IsValidUtf8(std::string_view text);

// How wide text stands on a line, in display cells.
//   Utf8Cells("e\xCC\x81") == 1    Utf8Cells("\xE6\xBC\xA2") == 2    Utf8Cells("\xFF") == 1
std::int64_t Utf8Cells(std::string_view text);

// A start of a text: its bytes, and how wide it stands.
struct Utf8Span {
    std::size_t Bytes;
    std::int64_t Cells;
};

// The longest start of text that is at most width cells wide; it never
// ends inside a character, nor between a character and the zero-width
// characters after it.
//   Utf8Fit("ab\xE6\xBC\xA2", 3) == {2, 2}    Utf8Fit("ae\xCC\x81z", 2) == {4, 2}    Utf8Fit("ab", 0) == {0, 0}
Utf8Span Utf8Fit(std::string_view text, std::int64_t width);

// A way of counting columns other than one byte a column, as the line
// filler takes it (line_filler.h), and where else than at spaces its lines
// may break.
struct CellMeasure {
    std::int64_t (*Cells)(std::string_view text);               // how wide text stands
    Utf8Span (*Fit)(std::string_view text, std::int64_t width);  // as Utf8Fit
    std::size_t (*FirstCharSize)(std::string_view text);       // the bytes of the first character; text not empty
    // Places inside words; null: lines break at spaces only. Calls
    // found(context, q, cells) for each place q (0 < q <= limit) inside
    // text, a word and the code point after it when that is known, with the
    // cells of text[0, q), in order, until found returns false.
    void (*ForEachPlaceInWord)(std::string_view text, std::size_t limit, const void* context,
                               bool (*found)(const void* context, std::size_t q, std::int64_t cells));
    // Whether text, a word or the start of what follows it, may hold or
    // decide a place inside a word: false rules places out at a glance.
    bool (*MayHoldPlaces)(std::string_view text);
    // The same places from the last back, for a caller that wants the last
    // that fits: text[0, limit) is limitCells wide. Null with the above.
    void (*ForEachPlaceInWordFromEnd)(std::string_view text, std::size_t limit, std::int64_t limitCells,
                                      const void* context,
                                      bool (*found)(const void* context, std::size_t q, std::int64_t cells));
    // Whether a space before text, or after it, is no place to break, for
    // the character text starts or ends with; false for the empty text.
    bool (*StartsWithoutSpaces)(std::string_view text);
    bool (*EndsWithoutSpaces)(std::string_view text);
    // Whether text's first code point joins the cluster before it, so that
    // a space before it is no place either; null: none does.
    bool (*StartsWithJoiner)(std::string_view text);
    std::size_t (*FirstCodePointSize)(std::string_view text);  // text not empty
};

// UTF-8 characters in display cells: Utf8Cells, Utf8Fit and DecodeUtf8's
// Size; lines break at spaces only.
const CellMeasure& Utf8CellMeasure();

}  // namespace tidewick
