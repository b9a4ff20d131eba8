/*
 * Builds warnings about the settings file a translator reads: that the file could not be read,
 * that a key the translator reads does not parse as an integer, or that the stored or typed
 * margins contradict each other so the module falls back to defaults. SettingsWarnings picks the
 * keys by translator id; ReformatMarginsWarning checks the options dialog's typed margins, using
 * stored values for fields left untyped.
 */
#include "host/settings_check.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "interface/catalogue.h"
#include "interface/settings_keys.h"
#include "settings/field_text.h"
#include "settings/profile.h"
#include "settings/settings.h"
#include "transforms/text.h"

namespace tidewick::host {
namespace {

// No stored value holds a line break, so this default marks a missing key.
constexpr char kMissing[] = "\n";

// Blanks, an optional sign, digits, blanks, and a value within 32 bits.
bool IsPlainInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // No digits, or more than ten, fail; ten digits keep strtoll within range, and the range test
    // then holds the 32-bit bound: "  -42 " passes, "1e3" fails on the trailing e, "4294967296"
    // fails the range.
    if (i == digits || i - digits > 10) return false;
    // strtoll reads from the start of text, skipping the leading blanks and taking the sign
    // itself.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    while (i < text.size() && IsBlank(text[i])) ++i;
    return i == text.size() && value >= INT32_MIN && value <= INT32_MAX;
}

// The reflows that read the margins from the settings file for every run.
bool ReadsStoredMargins(std::int32_t id) {
    return id == static_cast<std::int32_t>(Operation::AlignLeft) ||
           id == static_cast<std::int32_t>(Operation::AlignRight) ||
           id == static_cast<std::int32_t>(Operation::AlignCenter);
}

// What the module does with margins that contradict each other; nothing
// when they agree.
std::optional<std::string> MarginsWarning(std::int32_t left, std::int32_t right, std::int32_t hanging) {
    if (MarginsAgree(left, right, hanging)) return std::nullopt;
    // Left 10 and right 8 give "RightMargin 8 is not greater than LeftMargin 10"; right past left
    // names the hanging indent instead.
    const bool belowLeft = right <= left;
    return "RightMargin " + std::to_string(right) + " is not greater than " +
           (belowLeft ? "LeftMargin " + std::to_string(left) : "HangingIndent " + std::to_string(hanging)) +
           "; the module uses LeftMargin 0, RightMargin " + std::to_string(kDriverRightMargin) +
           " and HangingIndent 0 for this run";
}

}  // namespace

std::optional<std::string> UnreadSettingsWarning(const std::string& path) {
    const std::string reason = ProfileUnreadReason(path);
    if (reason.empty()) return std::nullopt;
    return path + ": not read (" + reason + "); the module takes the default of every setting";
}

std::vector<std::string> SettingsWarnings(std::int32_t id, const std::string& path) {
    const TranslatorRow* row = FindTranslator(id);
    // Only a translator with a dialog or one of the three aligns reads the file, so only those are
    // warned that it cannot be read; an id with no row reads nothing.
    const bool readsSettings = row != nullptr && (row->Dialog != TranslatorDialog::None || ReadsStoredMargins(id));
    if (readsSettings) {
        // An unreadable file yields this single warning, since none of its keys can then be
        // checked.
        if (std::optional<std::string> unread = UnreadSettingsWarning(path)) return {*unread};
    }
    std::vector<const char*> keys;
    if (ReadsStoredMargins(id)) keys = {kLeftMarginKey, kRightMarginKey, kHangingIndentKey, kHangingOnKey};
    // Reformat Paragraph has its own key list; any other id but the aligns has none and skips the
    // loop.
    if (id == kReformatParagraph) keys = {kAlignTypeKey, kHangingOnKey, kRightMarginKey, kLeftMarginKey, kHangingIndentKey};

    std::vector<std::string> warnings;
    for (const char* key : keys) {
        const std::string text = ReadProfileValue(kSettingsSection, key, kMissing, path);
        // A key absent from the file is not warned; the warning shows the value SettingTextToInt
        // makes of the text.
        if (text == kMissing || IsPlainInteger(text)) continue;
        warnings.push_back(path + ": " + key + "=" + text + " does not read as an integer; the module takes " +
                           std::to_string(SettingTextToInt(text)));
    }
    if (ReadsStoredMargins(id)) {
        const std::int32_t left = ReadIntSetting(kSettingsSection, kLeftMarginKey, 0, path);
        // A missing right margin reads as kDriverRightMargin, the same value the fallback in
        // MarginsWarning names.
        const std::int32_t right = ReadIntSetting(kSettingsSection, kRightMarginKey, kDriverRightMargin, path);
        const std::int32_t hanging = ReadIntSetting(kSettingsSection, kHangingIndentKey, 0, path);
        if (std::optional<std::string> reset = MarginsWarning(left, right, hanging))
            warnings.push_back(path + ": " + *reset);
    }
    return warnings;
}

std::optional<std::string> ReformatMarginsWarning(const std::string& path, const std::optional<std::string>& left,
                                                  const std::optional<std::string>& right,
                                                  const std::optional<std::string>& hanging) {
    // The dialog read each field back before Reformat, so a typed value is an integer.
    const auto held = [&](const std::optional<std::string>& typed, const char* key, std::int32_t absent) {
        // A typed field wins over the stored one; an untyped right margin falls back to
        // kDialogRightMargin, not the driver's default.
        return typed ? ParseIntField(*typed).Value : ReadIntSetting(kSettingsSection, key, absent, path);
    };
    std::optional<std::string> reset = MarginsWarning(held(left, kLeftMarginKey, 0),
                                                      held(right, kRightMarginKey, kDialogRightMargin),
                                                      held(hanging, kHangingIndentKey, 0));
    if (reset) return "the options dialog: " + *reset;
    return std::nullopt;
}

}  // namespace tidewick::host
