// Where the text rules' lines break in UTF-8 text: at spaces, and inside
// words next to a character of a script written without spaces (Chinese,
// Japanese), where Unicode's line breaking (LineBreakScanner,
// unicode_break.h) allows it; widths count grapheme clusters in cells. A
// space next to such a character is no place to break, and the lines of a
// paragraph join without a space there, so that a line end between two
// characters always reads back as what it stood for.
#pragma once

#include <string_view>

#include "transforms/utf8.h"

namespace tidewick {

// Whether cp belongs to a script written without spaces between its words,
// or is punctuation or a fullwidth form that goes with them: Han, kana,
// Bopomofo, CJK symbols, halfwidth and fullwidth forms. Not Hangul, which
// Korean writes with spaces between words.
//   WrittenWithoutSpaces(U'漢') == true    WrittenWithoutSpaces(U'。') == true    WrittenWithoutSpaces(U'한') == false
bool WrittenWithoutSpaces(char32_t cp);

// The first code point of the last grapheme cluster of UTF-8 text, which
// ends in a word, reading at most its last 32 bytes; a space when it ends
// in white space.
//   LastClusterStart("ab \xE6\xBC\xA2\xCC\x81") == U'\x6F22'    LastClusterStart("a ") == U' '
char32_t LastClusterStart(std::string_view text);

// Whether text starts, or ends, with a character written without spaces
// (for its end, the first code point of its last cluster): a space there is
// no place to break, and a line end there stands for no space.
//   StartsWithoutSpaces("語a") == true    EndsWithoutSpaces("Tokyo") == false    EndsWithoutSpaces("駅\xCC\x81") == true
bool StartsWithoutSpaces(std::string_view text);
bool EndsWithoutSpaces(std::string_view text);

// Whether the first code point of text joins the cluster before it: a
// combining or spacing mark, a joiner.
//   StartsWithJoiner("\xCC\x81a") == true    StartsWithJoiner("a") == false
bool StartsWithJoiner(std::string_view text);

// The text rules' measure in UTF-8: clusters in cells (ClusterTextCells,
// ClusterFit, ClusterSize) and the places above.
const CellMeasure& TextCellMeasure();

}  // namespace tidewick
