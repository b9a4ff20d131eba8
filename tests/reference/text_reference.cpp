#include "tests/reference/text_reference.h"

#include <algorithm>
#include <iterator>

#include "tests/reference/reference.h"
#include "transforms/unix_text.h"
#include "transforms/whole_text.h"

namespace tidewick::reference {
namespace {

struct Cp437Fit {
    char16_t Point;
    unsigned char Byte;
};

#include "transforms/cp437_unicode.inc"

bool IsWhite(char c) { return std::string_view("\t\n\v\f\r ").find(c) != std::string_view::npos; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsBlankOnly(const std::string& line) { return std::all_of(line.begin(), line.end(), IsBlank); }

// Each line rewritten by f, its LF kept as it was.
template <typename F>
std::string EachLine(std::string_view text, F f) {
    std::string result;
    for (const TextLine& line : SplitTextLines(text)) result += f(line.Text) + (line.Ended ? "\n" : "");
    return result;
}

// The words of t: its runs of bytes that are not white space.
std::vector<std::string> Words(std::string_view t) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : t) {
        if (!IsWhite(c)) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// A line as the reflows read it: its quote depth and its words.
struct Quoted {
    std::int64_t Depth;
    std::vector<std::string> Words;
};

//   "> >a b" -> {2, {"a", "b"}}    " > a" -> {0, {">", "a"}}
Quoted ReadQuote(std::string_view line) {
    std::int64_t depth = 0;
    if (!line.empty() && line.front() == '>') {
        while (!line.empty() && (line.front() == '>' || line.front() == ' ')) {
            if (line.front() == '>') ++depth;
            line.remove_prefix(1);
        }
    }
    return {depth, Words(line)};
}

std::string QuotePrefix(std::int64_t depth) {
    std::string prefix;
    for (std::int64_t i = 0; i < depth; ++i) prefix += "> ";
    return prefix;
}

enum class Fill { Left, Right, Center, OneLine };

// Where the lines of a paragraph stand once its prefix has taken its part:
// a line starts at Indent and holds Width columns, at least 1.
struct Place {
    std::int64_t Indent, Width;
};

Place PlaceOf(std::int64_t indent, std::int64_t right, std::int64_t prefix) {
    return {indent, std::max<std::int64_t>(right - prefix - indent, 1)};
}

// A paragraph's words, each line as full as the next word allows; a word
// wider than its line stands alone on it.
std::string FillWords(Fill fill, const std::vector<std::string>& words, const std::string& prefix,
                      const Margins& m, TextEncoding encoding, bool ended) {
    if (fill == Fill::OneLine) {
        std::string line;
        for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
        return prefix + line + (ended ? "\n" : "");
    }
    const auto width = static_cast<std::int64_t>(prefix.size());
    const Place first = PlaceOf(m.Left, m.Right, width);
    const Place later = m.HangOn ? PlaceOf(m.Hanging, m.Right, width) : first;
    std::vector<std::string> lines{""};
    for (const std::string& word : words) {
        const Place& place = lines.size() == 1 ? first : later;
        if (lines.back().empty()) {
            lines.back() = word;
        } else if (Columns(lines.back() + " " + word, encoding) <= place.Width) {
            lines.back() += " " + word;
        } else {
            lines.push_back(word);
        }
    }
    std::string result;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Place& place = i == 0 ? first : later;
        const std::int64_t free = std::max<std::int64_t>(place.Width - Columns(lines[i], encoding), 0);
        const std::int64_t pad = fill == Fill::Right    ? place.Indent + free
                                 : fill == Fill::Center ? place.Indent + free / 2
                                                        : place.Indent;
        result += prefix + RepeatChar(' ', pad) + lines[i];
        if (i + 1 < lines.size() || ended) result += "\n";
    }
    return result;
}

// The paragraphs of text filled, the lines without words between them and
// the signature passed as they are.
std::string Reflow(Fill fill, std::string_view text, const Margins& m, TextEncoding encoding) {
    const std::vector<TextLine> lines = SplitTextLines(text);
    std::string result;
    std::size_t k = 0;
    while (k < lines.size()) {
        if (lines[k].Text == kSignatureLine) {
            for (; k < lines.size(); ++k) result += lines[k].Text + (lines[k].Ended ? "\n" : "");
            break;
        }
        const Quoted quoted = ReadQuote(lines[k].Text);
        if (quoted.Words.empty()) {
            result += StripTrailing(QuotePrefix(quoted.Depth), ' ') + (lines[k].Ended ? "\n" : "");
            ++k;
            continue;
        }
        // A paragraph: the lines of this depth with words, up to a signature.
        std::vector<std::string> words;
        std::size_t j = k;
        for (; j < lines.size() && lines[j].Text != kSignatureLine; ++j) {
            const Quoted next = ReadQuote(lines[j].Text);
            if (next.Words.empty() || next.Depth != quoted.Depth) break;
            words.insert(words.end(), next.Words.begin(), next.Words.end());
        }
        // Its last line ends as the text's line did: only the text's last
        // line can lack its LF.
        result += FillWords(fill, words, QuotePrefix(quoted.Depth), m, encoding, lines[j - 1].Ended);
        k = j;
    }
    return result;
}

// ch in UTF-8.
std::string EncodeUtf8(char32_t ch) {
    std::string bytes;
    if (ch < 0x80) {
        bytes += static_cast<char>(ch);
    } else if (ch < 0x800) {
        bytes += static_cast<char>(0xC0 | (ch >> 6));
        bytes += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        bytes += static_cast<char>(0xE0 | (ch >> 12));
        bytes += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (ch & 0x3F));
    }
    return bytes;
}

}  // namespace

std::vector<TextLine> SplitTextLines(std::string_view text) {
    LineList pieces;
    SplitString(text, "\n", pieces);
    std::vector<TextLine> lines;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const bool last = i + 1 == pieces.size();
        std::string line = pieces[i];
        while (!last && !line.empty() && line.back() == '\r') line.pop_back();
        if (!(last && line.empty())) lines.push_back({line, !last});
    }
    return lines;
}

std::int64_t Columns(std::string_view text, TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? Utf8Cells(text) : static_cast<std::int64_t>(text.size());
}

std::int64_t ColumnAfter(std::string_view text, std::int32_t n, TextEncoding encoding) {
    std::int64_t column = 0;
    LineList pieces;
    SplitString(text, "\t", pieces);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) column = (column / n + 1) * n;
        column += Columns(pieces[i], encoding);
    }
    return column;
}

std::string UnixAlignLeft(std::string_view text, const Margins& m, TextEncoding encoding) {
    return Reflow(Fill::Left, text, m, encoding);
}

std::string UnixAlignRight(std::string_view text, std::int32_t left, std::int32_t right, TextEncoding encoding) {
    return Reflow(Fill::Right, text, {left, right, left, false}, encoding);
}

std::string UnixAlignCenter(std::string_view text, std::int32_t left, std::int32_t right, TextEncoding encoding) {
    return Reflow(Fill::Center, text, {left, right, left, false}, encoding);
}

std::string UnixFillParagraph(std::string_view text) {
    return Reflow(Fill::OneLine, text, {0, 1, 0, false}, TextEncoding::Bytes);
}

std::string UnixTabsToSpaces(std::string_view text, std::int32_t n, TextEncoding encoding) {
    return EachLine(text, [&](const std::string& line) {
        std::string result;
        for (const char c : line) {
            if (c != '\t') {
                result += c;
            } else if (n > 0) {
                const std::int64_t column = Columns(result, encoding);
                result += RepeatChar(' ', (column / n + 1) * n - column);
            }
        }
        return result;
    });
}

std::string UnixSpacesToTabs(std::string_view text, std::int32_t n, TextEncoding encoding) {
    if (n <= 0) return EachLine(text, [](const std::string& line) { return line; });
    return EachLine(text, [&](const std::string& line) {
        std::string result;
        std::size_t i = 0;
        while (i < line.size()) {
            if (!IsBlank(line[i])) {
                result += line[i++];
                continue;
            }
            std::size_t j = i;
            while (j < line.size() && IsBlank(line[j])) ++j;
            const std::string run = line.substr(i, j - i);
            const std::int64_t start = ColumnAfter(line.substr(0, i), n, encoding);
            const std::int64_t end = ColumnAfter(line.substr(0, j), n, encoding);
            // The stops the run reaches: each a tab, then the spaces past the last.
            const std::int64_t stops = end / n - start / n;
            if (run == " " || stops == 0) {
                result += run;
            } else {
                result += RepeatChar('\t', stops) + RepeatChar(' ', end % n);
            }
            i = j;
        }
        return result;
    });
}

std::string UnixTrimTrailingSpaces(std::string_view text) {
    return EachLine(text, [](const std::string& line) {
        return line == kSignatureLine ? line : StripTrailingWhitespace(line);
    });
}

std::string UnixAddIndents(std::string_view text, std::int32_t n) {
    return EachLine(text, [&](const std::string& line) { return (IsBlankOnly(line) ? "" : RepeatChar(' ', n)) + line; });
}

std::string UnixRemoveIndents(std::string_view text, std::int32_t n) {
    return EachLine(text, [&](const std::string& line) {
        return n > 0 && TakeFirst(line, n) == RepeatChar(' ', n) ? line.substr(static_cast<std::size_t>(n)) : line;
    });
}

std::string UnixInsertBullets(std::string_view text, TextEncoding encoding) {
    const std::string bullet(encoding == TextEncoding::Utf8 ? Utf8BulletPrefix : BulletPrefix);
    return EachLine(text, [&](const std::string& line) { return (IsBlankOnly(line) ? "" : bullet) + line; });
}

std::string UnixNumberLines(std::string_view text, std::int32_t start) {
    std::int64_t number = start;
    return EachLine(text, [&](const std::string& line) { return DecimalText(number++) + ". " + line; });
}

std::string Cp437ToUtf8(std::string_view text) {
    std::string result;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        result += b < 0x80 ? std::string(1, c) : EncodeUtf8(kCp437High[b - 0x80]);
    }
    return result;
}

std::string Utf8ToCp437(std::string_view text) {
    std::string result;
    while (!text.empty()) {
        const Utf8Char c = DecodeUtf8(text);
        text.remove_prefix(c.Size);
        if (c.Valid && c.Point < 0x80) {
            result += static_cast<char>(c.Point);
            continue;
        }
        char byte = '?';
        for (const Cp437Fit& fit : kCp437Fits) {
            if (c.Valid && fit.Point == c.Point) byte = static_cast<char>(fit.Byte);
        }
        result += byte;
    }
    return result;
}

namespace {

std::string UnixOperationWithLf(Operation operation, std::string_view text, const OperationValues& values) {
    const Margins& m = values.Margins;
    const std::int32_t n = values.Number;
    const TextEncoding e = values.Encoding;
    const bool utf8 = e == TextEncoding::Utf8;
    switch (operation) {
        case Operation::AlignLeft: return UnixAlignLeft(text, m, e);
        case Operation::AlignRight: return UnixAlignRight(text, m.Left, m.Right, e);
        case Operation::AlignCenter: return UnixAlignCenter(text, m.Left, m.Right, e);
        case Operation::FillParagraph: return UnixFillParagraph(text);
        case Operation::TabsToSpaces: return UnixTabsToSpaces(text, n, e);
        case Operation::SpacesToTabs: return UnixSpacesToTabs(text, n, e);
        case Operation::TrimTrailingSpaces: return UnixTrimTrailingSpaces(text);
        case Operation::OemTextToAnsi:
            return utf8 ? EachLine(text, [](const std::string& line) { return Cp437ToUtf8(line); })
                        : OemTextToAnsi(text, *values.CodePages);
        case Operation::AnsiTextToOem:
            return utf8 ? EachLine(text, [](const std::string& line) { return Utf8ToCp437(line); })
                        : AnsiTextToOem(text, *values.CodePages);
        case Operation::AddIndents: return UnixAddIndents(text, n);
        case Operation::RemoveIndents: return UnixRemoveIndents(text, n);
        case Operation::InsertBullets: return UnixInsertBullets(text, e);
        case Operation::NumberLines: return UnixNumberLines(text, n);
    }
    return {};
}

}  // namespace

std::string UnixOperation(Operation operation, std::string_view text, const OperationValues& values) {
    const std::string result = UnixOperationWithLf(operation, text, values);
    const std::size_t lf = text.find('\n');
    const bool crLf = lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r';
    if (!crLf) return result;
    std::string withCrLf;
    for (const char c : result) withCrLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return withCrLf;
}

}  // namespace tidewick::reference
