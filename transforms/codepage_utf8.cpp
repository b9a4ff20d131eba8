// Code page 437 and UTF-8, both ways, by Windows' own conversion frozen as
// tables, so that builds without Windows convert the same way.
#include <algorithm>
#include <iterator>

#include "transforms/codepage.h"
#include "transforms/utf8.h"

namespace tidewick {
namespace {

struct Cp437Fit {
    char16_t Point;
    unsigned char Byte;
};

#include "transforms/cp437_unicode.inc"

// ch in UTF-8; at most three bytes, since 437 holds nothing past U+FFFF.
std::string_view EncodeUtf8(char16_t ch, char (&bytes)[3]) {
    if (ch < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (ch >> 6));
        bytes[1] = static_cast<char>(0x80 | (ch & 0x3F));
        return std::string_view(bytes, 2);
    }
    bytes[0] = static_cast<char>(0xE0 | (ch >> 12));
    bytes[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (ch & 0x3F));
    return std::string_view(bytes, 3);
}

char Cp437Byte(char32_t point) {
    const auto* end = std::end(kCp437Fits);
    const auto* at = std::lower_bound(std::begin(kCp437Fits), end, point,
                                      [](const Cp437Fit& f, char32_t p) { return f.Point < p; });
    return at != end && at->Point == point ? static_cast<char>(at->Byte) : '?';
}

// The ASCII bytes from the start of text: they stand as they are.
std::size_t AsciiRun(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    return i;
}

}  // namespace

void Cp437ToUtf8(std::string_view text, TextSink& out) {
    while (!text.empty()) {
        const std::size_t ascii = AsciiRun(text);
        out.Put(text.substr(0, ascii));
        text.remove_prefix(ascii);
        if (text.empty()) break;
        char bytes[3];
        out.PutPlain(EncodeUtf8(kCp437High[static_cast<unsigned char>(text.front()) - 0x80], bytes));
        text.remove_prefix(1);
    }
}

void Utf8ToCp437(std::string_view text, TextSink& out) {
    while (!text.empty()) {
        const std::size_t ascii = AsciiRun(text);
        out.Put(text.substr(0, ascii));
        text.remove_prefix(ascii);
        if (text.empty()) break;
        const Utf8Char c = DecodeUtf8(text);
        out.Put(c.Valid ? Cp437Byte(c.Point) : '?');
        text.remove_prefix(c.Size);
    }
}

}  // namespace tidewick
