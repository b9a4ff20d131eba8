#include "transforms/word_breaks.h"

#include <algorithm>

#include "transforms/text.h"
#include "transforms/unicode_break.h"

namespace tidewick {

bool WrittenWithoutSpaces(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x303F)        // radicals, ideographic description, CJK symbols and punctuation
           || (cp >= 0x3040 && cp <= 0x312F)     // hiragana, katakana, Bopomofo
           || (cp >= 0x3190 && cp <= 0x31FF)     // kanbun, Bopomofo extended, strokes, katakana extensions
           || (cp >= 0x3300 && cp <= 0x4DBF)     // CJK compatibility, extension A
           || (cp >= 0x4E00 && cp <= 0x9FFF)     // unified ideographs
           || (cp >= 0xF900 && cp <= 0xFAFF)     // compatibility ideographs
           || (cp >= 0xFE30 && cp <= 0xFE4F)     // compatibility forms
           || (cp >= 0xFF00 && cp <= 0xFF9F)     // fullwidth forms, halfwidth katakana (not halfwidth Hangul)
           || (cp >= 0xFFE0 && cp <= 0xFFEF)     // fullwidth signs
           || (cp >= 0x1B000 && cp <= 0x1B16F)   // kana supplement and extensions
           || (cp >= 0x20000 && cp <= 0x3FFFF);  // the ideographic planes
}

char32_t LastClusterStart(std::string_view text) {
    std::size_t at = text.size();
    while (at > 0 && !IsAsciiWhitespace(text[at - 1])) --at;
    if (at == text.size()) return U' ';
    for (std::size_t next; (next = at + ClusterSize(text.substr(at))) < text.size();) at = next;
    return DecodeUtf8(text.substr(at)).Point;
}

namespace {

// Below U+2000 no character is written without spaces: those are all that
// take lead bytes under 0xE2.
bool MayHoldSuch(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE2; });
}

// The places inside a word: where Unicode's line breaking allows a break
// and one side is written without spaces.
void ForEachPlaceInWord(std::string_view text, std::size_t limit, const void* context,
                        bool (*found)(const void*, std::size_t, std::int64_t)) {
    if (!MayHoldSuch(text)) return;
    LineBreakScanner scanner(text);
    std::size_t pos = 0;
    std::int64_t cells = 0;
    char32_t before = 0;  // the first code point of the cluster before the place
    for (std::size_t q = scanner.Next(); q < text.size() && q <= limit; q = scanner.Next()) {
        while (pos < q) {
            const std::string_view cluster = text.substr(pos, ClusterSize(text.substr(pos)));
            cells += ClusterCells(cluster);
            before = DecodeUtf8(cluster).Point;
            pos += cluster.size();
        }
        if (!WrittenWithoutSpaces(before) && !WrittenWithoutSpaces(DecodeUtf8(text.substr(q)).Point)) continue;
        if (!found(context, q, cells)) return;
    }
}

}  // namespace

bool StartsWithoutSpaces(std::string_view text) {
    return !text.empty() && static_cast<unsigned char>(text[0]) >= 0xE2 && WrittenWithoutSpaces(DecodeUtf8(text).Point);
}

bool EndsWithoutSpaces(std::string_view text) { return MayHoldSuch(text) && WrittenWithoutSpaces(LastClusterStart(text)); }

const CellMeasure& TextCellMeasure() {
    static constexpr CellMeasure kClusters{
        ClusterTextCells, ClusterFit,        ClusterSize,
        ForEachPlaceInWord, StartsWithoutSpaces, EndsWithoutSpaces,
        [](std::string_view text) { return DecodeUtf8(text).Size; }};
    return kClusters;
}

}  // namespace tidewick
