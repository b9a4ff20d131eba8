#include "transforms/word_breaks.h"

#include <algorithm>
#include <vector>

#include "transforms/text.h"
#include "transforms/unicode_break.h"
#include "transforms/utf8_blocks.h"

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
    // The last word's clusters, read from at most 32 bytes before its end
    // (from a character's start): a longer cluster is no character a line
    // is joined by.
    constexpr std::size_t kReach = 32;
    if (text.empty() || IsAsciiWhitespace(text.back())) return U' ';
    std::size_t at = text.size();
    const std::size_t reach = text.size() > kReach ? text.size() - kReach : 0;
    while (at > reach && !IsAsciiWhitespace(text[at - 1])) --at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    if (at == text.size()) return static_cast<unsigned char>(text.back());
    for (std::size_t next; (next = at + ClusterSize(text.substr(at))) < text.size();) at = next;
    return DecodeUtf8(text.substr(at)).Point;
}

namespace {

// Below U+2000 no character is written without spaces: those are all that
// take lead bytes under 0xE2.
bool MayHoldSuch(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE2; });
}

// The code point of the three-byte character at p when it is one of the
// commonest written without spaces, which are each a cluster of their own
// two cells wide unless a mark follows: kana, the unified ideographs, the
// ideographic comma and full stop, corner brackets and the fullwidth ASCII
// forms; 0 otherwise.
char32_t SimpleWide(const unsigned char* p, std::size_t size) {
    if (!utf8_blocks::PlainThreeByte(p, size)) return 0;
    const char32_t cp = utf8_blocks::ThreeByteCodePoint(p);
    const bool simple = (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3041 && cp <= 0x3096) ||
                        (cp >= 0x30A1 && cp <= 0x30FA) || cp == 0x3001 || cp == 0x3002 ||
                        (cp >= 0x300C && cp <= 0x300F) || (cp >= 0xFF01 && cp <= 0xFF5E);
    return simple ? cp : 0;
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
            // A simple character before an ASCII byte or another simple one
            // is a cluster of its own: it needs no look at the properties.
            const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + pos;
            const std::size_t left = text.size() - pos;
            if (const char32_t cp = SimpleWide(p, left);
                cp != 0 && (left == 3 || p[3] < 0x80 || SimpleWide(p + 3, left - 3) != 0)) {
                cells += 2;
                before = cp;
                pos += 3;
                continue;
            }
            const std::string_view cluster = text.substr(pos, ClusterSize(text.substr(pos)));
            cells += ClusterCells(cluster);
            before = DecodeUtf8(cluster).Point;
            pos += cluster.size();
        }
        if (!WrittenWithoutSpaces(before) && !WrittenWithoutSpaces(DecodeUtf8(text.substr(q)).Point)) continue;
        if (!found(context, q, cells)) return;
    }
}

// The character that ends text[0, end) when it is well-formed: where it
// starts (At) and its code point; At == end when it is not (a stray byte,
// or nothing before end).
struct Character {
    std::size_t At;
    char32_t Point;
};
inline Character CharacterBefore(std::string_view text, std::size_t end) {
    if (end == 0) return {end, 0};
    if (static_cast<unsigned char>(text[end - 1]) < 0x80) return {end - 1, static_cast<unsigned char>(text[end - 1])};
    std::size_t at = end;
    while (at > 0 && end - at < 4 && (static_cast<unsigned char>(text[at - 1]) & 0xC0) == 0x80) --at;
    if (at == 0) return {end, 0};
    --at;
    const Utf8Char c = DecodeUtf8(text.substr(at, end - at));
    return c.Valid && c.Size == end - at ? Character{at, c.Point} : Character{end, 0};
}

// The characters on either side of text[q] and what PairBreak says of
// them; Verdict -1 also where either is not well-formed or missing.
struct Pair {
    Character Before;
    char32_t After;
    int Verdict;
};
inline Pair PairAt(std::string_view text, std::size_t q) {
    const Character before = CharacterBefore(text, q);
    if (before.At == q || q == text.size()) return {before, 0, -1};
    const Utf8Char after = DecodeUtf8(text.substr(q));
    return {before, after.Point, after.Valid ? PairBreak(before.Point, after.Point) : -1};
}

// The same places from the last back. Between two characters whose pair
// decides (PairBreak: each a cluster of its own, ideographs, kana, their
// brackets and punctuation), the walk steps back a character at a time, so
// that a line costs a few characters. Where a pair does not decide, the
// forward walk finds the places back to the last pair before it that does:
// started at that pair's first character, the scanner reads the same from
// there on as on the whole text, for what it remembers of the text before
// bears only on the pair itself.
void ForEachPlaceInWordFromEnd(std::string_view text, std::size_t limit, std::int64_t limitCells,
                               const void* context, bool (*found)(const void*, std::size_t, std::int64_t)) {
    if (!MayHoldSuch(text)) return;
    std::size_t q = limit;
    std::int64_t cells = limitCells;
    // Nothing known after the text, or a space after it (no break comes
    // before a space): its end is no place; its last character is taken as
    // a cluster, which the pair before it confirms.
    if (q == text.size() || text[q] == ' ') {
        const Character x = CharacterBefore(text, q);
        if (x.At < q) {
            cells -= ClusterCells(text.substr(x.At, q - x.At));
            q = x.At;
        }
    }
    struct Place {
        std::size_t Q;
        std::int64_t Cells;
    };
    std::vector<Place> places;
    const auto collect = [](const void* c, std::size_t at, std::int64_t atCells) {
        static_cast<std::vector<Place>*>(const_cast<void*>(c))->push_back({at, atCells});
        return true;
    };
    while (q > 0) {
        // Pair by pair while the pairs decide.
        while (q > 0) {
            const Pair pair = PairAt(text, q);
            if (pair.Verdict < 0) break;
            if (pair.Verdict > 0 && (WrittenWithoutSpaces(pair.Before.Point) || WrittenWithoutSpaces(pair.After)) &&
                !found(context, q, cells))
                return;
            cells -= ClusterCells(text.substr(pair.Before.At, q - pair.Before.At));
            q = pair.Before.At;
        }
        if (q == 0) return;
        // Forward from the last pair before q where the scanner may start,
        // looked for a few characters back (a Latin word among ideographs):
        // past them, from the text's start.
        constexpr std::size_t kReach = 8;
        std::size_t restart = 0;        // where its first character starts
        std::int64_t restartCells = 0;  // the cells before it
        for (std::size_t r = q, steps = 0; r > 0 && steps < kReach; ++steps) {
            const Pair pair = PairAt(text, r);
            if (pair.Before.At == r) break;
            if (r < q && pair.Verdict >= 0) {
                restart = pair.Before.At;
                restartCells = limitCells - ClusterTextCells(text.substr(r, limit - r)) -
                               ClusterCells(text.substr(restart, r - restart));
                break;
            }
            r = pair.Before.At;
        }
        places.clear();
        ForEachPlaceInWord(text.substr(restart), q - restart, &places, collect);
        for (auto place = places.rbegin(); place != places.rend(); ++place) {
            if (!found(context, restart + place->Q, restartCells + place->Cells)) return;
        }
        q = restart;
        cells = restartCells;
    }
}

}  // namespace

bool StartsWithoutSpaces(std::string_view text) {
    return !text.empty() && static_cast<unsigned char>(text[0]) >= 0xE2 && WrittenWithoutSpaces(DecodeUtf8(text).Point);
}

bool StartsWithJoiner(std::string_view text) {
    // Below U+0300 (lead bytes under 0xCC) nothing joins what is before it.
    if (text.empty() || static_cast<unsigned char>(text[0]) < 0xCC) return false;
    char based[5] = {'a'};
    const std::size_t size = std::min<std::size_t>(DecodeUtf8(text).Size, 4);
    text.copy(based + 1, size);
    return ClusterSize(std::string_view(based, 1 + size)) > 1;
}

bool EndsWithoutSpaces(std::string_view text) {
    // After ASCII a cluster ends (only LF joins CR), and the characters
    // written without spaces are all read within LastClusterStart's reach.
    if (text.empty() || static_cast<unsigned char>(text.back()) < 0x80) return false;
    const std::string_view reach = text.substr(text.size() > 32 ? text.size() - 32 : 0);
    if (!MayHoldSuch(reach)) return false;
    // The last character starts the last cluster when it and the one
    // before it are clusters of their own, as where their pair decides.
    if (const std::size_t last = CharacterBefore(reach, reach.size()).At; last < reach.size()) {
        if (const Pair pair = PairAt(reach, last); pair.Verdict >= 0) return WrittenWithoutSpaces(pair.After);
    }
    return WrittenWithoutSpaces(LastClusterStart(text));
}

const CellMeasure& TextCellMeasure() {
    static constexpr CellMeasure kClusters{
        ClusterTextCells, ClusterFit, ClusterSize,
        ForEachPlaceInWord, MayHoldSuch, ForEachPlaceInWordFromEnd,
        StartsWithoutSpaces, EndsWithoutSpaces, StartsWithJoiner,
        [](std::string_view text) { return DecodeUtf8(text).Size; }};
    return kClusters;
}

}  // namespace tidewick
