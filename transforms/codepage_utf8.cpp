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
        char bytes[4];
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
