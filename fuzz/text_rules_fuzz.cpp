// The text rules on arbitrary text, with the numbers taken from the input.
// Checks what each promises about its result, not only that it returns, and
// that it gives the bytes of the plain reference.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "tests/reference/text_reference.h"
#include "transforms/operations.h"
#include "transforms/text.h"
#include "transforms/text_stream.h"
#include "transforms/text_rules.h"
#include "transforms/unicode_break.h"
#include "transforms/utf8.h"
#include "transforms/word_breaks.h"

namespace {

using namespace tidewick;

// Beyond this a reflow's lines only cost memory and say nothing new.
constexpr std::int32_t kCostlyColumn = 4096;

std::int64_t Count(std::string_view text, char c) { return std::count(text.begin(), text.end(), c); }

// The bytes a reflow must keep, in order: all but white space and the quote
// marks, which it writes afresh on every line.
std::string Kept(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        if (!IsAsciiWhitespace(c) && c != '>') kept += c;
    }
    return kept;
}

// What the shipped operation puts into a sink, held to the reference, and
// to itself streamed in pieces of a size the text's length picks.
std::string Shipped(Operation operation, std::string_view text, const OperationValues& values) {
    StringSink out;
    RunOperation(TextRules::Text, operation, text, values, out);
    FUZZ_CHECK(out.Text() == reference::TextOperation(operation, text, values),
               "the shipped transform gives the reference's bytes");
    StringSink streamed;
    TextRulesStream stream(operation, values, streamed);
    const std::size_t piece = 1 + text.size() * 7 % 13;
    for (std::size_t at = 0; at < text.size(); at += piece) stream.Put(text.substr(at, piece));
    stream.Finish();
    FUZZ_CHECK(streamed.Text() == out.Text(), "streamed in pieces, the whole text's bytes");
    return out.Text();
}

// The line end every line of a result ends with: the text's first.
std::string_view LineEndOf(std::string_view text) {
    return FirstLineEnd(text).value_or(LineEndForm::Lf) == LineEndForm::CrLf ? "\r\n" : "\n";
}

// text with each line end (an LF and the CRs before it) written as lineEnd.
std::string WithLineEnds(std::string_view text, std::string_view lineEnd) {
    std::string result;
    for (std::size_t lf; (lf = text.find('\n')) != std::string_view::npos; text.remove_prefix(lf + 1)) {
        result.append(StripTrailing(text.substr(0, lf), '\r'));
        result.append(lineEnd);
    }
    return result.append(text);
}

// Whether line is a line of text, or one without its trailing white space
// (a closing).
bool AsWritten(std::string_view line, std::string_view text) {
    for (std::size_t at = text.find(line); at != std::string_view::npos; at = text.find(line, at + 1)) {
        const std::size_t end = at + line.size();
        const std::size_t lineEnd = std::min(text.find('\n', end), text.size());
        if ((at == 0 || text[at - 1] == '\n') && StripTrailingWhitespace(text.substr(at, lineEnd - at)).size() <= line.size())
            return true;
    }
    return false;
}

void CheckReflow(Operation operation, std::string_view text, const OperationValues& values) {
    const Margins& m = values.Margins;
    const TextEncoding encoding = values.Encoding;
    const std::string result = Shipped(operation, text, values);
    const std::string_view lineEnd = LineEndOf(text);
    // The unquoted signature, if any, ends the result as it ends the text,
    // its line ends as the result's.
    std::size_t signature = text.size();
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t lf = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, lf - start);
        if (lf < text.size()) line = StripTrailing(line, '\r');
        if (StartsSignature(line)) {
            signature = start;
            break;
        }
        start = lf + 1;
    }
    const std::string tail = WithLineEnds(text.substr(signature), lineEnd);
    FUZZ_CHECK(result.size() >= tail.size() && result.compare(result.size() - tail.size(), tail.size(), tail) == 0,
               "the signature passes line for line");
    const std::string_view body = std::string_view(result).substr(0, result.size() - tail.size());
    FUZZ_CHECK(Kept(body) == Kept(text.substr(0, signature)), "every word kept, whole and in order");
    if (encoding == TextEncoding::Utf8 && IsValidUtf8(text)) FUZZ_CHECK(IsValidUtf8(result), "UTF-8 in, UTF-8 out");
    const auto width = [&](std::string_view line) {
        return encoding == TextEncoding::Utf8 ? ClusterTextCells(line) : static_cast<std::int64_t>(line.size());
    };

    const bool bounded = operation != Operation::FillParagraph && m.Left >= 0 && (!m.HangOn || m.Hanging >= 0);
    for (std::size_t start = 0; start < body.size();) {
        const std::size_t lf = std::min(body.find('\n', start), body.size());
        std::string_view line = body.substr(start, lf - start);
        if (lf < body.size() && lineEnd.size() == 2) {
            FUZZ_CHECK(!line.empty() && line.back() == '\r', "every line end as the text's first");
            line.remove_suffix(1);
        }
        start = lf + 1;
        if (line.empty()) continue;
        // Preformatted lines and quoted signatures pass as written.
        if (AsWritten(line, text)) continue;
        FUZZ_CHECK(!IsAsciiWhitespace(line.back()), "no line ends in white space");
        if (!bounded || width(line) <= m.Right) continue;
        // Wider than the margin: its prefix and pad, then one word and the
        // list markers it keeps from the next line's start. In UTF-8 a
        // space next to a character written without spaces is in a word.
        const auto inWord = [&](std::string_view before, std::string_view after) {
            return encoding == TextEncoding::Utf8 && (EndsWithoutSpaces(before) || StartsWithoutSpaces(after));
        };
        // A word read for a marker ends where a line may: in UTF-8, also
        // before a character written without spaces.
        const auto marker = [&](std::string_view word) {
            std::size_t end = 0;
            while (end < word.size() && word[end] != ' ' &&
                   !(encoding == TextEncoding::Utf8 && StartsWithoutSpaces(word.substr(end))))
                ++end;
            return ReadsAsListMarker(word.substr(0, end));
        };
        std::string_view words = line;
        for (std::size_t space = words.rfind(' '); space != std::string_view::npos && marker(words.substr(space + 1));
             space = words.rfind(' '))
            words = words.substr(0, space);
        std::size_t wordStart = words.size();
        while (wordStart > 0) {
            const std::size_t space = words.rfind(' ', wordStart - 1);
            if (space == std::string_view::npos) {
                wordStart = 0;
                break;
            }
            const bool joined = encoding == TextEncoding::Utf8 && ClusterSize(words.substr(space)) > 1;  // a mark joins it
            if (!joined && !inWord(words.substr(0, space), words.substr(space + 1)) && !marker(words.substr(space + 1))) {
                wordStart = space + 1;
                break;
            }
            wordStart = space;
        }
        FUZZ_CHECK(words.substr(0, wordStart).find_first_not_of("> ") == std::string_view::npos,
                   "only a single word passes the margin");
    }
}

void CheckLines(Operation operation, std::string_view text, const OperationValues& values) {
    const auto lineEnds = Count(text, '\n');
    const std::string result = Shipped(operation, text, values);
    if (operation == Operation::TabsToSpaces) FUZZ_CHECK(Count(result, '\t') == 0, "tabs to spaces: no tab left");
    if (operation == Operation::SpacesToTabs && values.Number >= 1) {
        const auto expanded = [&](std::string_view t) { return Shipped(Operation::TabsToSpaces, t, values); };
        FUZZ_CHECK(expanded(result) == expanded(text), "spaces to tabs: the same columns");
    }
    FUZZ_CHECK(Count(result, '\n') == lineEnds, "line by line: the same line ends");
    FUZZ_CHECK(!text.empty() || result.empty(), "the empty text gives the empty result");
    FUZZ_CHECK(text.empty() || text.back() != '\n' || result.back() == '\n', "a last line keeps its LF");
    // Tabs deleted (Tabs to Spaces at 0) may leave a CR that stood before
    // them last on its line.
    const bool crLf = LineEndOf(text).size() == 2;
    const bool tabsDeleted = operation == Operation::TabsToSpaces && values.Number <= 0;
    for (std::size_t lf = result.find('\n'); lf != std::string::npos; lf = result.find('\n', lf + 1)) {
        if (!tabsDeleted || crLf)
            FUZZ_CHECK((lf > 0 && result[lf - 1] == '\r') == crLf, "every line end as the text's first");
    }
}

void CheckCodePages(Operation operation, std::string_view text, const OperationValues& values) {
    const std::string result = Shipped(operation, text, values);
    if (values.Encoding == TextEncoding::Bytes) return;  // the mail program's conversions: transforms_fuzz
    if (operation == Operation::OemTextToAnsi) {
        FUZZ_CHECK(IsValidUtf8(result), "437 to UTF-8: valid UTF-8");
    } else {
        FUZZ_CHECK(Count(result, '\n') == Count(text, '\n') && result.size() <= text.size() + Count(text, '\n'),
                   "UTF-8 to 437: a byte for each character, line ends kept");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    // Taken as the id from 2 to 14 was, so that the seeds keep their meaning.
    const Operation operation =
        kEveryOperation[provider.ConsumeIntegralInRange<std::size_t>(0, std::size(kEveryOperation) - 1)];
    OperationValues values;
    Margins& m = values.Margins;
    m.Left = provider.ConsumeIntegralInRange<std::int32_t>(-3, 40);
    m.Hanging = provider.ConsumeIntegralInRange<std::int32_t>(-3, 40);
    m.HangOn = provider.ConsumeBool();
    m.Right = std::max(m.Left, m.Hanging) + provider.ConsumeIntegralInRange<std::int32_t>(1, 60);
    values.Number = provider.ConsumeIntegralInRange<std::int32_t>(-2, 40);
    values.Encoding = provider.ConsumeBool() ? TextEncoding::Utf8 : TextEncoding::Bytes;
    // Align Left reads no number: an odd one asks for format=flowed, so that
    // the seeds keep their bytes.
    values.Flowed = operation == Operation::AlignLeft && values.Number % 2 != 0;
    const std::string text = provider.ConsumeRemainingBytesAsString();
    if (m.Right > kCostlyColumn) return 0;
    if (values.Flowed) {
        // Soft lines end in a space: held to the reference and to itself
        // streamed, which know that.
        Shipped(operation, text, values);
        return 0;
    }
    switch (operation) {
        case Operation::AlignLeft:
        case Operation::AlignRight:
        case Operation::AlignCenter:
        case Operation::FillParagraph: CheckReflow(operation, text, values); break;
        case Operation::OemTextToAnsi:
        case Operation::AnsiTextToOem: CheckCodePages(operation, text, values); break;
        case Operation::TabsToSpaces:
        case Operation::SpacesToTabs:
        case Operation::TrimTrailingSpaces:
        case Operation::AddIndents:
        case Operation::RemoveIndents:
        case Operation::InsertBullets:
        case Operation::NumberLines: CheckLines(operation, text, values); break;
    }
    return 0;
}
