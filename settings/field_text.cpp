#include "settings/field_text.h"

#include <limits>

#include "transforms/text.h"

namespace tidewick {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

ParsedIntField ParseIntField(std::string_view text) {
    text = text.substr(0, kFieldTextLimit);
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    const std::size_t start = i;

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    // Accumulated as a magnitude and clamped, so no digit count can overflow.
    constexpr std::int64_t kMaxMagnitude = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    while (i < text.size() && IsDigit(text[i])) {
        magnitude = magnitude * 10 + (text[i++] - '0');
        if (magnitude > kMaxMagnitude) magnitude = kMaxMagnitude;
    }
    std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();

    // A zero that does not begin with the digit itself is no number at all:
    // the empty field, "+0", "-0", "abc", "- 5".
    if (value == 0 && (start == text.size() || text[start] != '0')) return {false, 0};
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i != text.size()) return {false, 0};
    return {true, static_cast<std::int32_t>(value)};
}

bool FieldAccepts(const ParsedIntField& parsed, std::int32_t lower, std::int32_t upper) {
    return parsed.IsInteger && parsed.Value >= lower && parsed.Value <= upper;
}

}  // namespace tidewick
