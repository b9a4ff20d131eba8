// Every transform on arbitrary text, with the numbers taken from the input:
// margins anywhere in the signed 32-bit range, N from below 0 to beyond 300.
// Checks what each transform promises about its result, and that it gives
// the bytes of the reference.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "tests/reference/reference.h"
#include "transforms/operations.h"

namespace {

using namespace tidewick;

// The output of a reflow is about as large as its margins: a right margin of
// two thousand million gives lines of that many bytes, as it must. Beyond
// this, a case only costs memory and says nothing new.
constexpr std::int64_t kCostlyColumn = 4096;

// Stands for a lone LF while the lines of a reflow are measured; the text
// is rid of it first.
constexpr char kLoneLf = '\x01';

std::int64_t Count(std::string_view text, char c) { return std::count(text.begin(), text.end(), c); }

// What the shipped operation puts into a sink; small pieces at a time, so
// that every line and pattern sooner or later straddles a flush.
std::string Shipped(Operation operation, std::string_view text, const OperationValues& values) {
    StringSink sink(61);
    RunOperation(TextRules::Mail, operation, text, values, sink);
    return sink.Text();
}

OperationValues ValuesOf(const Margins& m, std::int32_t n) {
    OperationValues values;
    values.Margins = m;
    values.Number = n;
    values.CodePages = &Cp437Cp1252Conversion();
    return values;
}

void CheckAgainstReference(const std::string& result, Operation operation, std::string_view text,
                           const OperationValues& values) {
    FUZZ_CHECK(result == reference::MailOperation(operation, text, values),
               "the shipped transform gives the reference's bytes");
}

template <typename EachLine>
void ForEachLine(std::string_view result, EachLine each) {
    FUZZ_CHECK(!result.empty() && result.back() == '\n', "a reflow ends with LF");
    std::size_t start = 0;
    while (start < result.size()) {
        const std::size_t lf = result.find('\n', start);
        each(result.substr(start, lf - start));
        start = lf + 1;
    }
}

std::int32_t Margin(FuzzedDataProvider& data) {
    // Mostly small columns, sometimes anything at all.
    return data.ConsumeBool() ? data.ConsumeIntegralInRange<std::int32_t>(-3, 80)
                              : data.ConsumeIntegral<std::int32_t>();
}

void CheckReflow(Operation operation, std::string_view text, Margins m) {
    // The driver's margin check, which the reflows rely on.
    if (m.Right <= m.Left || m.Right <= m.Hanging) return;
    if (m.Left > kCostlyColumn || m.Hanging > kCostlyColumn) return;
    if (operation != Operation::AlignLeft && m.Right > kCostlyColumn) return;

    // A lone LF is an ordinary one-column byte to the reflows, so the
    // result's lines are found with each lone LF of the input made another
    // ordinary byte, which must give the same result otherwise.
    std::string marked(text);
    for (std::size_t i = 0; i < marked.size(); ++i) {
        if (marked[i] == '\n' && (i == 0 || text[i - 1] != '\r')) marked[i] = kLoneLf;
    }
    const OperationValues values = ValuesOf(m, 0);
    const std::string result = Shipped(operation, text, values);
    CheckAgainstReference(result, operation, text, values);
    std::string lines = Shipped(operation, marked, values);
    FUZZ_CHECK(result.size() == lines.size(), "a lone LF reflows as an ordinary byte");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        FUZZ_CHECK(lines[i] == result[i] || (lines[i] == kLoneLf && result[i] == '\n'),
                   "a lone LF reflows as an ordinary byte");
    }

    const std::int64_t right = m.Right;
    const bool bounded = m.Left >= 0 && (operation != Operation::AlignLeft || !m.HangOn || m.Hanging >= 0);
    ForEachLine(lines, [&](std::string_view line) {
        if (!bounded) return;
        const auto length = static_cast<std::int64_t>(line.size());
        if (operation == Operation::AlignRight) {
            FUZZ_CHECK(length == right, "right: every line is RM bytes long");
        } else {
            FUZZ_CHECK(length <= right, "left and center: no line passes RM");
        }
    });
}

void CheckWholeText(Operation operation, std::string_view text, std::int32_t n) {
    const std::string plain = reference::RemoveCarriageReturns(text);
    const std::int64_t lines = Count(plain, '\n') + 1;
    const std::int64_t count = n < 0 ? 0 : n;
    const OperationValues values = ValuesOf({}, n);
    const std::string result = Shipped(operation, text, values);
    switch (operation) {
        case Operation::FillParagraph:
            FUZZ_CHECK(Count(result, '\n') == 0, "fill: no LF");
            break;
        case Operation::TabsToSpaces:
            FUZZ_CHECK(Count(result, '\t') == 0, "tabs to spaces: no tab left");
            FUZZ_CHECK(static_cast<std::int64_t>(result.size()) ==
                           static_cast<std::int64_t>(plain.size()) + Count(plain, '\t') * (count - 1),
                       "tabs to spaces: each tab is N spaces");
            break;
        case Operation::SpacesToTabs:
            if (n >= 1) FUZZ_CHECK(result.find(std::string(n, ' ')) == std::string::npos, "spaces to tabs: a run of N left");
            break;
        case Operation::AddIndents:
            FUZZ_CHECK(static_cast<std::int64_t>(result.size()) == static_cast<std::int64_t>(plain.size()) + lines * count,
                       "add indents: N spaces per line");
            break;
        case Operation::RemoveIndents:
            FUZZ_CHECK(Count(result, '\n') == Count(plain, '\n'), "remove indents: lines kept");
            FUZZ_CHECK(result.size() <= plain.size(), "remove indents: nothing added");
            break;
        case Operation::InsertBullets:
            FUZZ_CHECK(static_cast<std::int64_t>(result.size()) == static_cast<std::int64_t>(plain.size()) + 4 * lines,
                       "bullets: one prefix per line");
            break;
        case Operation::NumberLines:
            FUZZ_CHECK(Count(result, '\n') == Count(plain, '\n'), "number lines: one line per piece");
            break;
        case Operation::AlignLeft:
        case Operation::AlignRight:
        case Operation::AlignCenter:
        case Operation::TrimTrailingSpaces:
        case Operation::OemTextToAnsi:
        case Operation::AnsiTextToOem:
            break;  // not whole-text transforms: checked on their own
    }
    FUZZ_CHECK(Count(result, '\r') == 0, "whole-text transforms leave no CR");
    CheckAgainstReference(result, operation, text, values);
}

std::int64_t CountCrLf(std::string_view text) {
    std::int64_t n = 0;
    for (std::size_t i = text.find("\r\n"); i != std::string_view::npos; i = text.find("\r\n", i + 2)) ++n;
    return n;
}

void CheckTrim(std::string_view text) {
    const OperationValues values = ValuesOf({}, 0);
    const std::string result = Shipped(Operation::TrimTrailingSpaces, text, values);
    CheckAgainstReference(result, Operation::TrimTrailingSpaces, text, values);
    FUZZ_CHECK(!result.empty() && result.back() == '\n', "trim: ends with LF");
    FUZZ_CHECK(result.find("\r\n") == std::string::npos, "trim: no CR left before a line's LF");
    FUZZ_CHECK(Count(result, '\n') >= CountCrLf(text) + 1, "trim: one LF per line");
    FUZZ_CHECK(result.size() <= text.size() + 1, "trim: only the final LF is added");
}

// The ANSI bytes that come back unchanged through OEM and back.
struct RoundTrip {
    bool Restores[256];
    RoundTrip() {
        const CodePageConversion& pair = Cp437Cp1252Conversion();
        for (int b = 0; b < 256; ++b) {
            std::string one(1, static_cast<char>(b));
            pair.AnsiToOem(one);
            pair.OemToAnsi(one);
            Restores[b] = one[0] == static_cast<char>(b);
        }
    }
};

void CheckCodePages(std::string_view text) {
    static const RoundTrip roundTrip;
    const std::string plain = reference::RemoveCarriageReturns(text);
    const OperationValues values = ValuesOf({}, 0);
    const std::string ansi = Shipped(Operation::OemTextToAnsi, text, values);
    const std::string oem = Shipped(Operation::AnsiTextToOem, text, values);
    CheckAgainstReference(ansi, Operation::OemTextToAnsi, text, values);
    CheckAgainstReference(oem, Operation::AnsiTextToOem, text, values);
    FUZZ_CHECK(ansi.size() == plain.size() && oem.size() == plain.size(), "code pages keep the length");
    FUZZ_CHECK(Count(ansi, '\r') == 0 && Count(oem, '\r') == 0, "code pages leave no CR");
    const std::string back = Shipped(Operation::OemTextToAnsi, oem, values);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (roundTrip.Restores[static_cast<unsigned char>(plain[i])]) {
            FUZZ_CHECK(back[i] == plain[i], "ANSI to OEM and back restores the bytes that have a counterpart");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    // Taken as the id from 2 to 14 was, so that the seeds keep their meaning.
    const Operation operation =
        kEveryOperation[data.ConsumeIntegralInRange<std::size_t>(0, std::size(kEveryOperation) - 1)];
    Margins m{};
    m.Left = Margin(data);
    m.Right = Margin(data);
    m.Hanging = Margin(data);
    m.HangOn = data.ConsumeBool();
    const std::int32_t n = data.ConsumeBool() ? data.ConsumeIntegralInRange<std::int32_t>(0, 300)
                                              : data.ConsumeIntegralInRange<std::int32_t>(-5, 2000);
    std::string text = data.ConsumeRemainingBytesAsString();
    text.resize(std::min(text.find('\0'), text.size()));  // a text holds no NUL
    switch (operation) {
        case Operation::AlignLeft:
        case Operation::AlignRight:
        case Operation::AlignCenter:
            text.erase(std::remove(text.begin(), text.end(), kLoneLf), text.end());
            CheckReflow(operation, text, m);
            break;
        case Operation::TrimTrailingSpaces: CheckTrim(text); break;
        case Operation::OemTextToAnsi:
        case Operation::AnsiTextToOem: CheckCodePages(text); break;
        case Operation::FillParagraph:
        case Operation::TabsToSpaces:
        case Operation::SpacesToTabs:
        case Operation::AddIndents:
        case Operation::RemoveIndents:
        case Operation::InsertBullets:
        case Operation::NumberLines: CheckWholeText(operation, text, n); break;
    }
    return 0;
}
