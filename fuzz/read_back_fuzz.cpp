// The dialogs' read-back of an integer field on any text, against a plain
// statement of what a field may hold: within its first 31 bytes, blanks
// (space, tab), an optional sign, decimal digits, blanks; the value clamped
// to the 32-bit range; a zero only when written with the digit itself first.
// And every 32-bit number written in decimal reads back as itself.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "transforms/text.h"
#include "ui/read_back.h"

namespace {

using tidewick::IsBlank;
using tidewick::ParsedIntField;

ParsedIntField Reference(std::string_view text) {
    text = text.substr(0, 31);
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    if (digits.empty()) return {false, 0};
    long double magnitude = 0;  // only compared with the limits
    for (const char c : digits) {
        if (c < '0' || c > '9') return {false, 0};
        magnitude = magnitude * 10 + (c - '0');
    }
    if (magnitude == 0 && text.front() != '0') return {false, 0};
    const long double value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) return {true, std::numeric_limits<std::int32_t>::max()};
    if (value < std::numeric_limits<std::int32_t>::min()) return {true, std::numeric_limits<std::int32_t>::min()};
    return {true, static_cast<std::int32_t>(value)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const std::int32_t number = data.ConsumeIntegral<std::int32_t>();
    const std::string text = data.ConsumeRemainingBytesAsString();

    const ParsedIntField got = tidewick::ParseIntField(text);
    const ParsedIntField expected = Reference(text);
    FUZZ_CHECK(got.IsInteger == expected.IsInteger, "integer or not as the field's rules say");
    if (got.IsInteger) FUZZ_CHECK(got.Value == expected.Value, "the value, clamped to 32 bits");

    const ParsedIntField back = tidewick::ParseIntField(std::to_string(number));
    FUZZ_CHECK(back.IsInteger && back.Value == number, "a number in decimal reads back as itself");
    return 0;
}
