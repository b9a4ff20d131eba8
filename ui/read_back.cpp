/*
 * Turns a field's text into an integer target, storing any parsed integer before its range check,
 * and on failure shows one message, then refocuses the field.
 */
#include "ui/read_back.h"

namespace tidewick {

std::string RangeMessage(std::int32_t lower, std::int32_t upper) {
    return "Please enter an integer between " + std::to_string(lower) + " and " + std::to_string(upper) + ".";
}

bool ReadBackIntField(DialogWindow& window, int field, std::int32_t& target, std::int32_t lower,
                      std::int32_t upper) {
    const ParsedIntField parsed = ParseIntField(window.Text(field));
    if (!parsed.IsInteger) {
        window.ShowMessage(kNotAnIntegerMessage);
    } else {
        // Stored before the range check, so NumberPrompt::Ok writes even an out-of-range number.
        target = parsed.Value;
        if (FieldAccepts(parsed, lower, upper)) return true;
        window.ShowMessage(RangeMessage(lower, upper));
    }
    window.FocusAndSelectAll(field);
    return false;
}

std::string FieldText(std::int32_t value) { return std::to_string(static_cast<std::uint32_t>(value)); }

}  // namespace tidewick
