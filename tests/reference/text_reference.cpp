#include "tests/reference/text_reference.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <iterator>

#include "tests/reference/reference.h"
#include "transforms/word_breaks.h"
#include "transforms/text_rules.h"
#include "transforms/unicode_break.h"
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

// A line as the reflows read it.
struct Quoted {
    std::int64_t Depth;
    std::string Prefix;  // the marks, the spaces between them, one space after the last if there is one
    std::string Rest;    // after the prefix
    std::int64_t Indent; // columns of the tabs and spaces starting Rest, a tab to the next multiple of 8
    std::string Text;    // Rest without the white space around it
    std::vector<std::string> Words;
};

//   "> >a b" -> {2, "> >", "a b", 0, {"a", "b"}}    " > a" -> {0, "", " > a", 1, {">", "a"}}
Quoted ReadQuote(const std::string& line) {
    Quoted q{0, "", line, 0, "", {}};
    std::size_t end = 0;  // the prefix so far
    std::size_t i = 0;
    while (i < line.size() && line[i] == '>') {
        ++q.Depth;
        end = i + 1;
        std::size_t j = end;
        while (j < line.size() && line[j] == ' ') ++j;
        if (j < line.size() && line[j] == '>') {
            i = j;
        } else {
            if (j > end) ++end;
            break;
        }
    }
    q.Prefix = line.substr(0, end);
    q.Rest = line.substr(end);
    for (const char c : q.Rest) {
        if (c == ' ') {
            q.Indent += 1;
        } else if (c == '\t') {
            q.Indent = q.Indent - q.Indent % 8 + 8;
        } else {
            break;
        }
    }
    q.Words = Words(q.Rest);
    const std::size_t from = q.Rest.find_first_not_of("\t\n\v\f\r ");
    if (from != std::string::npos) q.Text = q.Rest.substr(from, q.Rest.find_last_not_of("\t\n\v\f\r ") + 1 - from);
    return q;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether word is a list marker: a bullet, up to three digits and '.' or
// ')', or one letter and ')'.
bool IsMarker(const std::string& word) {
    if (word == "-" || word == "*" || word == "+" || word == "\xE2\x80\xA2") return true;
    if (word.size() == 2 && word[1] == ')' && std::isalpha(static_cast<unsigned char>(word[0]))) return true;
    if (word.size() < 2 || word.size() > 4) return false;
    const char last = word.back();
    if (last != '.' && last != ')') return false;
    for (std::size_t i = 0; i + 1 < word.size(); ++i) {
        if (!IsDigit(word[i])) return false;
    }
    return true;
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

// A run of lines to be filled as one paragraph.
struct Paragraph {
    std::string Prefix;
    std::vector<std::string> Words;
    std::vector<bool> StartsLine;  // by word: it is the first of a line after the paragraph's first
    bool Item = false;
    std::int64_t ItemIndent = 0;  // an item's indentation as written
    bool Ended = true;
};

// What a line may hold or start with: a unit, and the space before it
// that goes where the line goes on ("" inside a word).
struct Unit {
    std::string Space;
    std::string Text;
};

// Whether a line may start at text: not with a word that reads as a list
// marker, the word ending at a space, or in UTF-8 before a character
// written without spaces (a line may end there).
bool MayStartLine(std::string_view text, TextEncoding encoding) {
    std::size_t end = 0;
    while (end < text.size() && text[end] != ' ' &&
           !(encoding == TextEncoding::Utf8 && StartsWithoutSpaces(text.substr(end))))
        ++end;
    return !IsMarker(std::string(text.substr(0, end)));
}

// A paragraph's words cut where its lines may break. In bytes at the
// spaces between words, never before a marker. In UTF-8 the lines join
// without a space next to a character written without spaces (after a
// marker alone, with one), and the text breaks at its spaces that no such
// character stands next to, and inside its words where Unicode's line
// breaking allows it next to one; never before a marker.
std::vector<Unit> Units(const Paragraph& p, TextEncoding encoding) {
    std::vector<Unit> units;
    if (encoding == TextEncoding::Bytes) {
        for (const std::string& word : p.Words) {
            if (!units.empty() && IsMarker(word)) {
                units.back().Text += " " + word;
            } else {
                units.push_back({units.empty() ? "" : " ", word});
            }
        }
        return units;
    }
    std::string text;
    for (std::size_t i = 0; i < p.Words.size(); ++i) {
        const std::string& word = p.Words[i];
        const bool joins = i > 0 && p.StartsLine[i] && !(p.Item && i == 1) &&
                           (WrittenWithoutSpaces(LastClusterStart(text)) || StartsWithoutSpaces(word));
        if (i > 0 && !joins) text += ' ';
        text += word;
    }
    // Where the units start: after a space that breaks, or inside a word.
    std::vector<std::pair<std::size_t, bool>> starts{{0, false}};
    const std::string_view t = text;
    for (std::size_t start = 0; start < t.size();) {
        const std::size_t end = std::min(t.find(' ', start), t.size());
        const std::string_view word = t.substr(start, end - start);
        LineBreakScanner scanner(word);
        for (std::size_t q = scanner.Next(); q < word.size(); q = scanner.Next()) {
            const bool beside =
                WrittenWithoutSpaces(LastClusterStart(word.substr(0, q))) || StartsWithoutSpaces(word.substr(q));
            if (beside && MayStartLine(t.substr(start + q), encoding)) starts.push_back({start + q, false});
        }
        // A space is a place when no mark joins it, nor a character
        // written without spaces stands next to it.
        if (end < t.size() && ClusterSize(t.substr(end)) == 1 && !WrittenWithoutSpaces(LastClusterStart(word)) &&
            !StartsWithoutSpaces(t.substr(end + 1)) && MayStartLine(t.substr(end + 1), encoding))
            starts.push_back({end + 1, true});
        start = end + 1;
    }
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t from = starts[i].first;
        const std::size_t to = i + 1 < starts.size() ? starts[i + 1].first - (starts[i + 1].second ? 1 : 0) : t.size();
        units.push_back({starts[i].second ? " " : "", text.substr(from, to - from)});
    }
    return units;
}

// A paragraph's words, each line as full as the next word allows; a word
// wider than its line stands alone on it. A marker word never starts a
// line but the first: it goes with the word before it.
std::string FillWords(Fill fill, const Paragraph& p, const Margins& m, TextEncoding encoding) {
    // Marks right before a pad get a space, or the pad's first column would
    // read back as theirs.
    const bool pads = fill == Fill::Right || fill == Fill::Center ||
                      (fill == Fill::Left && (m.Left > 0 || (m.HangOn && m.Hanging > 0) || p.Item));
    const std::string prefix = !p.Prefix.empty() && p.Prefix.back() == '>' && pads ? p.Prefix + " " : p.Prefix;
    const auto width = static_cast<std::int64_t>(prefix.size());
    const bool leftish = fill == Fill::Left || fill == Fill::OneLine;
    const std::int64_t left = fill == Fill::OneLine ? 0 : m.Left;
    Place first = PlaceOf(left, m.Right, width);
    Place later = fill == Fill::Left && m.HangOn ? PlaceOf(m.Hanging, m.Right, width) : first;
    if (p.Item && leftish) {
        const std::int64_t column = std::max(left, p.ItemIndent);
        first = PlaceOf(column, m.Right, width);
        later = PlaceOf(column + Columns(p.Words[0], encoding) + 1, m.Right, width);
    }
    const std::vector<Unit> units = Units(p, encoding);
    if (fill == Fill::OneLine) {
        std::string line;
        for (const Unit& unit : units) line += unit.Space + unit.Text;
        return prefix + RepeatChar(' ', first.Indent) + line + (p.Ended ? "\n" : "");
    }
    std::vector<std::string> lines{""};
    for (const Unit& unit : units) {
        const Place& place = lines.size() == 1 ? first : later;
        if (lines.back().empty()) {
            lines.back() = unit.Text;
        } else if (Columns(lines.back() + unit.Space + unit.Text, encoding) <= place.Width) {
            lines.back() += unit.Space + unit.Text;
        } else {
            lines.push_back(unit.Text);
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
        if (i + 1 < lines.size() || p.Ended) result += "\n";
    }
    return result;
}

// The paragraphs of text filled; lines without words, preformatted lines,
// closings and signatures passed as they are.
std::string Reflow(Fill fill, std::string_view text, const Margins& m, TextEncoding encoding) {
    const std::vector<TextLine> lines = SplitTextLines(text);
    const bool hangs = fill == Fill::Left && m.HangOn;
    std::string result;
    std::map<std::int64_t, std::int64_t> proseIndent;  // by depth
    std::int64_t signature = -1;                       // the depth of the signature; -1 none
    std::int64_t blockDepth = -1, blockIndent = 0;
    std::size_t k = 0;
    // A line the paragraph before it found preformatted, or found to start
    // an item: it is read as the paragraph read it.
    std::size_t kept = lines.size(), item = lines.size();
    const auto pass = [&](const std::string& line, bool ended) { result += line + (ended ? "\n" : ""); };
    // Indentation up to the left margin is the margin's (Fill has none).
    const std::int64_t margin = fill == Fill::OneLine ? 0 : m.Left;
    const auto FromMargin = [&](std::int64_t column) { return std::max<std::int64_t>(column - margin, 0); };
    while (k < lines.size()) {
        const TextLine& line = lines[k];
        const Quoted q = ReadQuote(line.Text);
        if (signature >= 0 && (signature == 0 || q.Depth >= signature)) {
            pass(line.Text, line.Ended);
            ++k;
            continue;
        }
        signature = -1;
        if (q.Rest == "-- " || q.Rest == "--") {
            signature = q.Depth;
            blockDepth = -1;
            pass(line.Text, line.Ended);
            ++k;
            continue;
        }
        if (q.Words.empty()) {
            blockDepth = -1;
            pass(StripTrailingWhitespace(line.Text), line.Ended);
            ++k;
            continue;
        }
        const bool tab = !q.Rest.empty() && q.Rest[0] == '\t';
        const bool inBlock = blockDepth == q.Depth && (tab || q.Indent >= blockIndent);
        if (k != item && (inBlock || tab || q.Indent >= FromMargin(proseIndent[q.Depth]) + 4 || k == kept)) {
            if (!inBlock) {
                blockDepth = q.Depth;
                blockIndent = q.Indent;
            }
            pass(line.Text, line.Ended);
            ++k;
            continue;
        }
        blockDepth = -1;
        // A paragraph from here: an item or prose, and the lines that go on it.
        Paragraph p;
        p.Prefix = q.Prefix;
        p.Item = IsMarker(q.Words[0]);
        p.ItemIndent = q.Indent;
        if (!p.Item) proseIndent[q.Depth] = q.Indent;
        // The column of an item's first word as written.
        const std::string afterMarker = p.Item ? q.Rest.substr(q.Rest.find(q.Words[0]) + q.Words[0].size()) : "";
        const std::size_t firstWord = afterMarker.find_first_not_of("\t\n\v\f\r ");
        const auto gap = static_cast<std::int64_t>(firstWord == std::string::npos ? 0 : firstWord);
        const std::int64_t itemColumn = q.Indent + Columns(q.Words[0], encoding) + std::max<std::int64_t>(gap, 1);
        std::vector<const TextLine*> own{&line};
        std::size_t j = k + 1;
        for (; j < lines.size(); ++j) {
            const Quoted next = ReadQuote(lines[j].Text);
            if (next.Depth != q.Depth || next.Words.empty() || next.Rest == "-- " || next.Rest == "--") break;
            const bool nextTab = !next.Rest.empty() && next.Rest[0] == '\t';
            const bool atHang = hangs && next.Indent == m.Hanging;
            if (p.Item ? next.Indent >= FromMargin(q.Indent) + 4 && next.Indent > itemColumn
                       : nextTab || (!atHang && next.Indent >= FromMargin(q.Indent) + 4)) {
                kept = j;
                break;
            }
            if (IsMarker(next.Words[0])) {
                item = j;
                break;
            }
            own.push_back(&lines[j]);
        }
        // A closing: the last two or three lines, short, the first ending in ','.
        std::size_t closing = own.size();
        for (const std::size_t n : {std::size_t{3}, std::size_t{2}}) {
            if (p.Item || own.size() < n || closing != own.size()) continue;
            bool fits = true;
            for (std::size_t i = own.size() - n; i < own.size(); ++i) {
                fits = fits && Columns(ReadQuote(own[i]->Text).Text, encoding) <= 30;
            }
            const std::string first = ReadQuote(own[own.size() - n]->Text).Text;
            if (fits && first.back() == ',') closing = own.size() - n;
        }
        for (std::size_t i = 0; i < closing; ++i) {
            const std::vector<std::string> words = ReadQuote(own[i]->Text).Words;
            for (std::size_t w = 0; w < words.size(); ++w) p.StartsLine.push_back(i > 0 && w == 0);
            p.Words.insert(p.Words.end(), words.begin(), words.end());
            p.Ended = own[i]->Ended;
        }
        if (closing > 0) result += FillWords(fill, p, m, encoding);
        for (std::size_t i = closing; i < own.size(); ++i) pass(StripTrailingWhitespace(own[i]->Text), own[i]->Ended);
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
    return encoding == TextEncoding::Utf8 ? ClusterTextCells(text) : static_cast<std::int64_t>(text.size());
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

std::string TextAlignLeft(std::string_view text, const Margins& m, TextEncoding encoding) {
    return Reflow(Fill::Left, text, m, encoding);
}

// A line as format=flowed reads it.
struct FlowedLine {
    std::int64_t Depth;   // its leading '>'
    std::string Content;  // after them and one space of stuffing
    bool Soft;            // Content ends in a space and is not "-- "
    std::int64_t Indent;  // as Quoted::Indent, of Content
    std::vector<std::string> Words;
};

FlowedLine ReadFlowed(const std::string& line) {
    FlowedLine f{0, "", false, 0, {}};
    while (f.Depth < static_cast<std::int64_t>(line.size()) && line[f.Depth] == '>') ++f.Depth;
    f.Content = line.substr(f.Depth);
    if (!f.Content.empty() && f.Content[0] == ' ') f.Content.erase(0, 1);
    f.Soft = !f.Content.empty() && f.Content.back() == ' ' && f.Content != "-- ";
    for (const char c : f.Content) {
        if (c == ' ') {
            f.Indent += 1;
        } else if (c == '\t') {
            f.Indent = f.Indent - f.Indent % 8 + 8;
        } else {
            break;
        }
    }
    f.Words = Words(f.Content);
    return f;
}

std::string FlowedAlignLeft(std::string_view text, const Margins& m, TextEncoding encoding) {
    const std::vector<TextLine> lines = SplitTextLines(text);
    std::string result;
    std::map<std::int64_t, std::int64_t> proseIndent;
    std::int64_t signature = -1, blockDepth = -1, blockIndent = 0;
    const auto pass = [&](const std::string& line, bool ended) { result += line + (ended ? "\n" : ""); };
    const auto FromMargin = [&](std::int64_t column) { return std::max<std::int64_t>(column - m.Left, 0); };
    for (std::size_t k = 0; k < lines.size();) {
        const TextLine& line = lines[k];
        const FlowedLine f = ReadFlowed(line.Text);
        const bool signatureLine = f.Content == "-- " || f.Content == "--";
        if (signature >= 0 && (signature == 0 || f.Depth >= signature)) {
            pass(line.Text, line.Ended);
            ++k;
            continue;
        }
        signature = -1;
        if (signatureLine || f.Words.empty()) {
            if (signatureLine) signature = f.Depth;
            blockDepth = -1;
            pass(signatureLine ? line.Text : StripTrailingWhitespace(line.Text), line.Ended);
            ++k;
            continue;
        }
        const bool tab = f.Content[0] == '\t';
        const bool inBlock = blockDepth == f.Depth && (tab || f.Indent >= blockIndent);
        if (!f.Soft && (inBlock || tab || f.Indent >= FromMargin(proseIndent[f.Depth]) + 4)) {
            if (!inBlock) {
                blockDepth = f.Depth;
                blockIndent = f.Indent;
            }
            pass(line.Text, line.Ended);
            ++k;
            continue;
        }
        blockDepth = -1;
        // The paragraph: this line and the soft lines' successors at its depth.
        const bool item = IsMarker(f.Words[0]);
        if (!item) proseIndent[f.Depth] = f.Indent;
        std::vector<std::string> words = f.Words;
        bool soft = f.Soft, ended = line.Ended;
        std::size_t j = k + 1;
        for (; soft && j < lines.size(); ++j) {
            const FlowedLine next = ReadFlowed(lines[j].Text);
            if (next.Depth != f.Depth || next.Content == "-- " || next.Content == "--") break;
            words.insert(words.end(), next.Words.begin(), next.Words.end());
            soft = next.Soft;
            ended = lines[j].Ended;
        }
        const std::string prefix = f.Depth > 0 ? std::string(static_cast<std::size_t>(f.Depth), '>') + " " : "";
        const auto prefixWidth = static_cast<std::int64_t>(prefix.size());
        Place first = PlaceOf(m.Left, m.Right, prefixWidth);
        Place later = m.HangOn ? PlaceOf(m.Hanging, m.Right, prefixWidth) : first;
        if (item) {
            const std::int64_t column = std::max<std::int64_t>(m.Left, f.Indent);
            first = PlaceOf(column, m.Right, prefixWidth);
            later = PlaceOf(column + Columns(words[0], encoding) + 1, m.Right, prefixWidth);
        }
        // A soft break's space, and an unquoted pad's stuffing, take a column each.
        const auto room = [&](const Place& place) {
            return std::max<std::int64_t>(place.Width - 1 - (prefix.empty() && place.Indent > 0 ? 1 : 0), 1);
        };
        // A word that a mark joins to the space before it goes with the
        // word before, as a marker does.
        std::vector<std::string> units;
        for (const std::string& word : words) {
            if (!units.empty() &&
                (IsMarker(word) || (encoding == TextEncoding::Utf8 && ClusterSize(" " + word) > 1))) {
                units.back() += " " + word;
            } else {
                units.push_back(word);
            }
        }
        std::vector<std::string> filled{""};
        for (const std::string& unit : units) {
            if (filled.back().empty()) {
                filled.back() = unit;
            } else if (Columns(filled.back() + " " + unit, encoding) <= room(filled.size() == 1 ? first : later)) {
                filled.back() += " " + unit;
            } else {
                filled.push_back(unit);
            }
        }
        for (std::size_t i = 0; i < filled.size(); ++i) {
            const bool last = i + 1 == filled.size();
            const std::string body = filled[i] + (last ? "" : " ");
            const std::int64_t pad = (i == 0 ? first : later).Indent;
            const bool stuffed = prefix.empty() && (pad > 0 || body[0] == '>' || body.rfind("From ", 0) == 0);
            result += prefix + (stuffed ? " " : "") + RepeatChar(' ', pad) + body + (!last || ended ? "\n" : "");
        }
        k = j;
    }
    return result;
}

std::string TextAlignRight(std::string_view text, std::int32_t left, std::int32_t right, TextEncoding encoding) {
    return Reflow(Fill::Right, text, {left, right, left, false}, encoding);
}

std::string TextAlignCenter(std::string_view text, std::int32_t left, std::int32_t right, TextEncoding encoding) {
    return Reflow(Fill::Center, text, {left, right, left, false}, encoding);
}

std::string TextFillParagraph(std::string_view text, TextEncoding encoding) {
    return Reflow(Fill::OneLine, text, {0, 1, 0, false}, encoding);
}

std::string TextTabsToSpaces(std::string_view text, std::int32_t n, TextEncoding encoding) {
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

std::string TextSpacesToTabs(std::string_view text, std::int32_t n, TextEncoding encoding) {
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

std::string TextTrimTrailingSpaces(std::string_view text) {
    return EachLine(text, [](const std::string& line) {
        return line == kSignatureLine ? line : StripTrailingWhitespace(line);
    });
}

std::string TextAddIndents(std::string_view text, std::int32_t n) {
    return EachLine(text, [&](const std::string& line) { return (IsBlankOnly(line) ? "" : RepeatChar(' ', n)) + line; });
}

std::string TextRemoveIndents(std::string_view text, std::int32_t n) {
    return EachLine(text, [&](const std::string& line) {
        return n > 0 && TakeFirst(line, n) == RepeatChar(' ', n) ? line.substr(static_cast<std::size_t>(n)) : line;
    });
}

std::string TextInsertBullets(std::string_view text, TextEncoding encoding) {
    const std::string bullet(encoding == TextEncoding::Utf8 ? Utf8BulletPrefix : BulletPrefix);
    return EachLine(text, [&](const std::string& line) { return (IsBlankOnly(line) ? "" : bullet) + line; });
}

std::string TextNumberLines(std::string_view text, std::int32_t start) {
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

std::string TextOperationWithLf(Operation operation, std::string_view text, const OperationValues& values) {
    const Margins& m = values.Margins;
    const std::int32_t n = values.Number;
    const TextEncoding e = values.Encoding;
    const bool utf8 = e == TextEncoding::Utf8;
    switch (operation) {
        case Operation::AlignLeft: return values.Flowed ? FlowedAlignLeft(text, m, e) : TextAlignLeft(text, m, e);
        case Operation::AlignRight: return TextAlignRight(text, m.Left, m.Right, e);
        case Operation::AlignCenter: return TextAlignCenter(text, m.Left, m.Right, e);
        case Operation::FillParagraph: return TextFillParagraph(text, e);
        case Operation::TabsToSpaces: return TextTabsToSpaces(text, n, e);
        case Operation::SpacesToTabs: return TextSpacesToTabs(text, n, e);
        case Operation::TrimTrailingSpaces: return TextTrimTrailingSpaces(text);
        case Operation::OemTextToAnsi:
            return utf8 ? EachLine(text, [](const std::string& line) { return Cp437ToUtf8(line); })
                        : OemTextToAnsi(text, *values.CodePages);
        case Operation::AnsiTextToOem:
            return utf8 ? EachLine(text, [](const std::string& line) { return Utf8ToCp437(line); })
                        : AnsiTextToOem(text, *values.CodePages);
        case Operation::AddIndents: return TextAddIndents(text, n);
        case Operation::RemoveIndents: return TextRemoveIndents(text, n);
        case Operation::InsertBullets: return TextInsertBullets(text, e);
        case Operation::NumberLines: return TextNumberLines(text, n);
    }
    return {};
}

}  // namespace

std::string TextOperation(Operation operation, std::string_view text, const OperationValues& values) {
    const std::string result = TextOperationWithLf(operation, text, values);
    const std::size_t lf = text.find('\n');
    const bool crLf = lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r';
    if (!crLf) return result;
    std::string withCrLf;
    for (const char c : result) withCrLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return withCrLf;
}

}  // namespace tidewick::reference
