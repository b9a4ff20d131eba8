/*
 * Turns the profile layer's text into signed 32-bit settings and back. A read passes the default
 * to ReadProfileValue as decimal text and converts whatever comes back with SettingTextToInt. A
 * write renders every value with std::to_string and hands the batch to WriteProfileValues as one
 * call. SettingReadsAsInteger is a separate strict check, so a caller can tell when the lenient
 * conversion changed what the file shows. No state is kept between calls.
 */
#include "settings/settings.h"

#include <cstdint>
#include <limits>

#include "settings/ini_file.h"
#include "settings/profile.h"
#include "transforms/text.h"

namespace tidewick {

namespace {

// The two's-complement reading of bits, without relying on the
// implementation-defined unsigned-to-signed conversion.
std::int32_t FromTwosComplement(std::uint32_t bits) {
    constexpr auto kMax = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
    if (bits <= kMax) return static_cast<std::int32_t>(bits);
    // For bits above INT32_MAX, ~bits is at most INT32_MAX, so negating it and subtracting 1 stays
    // in range: 0xFFFFFFFF gives ~bits 0 and the result -1, while 0x80000000 gives ~bits
    // 0x7FFFFFFF and the result INT32_MIN.
    return -static_cast<std::int32_t>(~bits) - 1;
}

}  // namespace

std::string SettingsFile(std::string_view configDir) {
    std::string path(configDir);
    path += kPathSeparator;
    path += kSettingsFileName;
    return path;
}

std::int32_t SettingTextToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsAsciiWhitespace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint32_t value = 0;  // unsigned: wraps modulo 2^32, as the stored files expect
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    // Unsigned negation keeps the modulo-2^32 rule. "-1" becomes 0xFFFFFFFF, which
    // FromTwosComplement reads as -1, and "-2147483648" becomes 0x80000000, read as INT32_MIN.
    if (negative) value = 0u - value;
    return FromTwosComplement(value);
}

bool SettingReadsAsInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digits = i;
    std::int64_t value = 0;
    // The loop stops after ten digits, so the 64-bit value stays below 10^10 and cannot overflow;
    // an eleventh digit then fails the check below. "2147483648" passes the digit check but fails
    // the INT32_MAX bound.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && i - digits < 10; ++i) value = value * 10 + (text[i] - '0');
    // i == digits means no digit followed the optional sign, as with "" or "-".
    if (i == digits || (i < text.size() && text[i] >= '0' && text[i] <= '9')) return false;
    if (negative) value = -value;
    while (i < text.size() && IsBlank(text[i])) ++i;
    return i == text.size() && value >= INT32_MIN && value <= INT32_MAX;
}

std::int32_t ReadIntSetting(std::string_view section, std::string_view key, std::int32_t def,
                            const std::string& path) {
    // The default goes through the same text conversion, so a missing key gives def back exactly,
    // while a present empty value comes back as "" and so as 0.
    return SettingTextToInt(ReadProfileValue(section, key, std::to_string(def), path));
}

std::string WriteIntSettings(std::string_view section, const std::vector<IntSetting>& settings,
                             const std::string& path) {
    std::vector<IniKeyValue> values;
    for (const IntSetting& setting : settings)
        values.push_back({std::string(setting.Key), std::to_string(setting.Value)});
    // A failed store changes nothing, and the next read says so by itself.
    std::string warning;
    static_cast<void>(WriteProfileValues(section, values, path, &warning));
    return warning;
}

std::string WriteIntSetting(std::string_view section, std::string_view key, std::int32_t value,
                            const std::string& path) {
    return WriteIntSettings(section, {{key, value}}, path);
}

}  // namespace tidewick
