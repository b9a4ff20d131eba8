#include "transforms/utf8.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace tidewick {
namespace {

struct CellWidthRange {
    char32_t First, Last;
    int Cells;
};

#include "transforms/cell_widths.inc"

// Below this every character is one cell wide: the first one that is not,
// U+00AD, is two bytes long, so a byte below 0x80 is always one cell.
constexpr char32_t kFirstOther = kCellWidthRanges[0].First;

// A word of eight bytes with no high bit: the ASCII fast path.
bool AsciiWord(const char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    return (x & 0x8080808080808080u) == 0;
}

}  // namespace

int CellWidth(char32_t cp) {
    if (cp < kFirstOther) return 1;
    const auto* end = std::end(kCellWidthRanges);
    const auto* at = std::upper_bound(std::begin(kCellWidthRanges), end, cp,
                                      [](char32_t c, const CellWidthRange& r) { return c < r.First; });
    if (at == std::begin(kCellWidthRanges)) return 1;
    --at;
    return cp <= at->Last ? at->Cells : 1;
}

std::string_view CellWidthUnicodeVersion() { return kCellWidthUnicodeVersion; }

Utf8Char DecodeUtf8(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1, true};
    const Utf8Char invalid{lead, 1, false};
    std::size_t size;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    char32_t point;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
        point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        point = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        point = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
    } else {
        return invalid;
    }
    if (text.size() < size || byte(1) < low || byte(1) > high) return invalid;
    for (std::size_t i = 1; i < size; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return invalid;
        point = (point << 6) | (byte(i) & 0x3F);
    }
    return {point, size, true};
}

bool IsAscii(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8)
        if (!AsciiWord(text.data() + i)) return false;
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (i + 8 <= text.size() && AsciiWord(text.data() + i)) {
            i += 8;
            continue;
        }
        const Utf8Char c = DecodeUtf8(text.substr(i));
        if (!c.Valid) return false;
        i += c.Size;
    }
    return true;
}

std::int64_t Utf8Cells(std::string_view text) {
    std::int64_t cells = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++cells;
            ++i;
            continue;
        }
        const Utf8Char c = DecodeUtf8(text.substr(i));
        cells += c.Valid ? CellWidth(c.Point) : 1;
        i += c.Size;
    }
    return cells;
}

std::size_t Utf8Fit(std::string_view text, std::int64_t width) {
    std::int64_t cells = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        int w = 1;
        std::size_t size = 1;
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            const Utf8Char c = DecodeUtf8(text.substr(i));
            w = c.Valid ? CellWidth(c.Point) : 1;
            size = c.Size;
        }
        if (cells + w > width) break;
        cells += w;
        i += size;
    }
    return i;
}

}  // namespace tidewick
