/*
 * Turns the visible notation of the transform tables into bytes, and gives tests splitters for
 * reading results back. Decode walks the notation once. It swaps each kMarks glyph for that mark's
 * input or result bytes and copies every other byte. Input takes the input column; Result and Lf
 * both take the result column. Lines splits at LF, Paragraphs groups those lines at empty ones,
 * and OperationName names an operation for failure messages.
 */
#include "tests/transforms/notation.h"

#include <algorithm>

#include "interface/catalogue.h"
#include "transforms/text.h"

namespace tidewick::test {

namespace {

// One mark: its glyph's bytes and what it stands for in an input and in a result. In kMarks only
// the line-break mark has different bytes in the two.
struct Mark {
    std::string_view glyph;  // UTF-8
    std::string_view input;
    std::string_view result;
};

const Mark kMarks[] = {
    {"\xC2\xB7", " ", " "},              // ·
    {"\xE2\x87\xA5", "\t", "\t"},        // ⇥
    {"\xE2\x80\xA2", "\x95", "\x95"},    // •
    {"\xE2\x86\xB5", "\r\n", "\n"},      // ↵
    {"\xE2\x90\x8D", "\r", "\r"},        // ␍
    {"\xE2\x90\x8A", "\n", "\n"},        // ␊
};

std::string Decode(std::string_view notation, bool input) {
    // Only a notation that is exactly "(empty)" means the empty text; inside a longer notation
    // those bytes are copied as they stand.
    if (notation == "(empty)") return {};
    std::string bytes;
    while (!notation.empty()) {
        bool matched = false;
        for (const Mark& mark : kMarks) {
            if (notation.substr(0, mark.glyph.size()) == mark.glyph) {
                bytes += input ? mark.input : mark.result;
                notation.remove_prefix(mark.glyph.size());
                matched = true;
                break;
            }
        }
        if (!matched) {
            bytes += notation.front();
            notation.remove_prefix(1);
        }
    }
    return bytes;
}

}  // namespace

std::string Input(std::string_view notation) { return Decode(notation, true); }
std::string Result(std::string_view notation) { return Decode(notation, false); }
std::string Lf(std::string_view notation) { return Decode(notation, false); }

std::string AsCrLf(std::string_view result) {
    std::string out;
    for (const char c : result) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsAsciiWhitespace(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsAsciiWhitespace(text[i])) ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t lf = std::min(text.find('\n'), text.size());
        lines.push_back(text.substr(0, lf));
        // Clamping lets a last line without LF end the loop. A final LF adds no empty line after
        // it, so "a\n" gives {"a"}.
        text.remove_prefix(std::min(lf + 1, text.size()));
    }
    return lines;
}

std::vector<std::vector<std::string_view>> Paragraphs(std::string_view text) {
    // One paragraph is open from the start, so an empty text gives {{}}. Each further empty line
    // adds a paragraph, an empty one if two empty lines meet.
    std::vector<std::vector<std::string_view>> paragraphs(1);
    for (const std::string_view line : Lines(text)) {
        if (line.empty()) {
            paragraphs.emplace_back();
        } else {
            paragraphs.back().push_back(line);
        }
    }
    return paragraphs;
}

const char* OperationName(Operation operation) {
    const TranslatorRow* row = FindTranslator(static_cast<std::int32_t>(operation));
    // A value with no translator row gets a fixed text, so a failure message never prints a null
    // name.
    return row != nullptr ? row->Name : "(no operation)";
}

}  // namespace tidewick::test
