// The Unix rules on arbitrary text, with the numbers taken from the input.
// Checks what each promises about its result, not only that it returns.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "transforms/codepage.h"
#include "transforms/text.h"
#include "transforms/unix_text.h"
#include "transforms/utf8.h"

namespace {

using namespace tidewick;

// Beyond this a reflow's lines only cost memory and say nothing new.
constexpr std::int32_t kCostlyColumn = 4096;

// Counts the bytes equal to c. The checks use it to compare LF and tab counts before and after a
// transform.
std::int64_t Count(std::string_view text, char c) { return std::count(text.begin(), text.end(), c); }

// The bytes a reflow must keep, in order: all but white space and the quote
// marks, which it writes afresh on every line.
std::string Kept(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        // Drops spaces, tabs and line ends, and every '>' wherever it stands, so "> a  b\n" and "a
        // b" both give "ab".
        if (!IsAsciiWhitespace(c) && c != '>') kept += c;
    }
    return kept;
}

// Runs one transform into a fresh StringSink and returns all it wrote, so each result can be
// checked as a plain string.
template <typename F>
std::string Stream(F f) {
    StringSink out;
    f(out);
    return out.Text();
}

// Operations 2, 3 and 4 align with the drawn margins. Any other value, which is 5 as called here,
// fills the paragraph, which takes no margins.
void CheckReflow(int operation, std::string_view text, const Margins& m, TextEncoding encoding) {
    const std::string result = Stream([&](TextSink& out) {
        switch (operation) {
            case 2: UnixAlignLeft(text, m, encoding, out); break;
            case 3: UnixAlignRight(text, m.Left, m.Right, encoding, out); break;
            case 4: UnixAlignCenter(text, m.Left, m.Right, encoding, out); break;
            default: UnixFillParagraph(text, out); break;
        }
    });
    // The signature, if any, ends the result as it ends the text.
    std::size_t signature = text.size();
    // Finds the start of the first line that equals kSignatureLine. With none, signature stays at
    // text.size() and the tail is empty.
    for (std::size_t start = 0; start < text.size();) {
        // find gives npos for a last line with no LF, and the min turns that into the end of the
        // text.
        const std::size_t lf = std::min(text.find('\n', start), text.size());
        if (text.substr(start, lf - start) == kSignatureLine) {
            signature = start;
            break;
        }
        start = lf + 1;
    }
    const std::string_view tail = text.substr(signature);
    // The tail must close the result unchanged, so the body is whatever comes before it.
    FUZZ_CHECK(result.size() >= tail.size() && result.compare(result.size() - tail.size(), tail.size(), tail) == 0,
               "the signature passes byte for byte");
    const std::string_view body = std::string_view(result).substr(0, result.size() - tail.size());
    // A reflow may move white space and quote marks, but the other bytes of the body must match
    // those before the signature, in the same order.
    FUZZ_CHECK(Kept(body) == Kept(text.substr(0, signature)), "every word kept, whole and in order");
    // Only checked when UTF-8 is chosen and the input is itself valid; invalid input promises
    // nothing.
    if (encoding == TextEncoding::Utf8 && IsValidUtf8(text)) FUZZ_CHECK(IsValidUtf8(result), "UTF-8 in, UTF-8 out");
    const auto width = [&](std::string_view line) {
        // Under UTF-8, width is counted in display cells. Under Bytes, it is the byte length.
        return encoding == TextEncoding::Utf8 ? Utf8Cells(line) : static_cast<std::int64_t>(line.size());
    };

    // Margins are only checked when there are margins to keep: not for the fill (5), and not when
    // Left, or a hanging indent that is on, is negative.
    const bool bounded = operation != 5 && m.Left >= 0 && (!m.HangOn || m.Hanging >= 0);
    for (std::size_t start = 0; start < body.size();) {
        const std::size_t lf = std::min(body.find('\n', start), body.size());
        const std::string_view line = body.substr(start, lf - start);
        start = lf + 1;
        // Skipping empty lines keeps back() off an empty view.
        if (line.empty()) continue;
        FUZZ_CHECK(!IsAsciiWhitespace(line.back()), "no line ends in white space");
        if (!bounded || width(line) <= m.Right) continue;
        // Wider than the margin: its prefix and pad, then one word.
        const std::string_view word = line.substr(line.rfind(' ') + 1);
        // Whatever stands before the last word may hold only '>' and spaces. A line over the
        // margin is therefore a prefix plus one word too long to break.
        FUZZ_CHECK(line.substr(0, line.size() - word.size()).find_first_not_of("> ") == std::string_view::npos,
                   "only a single word passes the margin");
    }
}

// Reached for 6, 7, 8 and 11 to 14, so the default case numbers lines only for 14. Each of these
// works line by line.
void CheckLines(int operation, std::string_view text, std::int32_t n, TextEncoding encoding) {
    const auto lineEnds = Count(text, '\n');
    std::string result;
    switch (operation) {
        case 6:
            result = Stream([&](TextSink& out) { UnixTabsToSpaces(text, n, encoding, out); });
            FUZZ_CHECK(Count(result, '\t') == 0, "tabs to spaces: no tab left");
            break;
        case 7: {
            result = Stream([&](TextSink& out) { UnixSpacesToTabs(text, n, encoding, out); });
            const auto expanded = [&](std::string_view t) {
                return Stream([&](TextSink& out) { UnixTabsToSpaces(t, n, encoding, out); });
            };
            // Expanding both sides must give the same text. Each tab put in must then cover
            // exactly the columns of the spaces it took. Skipped for n below 1.
            if (n >= 1) FUZZ_CHECK(expanded(result) == expanded(text), "spaces to tabs: the same columns");
            break;
        }
        case 8: result = Stream([&](TextSink& out) { UnixTrimTrailingSpaces(text, out); }); break;
        case 11: result = Stream([&](TextSink& out) { UnixAddIndents(text, n, out); }); break;
        case 12: result = Stream([&](TextSink& out) { UnixRemoveIndents(text, n, out); }); break;
        case 13: result = Stream([&](TextSink& out) { UnixInsertBullets(text, encoding, out); }); break;
        default: result = Stream([&](TextSink& out) { UnixNumberLines(text, n, out); }); break;
    }
    FUZZ_CHECK(Count(result, '\n') == lineEnds, "line by line: the same line ends");
    FUZZ_CHECK(!text.empty() || result.empty(), "the empty text gives the empty result");
    // If the text ends in LF, the LF count check already shows the result holds an LF, so back()
    // is never called on an empty result here.
    FUZZ_CHECK(text.empty() || text.back() != '\n' || result.back() == '\n', "a last line keeps its LF");
}

}  // namespace

// Draws the operation, margins, n and encoding first. The text gets whatever bytes remain.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const int operation = provider.ConsumeIntegralInRange(2, 14);
    Margins m{provider.ConsumeIntegralInRange<std::int32_t>(-3, 40), 0,
              provider.ConsumeIntegralInRange<std::int32_t>(-3, 40), provider.ConsumeBool()};
    // Right always lands 1 to 60 columns past the larger of Left and Hanging. For example, Left
    // 10, Hanging -3 and a draw of 5 give Right 15.
    m.Right = std::max(m.Left, m.Hanging) + provider.ConsumeIntegralInRange<std::int32_t>(1, 60);
    const std::int32_t n = provider.ConsumeIntegralInRange<std::int32_t>(-2, 40);
    const TextEncoding encoding = provider.ConsumeBool() ? TextEncoding::Utf8 : TextEncoding::Bytes;
    const std::string text = provider.ConsumeRemainingBytesAsString();
    if (m.Right > kCostlyColumn) return 0;
    if (operation <= 5) {
        CheckReflow(operation, text, m, encoding);
    } else if (operation == 9) {
        // 9 decodes code page 437. Any byte string must give valid UTF-8.
        FUZZ_CHECK(IsValidUtf8(Stream([&](TextSink& out) { Cp437ToUtf8(text, out); })), "437 to UTF-8: valid UTF-8");
    } else if (operation == 10) {
        const std::string oem = Stream([&](TextSink& out) { Utf8ToCp437(text, out); });
        // 10 encodes UTF-8 to code page 437. LF count must hold, and the result must be no longer
        // than the input.
        FUZZ_CHECK(Count(oem, '\n') == Count(text, '\n') && oem.size() <= text.size(),
                   "UTF-8 to 437: a byte for each character, line ends kept");
    } else {
        CheckLines(operation, text, n, encoding);
    }
    return 0;
}
